#ifndef TARNWICK_DIAGNOSTICS_AUTOCOVARIANCE_H
#define TARNWICK_DIAGNOSTICS_AUTOCOVARIANCE_H

// The autocovariances of m chains of length n at increasing lags, averaged
// over the chains: c_t = mean over chains of sum_{i < n - t} y_i y_{i+t} / n,
// with y a chain less its mean (the biased estimate). The ESS needs them
// only up to the lag where Geyer's sequence stops, which is short for a
// chain that mixes: they are summed directly two lags at a time, at O(mn)
// per pair, until the lags grow so many that one FFT of every chain costs
// less, and then taken from it.
#include <complex>
#include <cstdint>
#include <vector>

class MeanAutocovariance {
public:
    // Chains one after the other in x[0..m n), which it centres in place.
    MeanAutocovariance(double* x, uint64_t m, uint64_t n);
    // c_t; lags are asked for in increasing order (any may be repeated).
    double operator()(uint64_t t);
    // The chains' means.
    const std::vector<double>& means() const { return means_; }

private:
    void transform_all();
    uint64_t m_, n_;
    double* y_;                   // the centred chains
    std::vector<double> means_;
    std::vector<double> lags_;    // c_t for every lag computed so far
    uint64_t direct_limit_;       // lags summed directly before the FFT
    bool transformed_ = false;
};

#endif
