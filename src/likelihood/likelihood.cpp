// The defaults of the likelihood interface, by weighted least squares on
// the working Gaussian view.
#include "likelihood/likelihood.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "likelihood/weighted_gaussian.h"
#include "linalg/linalg.h"
#include "rng/rng.h"

namespace {
// A view counts as absent only when X is 0 x 0 and z is empty, so a model with rows but no
// predictors (N x 0) passes.
void need_rows(const WorkingGaussian& v)
{
    if (v.X.rows == 0 && v.X.cols == 0 && v.z.size() == 0)
        throw std::runtime_error("this likelihood has no rows for its working Gaussian view");
}
}

void Likelihood::augment(const Frame<double>&, double, double, RNG&) {}

void Likelihood::draw_coefficients(Frame<double> beta, const Frame<double>& lambda, double tau,
                                   double sig2, CoefficientDraw how, RNG& r)
{
    const WorkingGaussian v = working();
    need_rows(v);
    Block<double> mean;
    weighted_means(mean, v, has_intercept());
    draw_weighted_coefficients(beta, v, mean, lambda, tau, sig2, how, r);
}

double Likelihood::draw_intercept(const Frame<double>& beta, double sig2, RNG& r)
{
    // Returns before r is used, so a family without an intercept leaves the random stream where it
    // was.
    if (!has_intercept()) return 0.0;
    const WorkingGaussian v = working();
    need_rows(v);
    double total = 0.0, centre = 0.0;
    Block<double> fit(v.X.rows, 1, 1);
    // With no columns the product below is skipped and these zeros stand as the fit.
    fit.fill(0.0);
    if (v.X.cols > 0) gemm(fit, v.X, beta, 'N', 'N', 1.0, 0.0);
    for (uint32_t i = 0; i < v.X.rows; ++i) {
        const double w = v.weights.size() == 0 ? 1.0 : v.weights(i);
        total += w;
        centre += w * (v.z(i) - fit(i));
    }
    // Weights that are all zero would make both divisions below divide by zero. With unit weights
    // and residuals 1, 2 and 6, the draw has mean 9 / 3 = 3 and variance sig2 / 3.
    if (total <= 0.0) throw std::runtime_error("the intercept has no weight to be drawn from");
    return r.norm(centre / total, std::sqrt(sig2 / total));
}

double Likelihood::draw_scale(const Frame<double>& beta, double b0, const ScalePrior& prior,
                              RNG& r)
{
    const WorkingGaussian v = working();
    need_rows(v);
    const double rss = weighted_rss(v, beta, b0);
    // For 10 rows, rss = 6 and a prior of shape 2 and scale 1, this draws igamma(7, 4).
    return r.igamma(0.5 * v.X.rows + prior.shape, 0.5 * rss + prior.scale);
}

FitTerms Likelihood::fit_terms(const Frame<double>& beta, double b0) const
{
    const WorkingGaussian v = working();
    need_rows(v);
    FitTerms t;
    // Without columns X beta is zero, so q and m keep their initial zeros.
    if (v.X.cols == 0) return t;
    Block<double> fit(v.X.rows, 1, 1);
    gemm(fit, v.X, beta, 'N', 'N', 1.0, 0.0);
    for (uint32_t i = 0; i < v.X.rows; ++i) {
        const double w = v.weights.size() == 0 ? 1.0 : v.weights(i);
        t.q += w * fit(i) * fit(i);
        // The intercept is taken off z but not off the fit: w = 2, fit = 3, z = 5 and b0 = 1 add
        // 18 to q and 24 to m.
        t.m += w * (v.z(i) - b0) * fit(i);
    }
    return t;
}

void Likelihood::starting_coefficients(Block<double>& beta)
{
    beta.resize(predictors(), 1, 1);
    beta.fill(0.0);
}

double Likelihood::own_parameter() const { return NAN; }

void Likelihood::set_own_parameter(double) {}

double Likelihood::checked_own_parameter(double value, const char* name)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too; isfinite then refuses infinity.
    if (!(value > 0.0) || !std::isfinite(value))
        throw std::invalid_argument(std::string("a continued chain needs the ") + name +
                                    " where it stopped, a positive number");
    return value;
}
