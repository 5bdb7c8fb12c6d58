#ifndef TARNWICK_DIAGNOSTICS_FFT_H
#define TARNWICK_DIAGNOSTICS_FFT_H

// The discrete Fourier transform of a power-of-two length, in place, by
// the iterative radix-2 algorithm with a table of twiddle factors.
#include <complex>
#include <cstdint>
#include <vector>

class PowerOfTwoFFT {
public:
    // For sequences of length `length`, a power of two.
    explicit PowerOfTwoFFT(uint64_t length);
    uint64_t length() const { return length_; }
    // sum_j a_j exp(-2 pi i jk / L), or with inverse exp(+2 pi i jk / L)
    // (not divided by L).
    void transform(std::complex<double>* a, bool inverse) const;

private:
    uint64_t length_;
    std::vector<std::complex<double>> twiddle_;  // exp(-2 pi i k / L), k < L / 2
};

// The smallest power of two at least n.
uint64_t power_of_two_at_least(uint64_t n);

#endif
