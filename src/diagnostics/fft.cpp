/*
 * Tabulates the twiddle factors once per length and transforms in place with them. A transform
 * first reorders the sequence, then merges blocks of doubling size until one block covers it. The
 * table is only read then, so one object serves repeated calls.
 */
#include "diagnostics/fft.h"

#include <cmath>
#include <utility>

uint64_t power_of_two_at_least(uint64_t n)
{
    uint64_t L = 1;
    while (L < n) L *= 2;
    return L;
}

PowerOfTwoFFT::PowerOfTwoFFT(uint64_t length) : length_(length), twiddle_(length / 2)
{
    const double step = -2 * M_PI / double(length);
    for (uint64_t k = 0; k < length / 2; ++k)
        twiddle_[k] = std::polar(1.0, step * double(k));
}

void PowerOfTwoFFT::transform(std::complex<double>* a, bool inverse) const
{
    const uint64_t L = length_;
    for (uint64_t i = 1, j = 0; i < L; ++i) {
        uint64_t bit = L >> 1;
        // Adds one to j with the carry running down from the top bit: for L = 8, i = 1, 2, 3 give
        // j = 4, 2, 6.
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j keeps a pair from being swapped back.
        if (i < j) std::swap(a[i], a[j]);
    }
    // The products written out: std::complex's operator* checks for
    // infinities and NaN, which costs more than the product.
    const double sign = inverse ? -1.0 : 1.0;
    for (uint64_t size = 2; size <= L; size *= 2) {
        const uint64_t half = size / 2, stride = L / size;
        for (uint64_t start = 0; start < L; start += size) {
            std::complex<double>* lo = a + start;
            std::complex<double>* hi = a + start + half;
            for (uint64_t k = 0; k < half; ++k) {
                const double wr = twiddle_[k * stride].real(), wi = sign * twiddle_[k * stride].imag();
                const double hr = hi[k].real(), hi_i = hi[k].imag();
                const double tr = wr * hr - wi * hi_i, ti = wr * hi_i + wi * hr;
                const double lr = lo[k].real(), li = lo[k].imag();
                hi[k] = {lr - tr, li - ti};
                lo[k] = {lr + tr, li + ti};
            }
        }
    }
}
