// Negative binomial counts: the size and Polya-Gamma draws and the working
// view.
#include "likelihood/negative_binomial.h"

#include <cmath>

#include "likelihood/count_terms.h"
#include "likelihood/least_squares_start.h"
#include "likelihood/scale_mixtures.h"
#include "linalg/linalg.h"
#include "prior/univariate_slice.h"
#include "rng/polya_gamma.h"
#include "rng/rng.h"

// Turns count rows into a weighted Gaussian regression, one augmentation at a time. augment()
// computes the linear predictor, redraws size_ from it when the size is sampled, then fills omega_
// and z_, which working() hands out with X. Until the first augment() that view has unit weights
// and zero responses. size_ persists between calls: a sampled size starts at 1, and each slice
// update begins from the last value.
NegativeBinomialLikelihood::NegativeBinomialLikelihood(const Frame<double>& X,
                                                       const Frame<double>& y,
                                                       const Frame<double>& offset,
                                                       bool intercept, const CountSpec& spec,
                                                       ModelBuild build)
    : N_(X.rows), P_(X.cols), intercept_(intercept), X_(X), y_(y), offset_(offset),
      linear_(X.rows, 1, 1), spec_(spec), build_(build),
      size_(spec.size > 0.0 ? spec.size : 1.0),
      omega_(X.rows, 1, 1), z_(X.rows, 1, 1)
{
    dimcheck(y.rows == N_ && offset.rows == N_);
    omega_.fill(1.0);
    z_.fill(0.0);
}

void NegativeBinomialLikelihood::linear_predictor(const Frame<double>& beta, double b0)
{
    // This loop has to overwrite linear_ first, since gemm then adds X beta to what it finds
    // there.
    for (uint32_t i = 0; i < N_; ++i) linear_(i) = b0 + offset_(i);
    if (P_ > 0) gemm(linear_, X_, beta, 'N', 'N', 1.0, 1.0);
}

void NegativeBinomialLikelihood::augment(const Frame<double>& beta, double b0, double, RNG& r)
{
    linear_predictor(beta, b0);
    // The size is drawn before the omegas because its density leaves them out; the omegas below
    // must then be drawn given the new size, not the old one.
    if (!(spec_.size > 0.0)) {
        auto log_density = [&](double log_size) {
            return negative_binomial_log_likelihood(y_.data, linear_.data, N_,
                                                    std::exp(log_size)) +
                   log_gamma_prior_on_log(log_size, spec_.size_shape, spec_.size_rate);
        };
        size_ = std::exp(slice_update(std::log(size_), log_density, 1.0, r));
        size_draws_.push_back(size_);
    }
    const double log_size = std::log(size_);
    for (uint32_t i = 0; i < N_; ++i) {
        const double psi = linear_(i) - log_size;
        omega_(i) = polya_gamma(y_(i) + size_, psi, r);
        // kappa / omega is the response for psi; removing the offset and adding log r makes it one
        // for b0 + x' beta. With y = 3, size 1, omega = 0.25 and offset 0.5 it is 1 / 0.25 - 0.5 +
        // 0 = 3.5.
        z_(i) = 0.5 * (y_(i) - size_) / omega_(i) - offset_(i) + log_size;
    }
}

WorkingGaussian NegativeBinomialLikelihood::working() const
{
    WorkingGaussian v;
    v.X = X_;
    v.z = z_;
    v.weights = omega_;
    return v;
}

double NegativeBinomialLikelihood::starting_intercept() const
{
    return intercept_ ? count_start_intercept(y_, offset_) : 0.0;
}

void NegativeBinomialLikelihood::starting_coefficients(Block<double>& beta)
{
    count_start_coefficients(beta, X_, y_, offset_, build_);
}

double NegativeBinomialLikelihood::own_parameter() const
{
    return !(spec_.size > 0.0) ? size_ : NAN;
}

void NegativeBinomialLikelihood::set_own_parameter(double value)
{
    // A held size ignores the value without an error, matching the NAN that own_parameter()
    // reports for it.
    if (!(spec_.size > 0.0)) size_ = checked_own_parameter(value, "size");
}
