// The steps of the mixture of normals.
#include "sampler/normal_steps.h"

#include <stdexcept>

#include "prior/normal_mixture.h"
#include "rng/rng.h"
#include "sampler/alpha_quantile_move.h"
#include "sampler/coefficient_sweep.h"
#include "sampler/collapsed_scale.h"

namespace {

// Both samplers share one signature, so the choice between them is a function pointer. The draw
// conditions on the previous coefficients but on the tau in next, so tau must stand in next before
// this is called.
void draw_lambdas(bool batched, const ChainSlot& prev, const ChainSlot& next, double alpha,
                  RNG& r)
{
    const auto draw = batched ? bridge_prior::sample_lambda_batched : bridge_prior::sample_lambda;
    draw(next.lambda, prev.beta, alpha, next.tau(0), r);
}

}

void LambdaStep::run(const ChainSlot& prev, const ChainSlot& next, RNG& r)
{
    // AlphaSlot::next holds for a scheme whose alpha step runs earlier in the iteration; with
    // alpha drawn last, next.alpha is not yet this iteration's value and prev.alpha is read.
    const double alpha = alpha_ == AlphaSlot::next ? next.alpha(0) : prev.alpha(0);
    draw_lambdas(batched_, prev, next, alpha, r);
}

void AugmentStep::run(const ChainSlot& prev, const ChainSlot&, RNG& r)
{
    // The result stays inside the likelihood rather than in a slot. In burn-in prev and next are
    // the same slot, so this has to come before the step that overwrites beta.
    likelihood_.augment(prev.beta, prev.intercept(0), prev.sig2(0), r);
}

void CoefficientStep::run(const ChainSlot&, const ChainSlot& next, RNG& r)
{
    // A likelihood without a scale gets the neutral value 1, and the sig2 slot is then not read.
    const double sig2 = likelihood_.has_scale() ? next.sig2(0) : 1.0;
    likelihood_.draw_coefficients(next.beta, next.lambda, next.tau(0), sig2, how_, r);
    // The intercept is conditioned on the coefficients just written to next.beta, hence the order.
    if (likelihood_.has_intercept())
        next.intercept(0) = likelihood_.draw_intercept(next.beta, sig2, r);
}

void CollapsedScaleStep::run(const ChainSlot& prev, const ChainSlot& next, RNG& r)
{
    BridgeRegression& model = likelihood_.model();
    // The marginal likelihood of tau and sig2 is computed from X itself, so a model without its
    // rows cannot take this step.
    if (!model.has_rows()) throw std::runtime_error("the collapsed scale step needs the rows of X");
    const ScalePrior sig2_prior{par_.sig2_shape, par_.sig2_scale};
    // The first iteration has no sig2 to start from: one given the
    // coefficients.
    if (!par_.sig2_known() && !(prev.sig2(0) > 0.0))
        prev.sig2(0) = likelihood_.draw_scale(prev.beta, 0.0, sig2_prior, r);
    const double alpha = next.alpha(0);
    // Fills next.lambda, which the collapsed step below conditions on; swapping the two would pair
    // the new scales with stale lambdas.
    draw_lambdas(fast_kernels_, prev, next, alpha, r);
    const ScalePriors priors{alpha, par_.nu_shape, par_.nu_rate, par_.sig2_shape,
                             par_.sig2_scale};
    // Tau starts from the value already drawn this iteration, sig2 from the previous one, since no
    // earlier step here has written next.sig2.
    const Scales s = collapsed_scale_step(model.X, model.y, next.lambda, next.beta,
                                          {next.tau(0), prev.sig2(0)},
                                          {par_.tau_known(), par_.sig2_known()}, priors, r,
                                          rounds_,
                                          fast_kernels_ ? KernelForm::tridiagonal : KernelForm::eigen);
    next.tau(0) = s.tau;
    next.sig2(0) = s.sig2;
}

AlphaQuantileStep::AlphaQuantileStep(GaussianLikelihood& likelihood, const GibbsParameters& par,
                                     int proposals, double step)
    : likelihood_(likelihood), par_(par), proposals_(proposals), step_(step)
{
    const BridgeRegression& model = likelihood_.model();
    // X and y stay fixed during a run, so the pivot is computed once here rather than per
    // iteration.
    if (model.has_rows()) pivot_ = quantile_pivot(model.X, model.y);
}

void AlphaQuantileStep::run(const ChainSlot&, const ChainSlot& next, RNG& r)
{
    if (par_.alpha_known()) return;
    const BridgeRegression& model = likelihood_.model();
    const AlphaTauPrior prior{par_.alpha_a, par_.alpha_b, par_.nu_shape, par_.nu_rate};
    // The move starts from the current state in next, so the coefficients, tau and sig2 of this
    // iteration must already be there.
    const AlphaTau q = alpha_quantile_move(next.beta, next.alpha(0), next.tau(0), model.X,
                                           model.y, next.sig2(0), pivot_, prior,
                                           par_.tau_known(), proposals_, step_, r);
    next.alpha(0) = q.alpha;
    // A known tau keeps the value its slot was filled with before the run.
    if (!par_.tau_known()) next.tau(0) = q.tau;
}

AlphaTransportStep::AlphaTransportStep(GaussianLikelihood& likelihood,
                                       const GibbsParameters& par,
                                       const TransportMoveSettings& settings)
    : likelihood_(likelihood), par_(par), settings_(settings)
{
    const BridgeRegression& model = likelihood_.model();
    // Computed once, as X does not change; without rows the block stays empty, and run throws
    // before reading it.
    if (model.has_rows()) inverse_norms_ = inverse_column_norms(model.X);
}

void AlphaTransportStep::run(const ChainSlot&, const ChainSlot& next, RNG& r)
{
    if (par_.alpha_known()) return;
    const BridgeRegression& model = likelihood_.model();
    if (!model.has_rows()) throw std::runtime_error("the transport move of alpha needs the rows of X");
    const TransportData data{model.X, model.y, inverse_norms_,
                             {par_.alpha_a, par_.alpha_b, par_.nu_shape, par_.nu_rate},
                             par_.tau_known()};
    // The known value is taken from the parameters, so the move does not depend on what the slot
    // holds.
    const double tau = par_.tau_known() ? par_.tau_true : next.tau(0);
    // Beta is passed from next and carried along by the move, so alpha and tau must be stored with
    // it: the three belong to one state.
    const AlphaTau m = alpha_transport_move(next.beta, next.alpha(0), tau, next.sig2(0), data,
                                            settings_, r);
    next.alpha(0) = m.alpha;
    if (!par_.tau_known()) next.tau(0) = m.tau;
}

CoefficientSweepStep::CoefficientSweepStep(GaussianLikelihood& likelihood,
                                           const GibbsParameters& par, int sweeps)
    : likelihood_(likelihood), par_(par), sweeps_(sweeps)
{
    const BridgeRegression& model = likelihood_.model();
    // The squared column norms depend on X alone and serve all later sweeps.
    if (model.has_rows()) square_norms_ = column_square_norms(model.X);
}

void CoefficientSweepStep::run(const ChainSlot&, const ChainSlot& next, RNG& r)
{
    const BridgeRegression& model = likelihood_.model();
    if (!model.has_rows()) throw std::runtime_error("the coefficient sweep needs the rows of X");
    const double tau = par_.tau_known() ? par_.tau_true : next.tau(0);
    const double alpha = par_.alpha_known() ? par_.alpha_true : next.alpha(0);
    const double sig2 = par_.sig2_known() ? par_.sig2_true : next.sig2(0);
    // Successive sweeps work on the same next.beta, each starting where the last one ended, with
    // the three parameters held fixed.
    for (int k = 0; k < sweeps_; ++k)
        marginal_coefficient_sweep(next.beta, model.X, model.y, square_norms_, tau, alpha, sig2, r);
}
