// The normal linear model as a likelihood, over BridgeRegression.
#include "likelihood/gaussian.h"

#include <cmath>

#include "linalg/linalg.h"
#include "rng/rng.h"

uint32_t GaussianLikelihood::observations() const
{
    return model_.y.rows;
}

WorkingGaussian GaussianLikelihood::working() const
{
    WorkingGaussian v;
    v.X = model_.X;
    v.z = model_.y;
    return v;
}

void GaussianLikelihood::draw_coefficients(Frame<double> beta, const Frame<double>& lambda,
                                           double tau, double sig2, CoefficientDraw how, RNG& r)
{
    // The model's draws do not read alpha.
    const double alpha = 0.0;
    switch (how) {
    case CoefficientDraw::ortho:
        model_.sample_beta_stable_ortho(beta, lambda, alpha, sig2, tau, r);
        break;
    case CoefficientDraw::fast:
        model_.sample_beta_stable_fast(beta, lambda, alpha, sig2, tau, r);
        break;
    case CoefficientDraw::cholesky:
        model_.sample_beta_stable(beta, lambda, alpha, sig2, tau, r);
        break;
    }
}

double GaussianLikelihood::draw_scale(const Frame<double>& beta, double, const ScalePrior& prior,
                                      RNG& r)
{
    double sig2 = 0.0;
    model_.sample_sig2(Frame<double>(&sig2, 1, 1, 1), beta, prior.shape, prior.scale, r);
    return sig2;
}

// q = |X beta|^2 and m = y'X beta. From the decomposition X = U diag(d) tV,
// q = sum_i (d_i w_i)^2 and m = sum_i a_i w_i over the rotated coefficients
// w = tV beta, the projection that the residual sum of squares uses too.
FitTerms GaussianLikelihood::fit_terms(const Frame<double>& beta, double) const
{
    const BridgeRegression& m = model_;
    FitTerms t;
    if (!m.rotated_rss && m.XX.size() == 0 && m.has_rows()) {
        Block<double> fitted;
        m.fitted_values(fitted, beta);
        t.q = dot(fitted, fitted);
        t.m = dot(m.y, fitted);
        return t;
    }
    if (!m.rotated_rss) {
        for (uint32_t j = 0; j < m.P; ++j) {
            double row = 0.0;
            for (uint32_t k = 0; k < m.P; ++k) row += m.XX(k, j) * beta(k);
            t.q += row * beta(j);
            t.m += m.Xy(j) * beta(j);
        }
        return t;
    }
    Block<double> w;
    m.rotated_coefficients(w, beta);
    for (uint32_t i = 0; i < w.rows; ++i) {
        const double fitted = m.d(i) * w(i);
        t.q += fitted * fitted;
        t.m += m.a(i) * w(i);
    }
    return t;
}

void GaussianLikelihood::starting_coefficients(Block<double>& beta)
{
    model_.starting_coefficients(beta);
}
