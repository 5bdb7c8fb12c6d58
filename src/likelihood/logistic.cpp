// The logistic likelihood under Polya-Gamma augmentation.
#include "likelihood/logistic.h"

#include <algorithm>
#include <cmath>

#include "linalg/linalg.h"
#include "rng/polya_gamma.h"
#include "rng/rng.h"

LogisticLikelihood::LogisticLikelihood(const Frame<double>& X, const Frame<double>& y,
                                       const Frame<double>& n, bool intercept, ModelBuild build)
    : RowsLikelihood(X, intercept), n_(n), kappa_(X.rows, 1, 1),
      omega_(X.rows, 1, 1), z_(X.rows, 1, 1), proportion_(y.rows, 1, 1)
{
    dimcheck(y.rows == N_ && n.rows == N_);
    // 3 successes in 4 trials give kappa = 3 - 2 = 1.
    for (uint32_t i = 0; i < N_; ++i) kappa_(i) = y(i) - 0.5 * n_(i);
    omega_.fill(0.0);
    z_.fill(0.0);
    // The same row gives 0.75 - 0.5 = 0.25; a row without trials gets 0 instead of a division by
    // zero.
    for (uint32_t i = 0; i < N_; ++i) proportion_(i) = n(i) > 0.0 ? y(i) / n(i) - 0.5 : 0.0;
    start_ = std::make_unique<BridgeRegression>(X, proportion_, build);
}

void LogisticLikelihood::augment(const Frame<double>& beta, double b0, double, RNG& r)
{
    Block<double> eta(N_, 1, 1);
    eta.fill(b0);
    // The last factor, 1.0, adds X beta to the b0 already in eta; without predictors eta stays b0.
    if (P_ > 0) gemm(eta, X_, beta, 'N', 'N', 1.0, 1.0);
    for (uint32_t i = 0; i < N_; ++i) {
        omega_(i) = polya_gamma(n_(i), eta(i), r);
        // A row with omega = 0 (no trials) carries no information.
        z_(i) = omega_(i) > 0.0 ? kappa_(i) / omega_(i) : 0.0;
    }
}

WorkingGaussian LogisticLikelihood::working() const
{
    return view(z_, omega_);
}

double LogisticLikelihood::starting_intercept() const
{
    if (!intercept_) return 0.0;
    double successes = 0.0, trials = 0.0;
    for (uint32_t i = 0; i < N_; ++i) {
        // Recovers y from kappa, since y itself is not kept as a member.
        successes += kappa_(i) + 0.5 * n_(i);
        trials += n_(i);
    }
    // The halves keep both logs finite when all trials fail or all succeed: 0 of 10 gives log 0.5
    // - log 10.5, about -3.04.
    const double b0 = std::log(successes + 0.5) - std::log(trials - successes + 0.5);
    return std::min(10.0, std::max(-10.0, b0));
}

void LogisticLikelihood::starting_coefficients(Block<double>& beta)
{
    // The starting model serves one call; once it is released, a further call gives zeros.
    if (!start_) {
        Likelihood::starting_coefficients(beta);
        return;
    }
    start_->starting_coefficients(beta);
    // The model is destroyed before the response it was built from is emptied.
    start_.reset();
    proportion_.resize(0, 1, 1);
}
