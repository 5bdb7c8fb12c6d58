// Poisson counts: the Fisher-scoring proposal and its Metropolis-Hastings
// test.
#include "likelihood/poisson.h"

#include <cmath>
#include <stdexcept>

#include "likelihood/least_squares_start.h"
#include "likelihood/weighted_gaussian.h"
#include "linalg/linalg.h"
#include "rng/rng.h"

// Samples the coefficients and intercept of a count regression jointly. augment() stores the
// current point in theta_; draw_coefficients() proposes from there, accepts or rejects, and writes
// the outcome to theta_, beta and next_b0_; draw_intercept() then only returns next_b0_. The calls
// must therefore come in that order within a sweep. X1_ is an own copy of X with a leading column
// of ones when there is an intercept, so b0 is handled as one more coefficient.
PoissonLikelihood::PoissonLikelihood(const Frame<double>& X, const Frame<double>& y,
                                     const Frame<double>& offset, bool intercept,
                                     ModelBuild build)
    : RowsLikelihood(X, intercept), Q_(X.cols + (intercept ? 1 : 0)), y_(y), offset_(offset),
      build_(build), X1_(X.rows, Q_, 1), theta_(Q_, 1, 1),
      mu_(X.rows, 1, 1), z_(X.rows, 1, 1)
{
    dimcheck(y.rows == N_ && offset.rows == N_);
    const uint32_t first = intercept ? 1 : 0;
    for (uint32_t i = 0; i < N_; ++i) {
        if (intercept) X1_(i, 0) = 1.0;
        for (uint32_t j = 0; j < P_; ++j) X1_(i, first + j) = X(i, j);
    }
    theta_.fill(0.0);
    mu_.fill(1.0);
    z_.fill(0.0);
}

void PoissonLikelihood::augment(const Frame<double>& beta, double b0, double, RNG&)
{
    const uint32_t first = intercept_ ? 1 : 0;
    if (intercept_) theta_(0) = b0;
    for (uint32_t j = 0; j < P_; ++j) theta_(first + j) = beta(j);
    for (uint32_t i = 0; i < N_; ++i) z_(i) = 0.0;
    if (Q_ > 0) gemm(z_, X1_, theta_, 'N', 'N', 1.0, 0.0);
    for (uint32_t i = 0; i < N_; ++i) {
        mu_(i) = std::exp(z_(i) + offset_(i));
        // z_ holds eta less the offset here, and the scaled residual is added to it. With y = 3,
        // offset 0 and eta = 0, mu is 1 and z becomes 2. Where exp underflows to 0 the term is
        // skipped, which avoids a division by zero; that row has weight 0 anyway.
        if (mu_(i) > 0.0) z_(i) += (y_(i) - mu_(i)) / mu_(i);
    }
}

WorkingGaussian PoissonLikelihood::working() const
{
    return view(z_, mu_);
}

void PoissonLikelihood::propose_at(Proposal& q, const Block<double>& theta,
                                   const Block<double>& precision)
{
    Block<double> eta(N_, 1, 1), mu(N_, 1, 1), residual(N_, 1, 1);
    eta.fill(0.0);
    if (Q_ > 0) gemm(eta, X1_, theta, 'N', 'N', 1.0, 0.0);
    q.log_posterior = 0.0;
    for (uint32_t i = 0; i < N_; ++i) {
        eta(i) += offset_(i);
        mu(i) = std::exp(eta(i));
        residual(i) = y_(i) - mu(i);
        // The log(y!) term is left out because it cancels in the acceptance ratio.
        q.log_posterior += y_(i) * eta(i) - mu(i);
    }
    for (uint32_t k = 0; k < Q_; ++k) q.log_posterior -= 0.5 * precision(k) * theta(k) * theta(k);

    WorkingGaussian view;
    view.X = X1_;
    view.z = residual;  // not read: the data part is formed below
    view.weights = mu;
    Block<double> zero(Q_, 1, 1), G, unused;
    zero.fill(0.0);
    // A zero mean keeps the columns uncentred, as b0 has its own column in X1_.
    weighted_gram(G, unused, view, zero);
    // b = G theta + X1' (y - mu), then A = G + D.
    Block<double> b(Q_, 1, 1);
    // b has to be formed while G is still X1' W X1; once the prior precisions are on its diagonal,
    // G theta would carry an extra D theta.
    gemm(b, G, theta, 'N', 'N', 1.0, 0.0);
    gemm(b, X1_, residual, 'T', 'N', 1.0, 1.0);
    for (uint32_t k = 0; k < Q_; ++k) G(k, k) += precision(k);
    if (chol(q.U, G, 'U') != 0)
        throw std::runtime_error("the Poisson proposal's precision matrix is not positive "
                                 "definite");
    q.mean.clone(b);
    // Two triangular solves give the mean A^-1 b without an inverse: first U' v = b, then U mean =
    // v.
    trsm(q.U, q.mean, 'T');
    trsm(q.U, q.mean, 'N');
}

double PoissonLikelihood::log_density(const Proposal& q, const Block<double>& x)
{
    const uint32_t Q = x.rows;
    double log_det = 0.0, ss = 0.0;
    for (uint32_t k = 0; k < Q; ++k) {
        // The log diagonal of U sums to half of log det A. It must stay in the density because the
        // forward and reverse proposals have different precision matrices. With Q = 1, U = 2 and x
        // - mean = 0.5 the result is log 2 - 0.5, about 0.19.
        log_det += std::log(q.U(k, k));
        double v = 0.0;
        for (uint32_t l = k; l < Q; ++l) v += q.U(k, l) * (x(l) - q.mean(l));
        ss += v * v;
    }
    return log_det - 0.5 * ss;
}

void PoissonLikelihood::draw_coefficients(Frame<double> beta, const Frame<double>& lambda,
                                          double tau, double, CoefficientDraw, RNG& r)
{
    const uint32_t first = intercept_ ? 1 : 0;
    Block<double> precision(Q_, 1, 1);
    precision.fill(0.0);
    for (uint32_t j = 0; j < P_; ++j) precision(first + j) = lambda(j) / (tau * tau);

    Proposal forward, reverse;
    // This call is outside the try block, so a failed factorization at the current point reaches
    // the caller, whereas one at the proposed point only rejects the move.
    propose_at(forward, theta_, precision);
    Block<double> proposal(Q_, 1, 1);
    for (uint32_t k = 0; k < Q_; ++k) proposal(k) = r.norm(0.0, 1.0);
    // Solving U x = e for standard normal e gives x the covariance (U'U)^-1 = A^-1.
    if (Q_ > 0) trsm(forward.U, proposal, 'N');
    for (uint32_t k = 0; k < Q_; ++k) proposal(k) += forward.mean(k);

    double log_ratio = -INFINITY;
    try {
        propose_at(reverse, proposal, precision);
        log_ratio = reverse.log_posterior - forward.log_posterior +
                    log_density(reverse, theta_) - log_density(forward, proposal);
    } catch (const std::runtime_error&) {
        // A proposal whose mean overflows is rejected.
    }
    // A log_ratio left at minus infinity, or one that is NaN, makes the comparison false, so
    // theta_ stays put. The uniform is drawn in either case. A log_ratio of -0.7 is accepted about
    // half the time.
    if (std::log(r.unif()) < log_ratio) theta_.copy(proposal);
    next_b0_ = intercept_ ? theta_(0) : 0.0;
    // beta is written after a rejection too, from the unchanged theta_, so it agrees with
    // next_b0_.
    for (uint32_t j = 0; j < P_; ++j) beta(j) = theta_(first + j);
}

double PoissonLikelihood::draw_intercept(const Frame<double>&, double, RNG&)
{
    return next_b0_;
}

FitTerms PoissonLikelihood::fit_terms(const Frame<double>&, double) const
{
    throw std::logic_error("the Poisson likelihood has no Gaussian fit terms");
}

double PoissonLikelihood::starting_intercept() const
{
    return intercept_ ? count_start_intercept(y_, offset_) : 0.0;
}

void PoissonLikelihood::starting_coefficients(Block<double>& beta)
{
    count_start_coefficients(beta, X_, y_, offset_, build_);
}
