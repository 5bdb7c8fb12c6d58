#include "diagnostics/autocovariance.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/fft.h"
#include "linalg/plain_loops.h"

MeanAutocovariance::MeanAutocovariance(double* x, uint64_t m, uint64_t n)
    : m_(m), n_(n), y_(x), means_(m)
{
    for (uint64_t c = 0; c < m; ++c) {
        double* y = y_ + c * n;
        // the mean, with a correction pass
        double s = 0;
        for (uint64_t i = 0; i < n; ++i) s += y[i];
        s /= double(n);
        double t = 0;
        for (uint64_t i = 0; i < n; ++i) t += y[i] - s;
        means_[c] = s + t / double(n);
        const double mean = means_[c];
        for (uint64_t i = 0; i < n; ++i) y[i] -= mean;
    }
    // A lag summed directly costs about 2 m n operations, the transforms
    // of every chain about m L log2(L) with L >= 2n, which is as much as
    // 6 log2(L) lags as measured (bench/diagnostics.R).
    const uint64_t L = power_of_two_at_least(2 * n);
    direct_limit_ = std::max<uint64_t>(32, uint64_t(6 * std::log2(double(L))));
}

double MeanAutocovariance::operator()(uint64_t t)
{
    if (t >= n_) return 0;
    if (t < lags_.size()) return lags_[t];
    if (!transformed_ && t >= direct_limit_) transform_all();
    if (transformed_) return lags_[t];
    // lags t and t + 1 together
    const uint64_t lag = lags_.size();
    lags_.resize(std::min(n_, lag + 2), 0.0);
    for (uint64_t c = 0; c < m_; ++c) {
        const double* y = y_ + c * n_;
        for (uint64_t l = lag; l < lags_.size(); ++l)
            lags_[l] += dot_n(n_ - l, y, y + l) / double(n_);
    }
    for (uint64_t l = lag; l < lags_.size(); ++l) lags_[l] /= double(m_);
    return (*this)(t);
}

// Every lag of every chain: the chains two at a time as the real and the
// imaginary part of one sequence, zero-padded to L >= 2n so that the
// circular products are the linear ones.
void MeanAutocovariance::transform_all()
{
    const uint64_t L = power_of_two_at_least(2 * n_);
    const PowerOfTwoFFT fft(L);
    std::vector<std::complex<double>> a(L);
    std::vector<double> sums(n_, 0.0);
    for (uint64_t c = 0; c < m_; c += 2) {
        const double* re = y_ + c * n_;
        const double* im = c + 1 < m_ ? y_ + (c + 1) * n_ : nullptr;
        for (uint64_t i = 0; i < n_; ++i) a[i] = {re[i], im ? im[i] : 0.0};
        std::fill(a.begin() + n_, a.end(), std::complex<double>(0, 0));
        fft.transform(a.data(), false);
        // The transforms of the two parts are (A_k + conj A_{L-k}) / 2 and
        // (A_k - conj A_{L-k}) / 2i; their squared moduli, real and even,
        // go back as the real and the imaginary part of one sequence.
        std::vector<std::complex<double>> power(L);
        for (uint64_t k = 0; k < L; ++k) {
            const std::complex<double> x = a[k], y = std::conj(a[(L - k) % L]);
            const double sr = x.real() + y.real(), si = x.imag() + y.imag();
            const double dr = x.real() - y.real(), di = x.imag() - y.imag();
            power[k] = {(sr * sr + si * si) / 4, (dr * dr + di * di) / 4};
        }
        fft.transform(power.data(), true);
        for (uint64_t t = 0; t < n_; ++t)
            sums[t] += (power[t].real() + (im ? power[t].imag() : 0.0)) / double(L);
    }
    lags_.resize(n_);
    for (uint64_t t = 0; t < n_; ++t) lags_[t] = sums[t] / double(n_) / double(m_);
    transformed_ = true;
}
