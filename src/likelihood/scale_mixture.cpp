// Student-t and Laplace errors: the augmentation and the working view.
#include "likelihood/scale_mixture.h"

#include <cmath>

#include "likelihood/least_squares_start.h"
#include "likelihood/scale_mixtures.h"
#include "linalg/linalg.h"
#include "prior/univariate_slice.h"
#include "rng/rng.h"

// Gives each row a latent precision that lowers the weight of large residuals. augment() computes
// the residuals, redraws df_ from them if it is sampled, then fills rho_; working() returns X and
// y unchanged with rho_ as weights. Before the first augment() the weights are 1, which is
// ordinary least squares. A sampled df starts at 4 and each slice update continues from the last
// value.
ScaleMixtureLikelihood::ScaleMixtureLikelihood(const Frame<double>& X, const Frame<double>& y,
                                               bool intercept, const ErrorSpec& spec,
                                               ModelBuild build)
    : N_(X.rows), P_(X.cols), intercept_(intercept), X_(X), y_(y), spec_(spec), build_(build),
      df_(spec.law == ErrorLaw::student_t && spec.df > 0.0 ? spec.df : 4.0),
      rho_(X.rows, 1, 1), residual_(X.rows, 1, 1)
{
    dimcheck(y.rows == N_);
    rho_.fill(1.0);
}

void ScaleMixtureLikelihood::augment(const Frame<double>& beta, double b0, double sig2, RNG& r)
{
    for (uint32_t i = 0; i < N_; ++i) residual_(i) = y_(i) - b0;
    if (P_ > 0) gemm(residual_, X_, beta, 'N', 'N', -1.0, 1.0);
    if (spec_.law == ErrorLaw::laplace) {
        for (uint32_t i = 0; i < N_; ++i) rho_(i) = laplace_precision(residual_(i), sig2, r);
        return;
    }
    // df is drawn with the rhos integrated out, so it has to come before them, and the rhos are
    // then drawn given the new df.
    if (!(spec_.df > 0.0)) {
        const double* e = residual_.data;
        auto log_density = [&](double log_df) {
            return student_t_log_likelihood(e, N_, sig2, std::exp(log_df)) +
                   log_gamma_prior_on_log(log_df, spec_.df_shape, spec_.df_rate);
        };
        df_ = std::exp(slice_update(std::log(df_), log_density, 1.0, r));
        df_draws_.push_back(df_);
    }
    // With df = 4 and sig2 = 1, a residual of 3 gives shape 2.5 and rate 6.5, a mean precision of
    // about 0.38, while a residual of 0 gives 2.5 / 2 = 1.25.
    for (uint32_t i = 0; i < N_; ++i) rho_(i) = student_t_precision(residual_(i), sig2, df_, r);
}

WorkingGaussian ScaleMixtureLikelihood::working() const
{
    WorkingGaussian v;
    v.X = X_;
    v.z = y_;
    v.weights = rho_;
    return v;
}

double ScaleMixtureLikelihood::starting_intercept() const
{
    if (!intercept_) return 0.0;
    double sum = 0.0;
    for (uint32_t i = 0; i < N_; ++i) sum += y_(i);
    // With no rows the start is 0 rather than 0 / 0.
    return N_ > 0 ? sum / N_ : 0.0;
}

void ScaleMixtureLikelihood::starting_coefficients(Block<double>& beta)
{
    least_squares_start(beta, X_, y_, build_);
}

double ScaleMixtureLikelihood::own_parameter() const
{
    return spec_.law == ErrorLaw::student_t && !(spec_.df > 0.0) ? df_ : NAN;
}

void ScaleMixtureLikelihood::set_own_parameter(double value)
{
    // The value is ignored for Laplace errors and for a held df, the same cases in which
    // own_parameter() returns NAN.
    if (spec_.law == ErrorLaw::student_t && !(spec_.df > 0.0)) df_ = checked_own_parameter(value, "df");
}
