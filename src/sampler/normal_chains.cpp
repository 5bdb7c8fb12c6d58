// The schemes of the mixture of normals for the linear model as step lists.
#include "sampler/normal_chains.h"

#include <memory>

#include "likelihood/gaussian.h"
#include "model/bridge_regression.h"
#include "sampler/normal_steps.h"
#include "sampler/run_loop.h"
#include "sampler/scale_steps.h"
#include "sampler/sparse_start.h"
#include "sampler/step_list.h"

namespace {

const char* const kTitle = "Bridge Regression (mix. of normals):";
const char* const kImprovedTitle = "Bridge Regression (mix. of normals, joint alpha-tau draws):";
const char* const kFastTail = "Using the fast Gaussian coefficient draw.\n";
const char* const kCollapsedTail =
    "Using the fast Gaussian coefficient draw.\n"
    "Drawing tau and sig2 with the coefficients integrated out.\n";
const char* const kTransportTail =
    "Using the fast Gaussian coefficient draw.\n"
    "Drawing tau and sig2 with the coefficients integrated out.\n"
    "Moving alpha and tau with the small coefficients carried along.\n"
    "Sweeping the coefficients with the mixing variables integrated out.\n";
// Proposals of the quantile move of alpha per iteration and their step on
// ln alpha: about a quarter of the proposals were accepted at N = 100,
// P = 500 (bench/wide.R), where smaller steps gave no more effective draws.
const int kQuantileProposals = 3;
const double kQuantileStep = 0.1;
// The transport move: its proposals per iteration, their step on ln alpha
// and the split point between small and large coefficients, in units of
// sigma / |x_j|. Tuned on single chains at N = 100, P = 500 and N = 200,
// P = 5000: a split at 3 gave more effective draws of alpha than one at 1
// or 10; more proposals gave more effective draws of alpha and tau but not
// of sig2, the slower of the scalars, and each costs a gamma quantile per
// small coefficient.
const TransportMoveSettings kTransport{3, 0.4, 3.0};
// Alternating collapsed updates of tau and sig2 per iteration: three in
// the collapsed chain, twenty in the transport chain, where they gave sig2
// about a quarter more effective draws at N = 200, P = 5000 for O(N) each.
const int kCollapsedRounds = 3;
const int kTransportRounds = 20;
// Sweeps of the coefficients with their lambdas integrated out at the end
// of the transport chain's iteration: at N = 100, P = 500 three gave the
// slowest coefficient (a spurious one, on in 70% of the draws) twice the
// effective draws, ten no more than five; at N = 200, P = 5000 three gave
// sig2 twice as many (bench/wide.R). Each costs O(NP).
const int kTransportSweeps = 3;

Trace normal_trace(Frame<double>& beta, Frame<double>& lambda, Frame<double>& sig2,
                   Frame<double>& tau, Frame<double>& alpha)
{
    Trace t;
    t.beta = beta;
    t.lambda = lambda;
    t.sig2 = sig2;
    t.tau = tau;
    t.alpha = alpha;
    return t;
}

CoefficientDraw coefficient_draw(bool ortho, bool fast)
{
    return ortho ? CoefficientDraw::ortho : fast ? CoefficientDraw::fast : CoefficientDraw::cholesky;
}

// One iteration: tau (lambda integrated out), the lambdas given the
// previous coefficients, sig2, the coefficients given the lambdas, then
// alpha (lambda integrated out). The general design draws sig2 before the
// lambdas, the orthogonal one after them; only the general design draws tau
// before its burn-in. tau and alpha need no refresh of the lambdas: the
// lambdas are drawn afresh from their conditional after every tau draw and
// before they are used, so lambda(0) needs no starting value.
double run_original(Frame<double>& beta, Frame<double>& lambda, Frame<double>& sig2,
                    Frame<double>& tau, Frame<double>& alpha, const Frame<double>& y,
                    const Frame<double>& X, const GibbsParameters& par, uint32_t burn, bool ortho,
                    bool fast, const GibbsControl& control)
{
    std::unique_ptr<BridgeRegression> own;
    BridgeRegression& model = chain_model(X, y, control, own);
    GaussianLikelihood likelihood(model);
    Scheme s;
    if (!ortho) add<TauStep>(s.initial, par);
    add<TauStep>(s.iteration, par);
    if (!ortho) add<Sig2Step>(s.iteration, likelihood, par);
    add<LambdaStep>(s.iteration, AlphaSlot::prev);
    if (ortho) add<Sig2Step>(s.iteration, likelihood, par);
    add<CoefficientStep>(s.iteration, likelihood, coefficient_draw(ortho, fast));
    add<AlphaStep>(s.iteration, par);
    const RunLayout layout{kTitle, ortho, fast ? kFastTail : nullptr, burn, uint64_t(burn) + 1};
    Trace trace = normal_trace(beta, lambda, sig2, tau, alpha);
    return run_chain(s, trace, likelihood, nullptr, layout, par, control);
}

GibbsParameters parameters(double sig2_shape, double sig2_scale, double nu_shape, double nu_rate,
                           double alpha_a, double alpha_b, double sig2_true, double tau_true,
                           double alpha_true)
{
    return {sig2_shape, sig2_scale, nu_shape,  nu_rate,   alpha_a,
            alpha_b,    sig2_true,  tau_true,  alpha_true};
}

}

double bridge_regression_stable(Frame<double>& beta, Frame<double>& lambda, Frame<double>& sig2,
                                Frame<double>& tau, Frame<double>& alpha, const Frame<double>& y,
                                const Frame<double>& X, double sig2_shape, double sig2_scale,
                                double nu_shape, double nu_rate, double alpha_a, double alpha_b,
                                double sig2_true, double tau_true, double alpha_true,
                                uint32_t burn, const GibbsControl& control)
{
    const GibbsParameters par = parameters(sig2_shape, sig2_scale, nu_shape, nu_rate, alpha_a,
                                           alpha_b, sig2_true, tau_true, alpha_true);
    return run_original(beta, lambda, sig2, tau, alpha, y, X, par, burn, false, false, control);
}

double bridge_regression_stable_ortho(Frame<double>& beta, Frame<double>& lambda,
                                      Frame<double>& sig2, Frame<double>& tau,
                                      Frame<double>& alpha, const Frame<double>& y,
                                      const Frame<double>& X, double sig2_shape,
                                      double sig2_scale, double nu_shape, double nu_rate,
                                      double alpha_a, double alpha_b, double sig2_true,
                                      double tau_true, double alpha_true, uint32_t burn,
                                      const GibbsControl& control)
{
    const GibbsParameters par = parameters(sig2_shape, sig2_scale, nu_shape, nu_rate, alpha_a,
                                           alpha_b, sig2_true, tau_true, alpha_true);
    return run_original(beta, lambda, sig2, tau, alpha, y, X, par, burn, true, false, control);
}

double bridge_regression_stable_fast(Frame<double>& beta, Frame<double>& lambda,
                                     Frame<double>& sig2, Frame<double>& tau,
                                     Frame<double>& alpha, const Frame<double>& y,
                                     const Frame<double>& X, double sig2_shape,
                                     double sig2_scale, double nu_shape, double nu_rate,
                                     double alpha_a, double alpha_b, double sig2_true,
                                     double tau_true, double alpha_true, uint32_t burn,
                                     const GibbsControl& control)
{
    const GibbsParameters par = parameters(sig2_shape, sig2_scale, nu_shape, nu_rate, alpha_a,
                                           alpha_b, sig2_true, tau_true, alpha_true);
    return run_original(beta, lambda, sig2, tau, alpha, y, X, par, burn, false, true, control);
}

// One iteration: (alpha, tau) given the previous coefficients; sig2; the
// lambdas given the coefficients and the new (alpha, tau); the
// coefficients given the lambdas; the non-centred tau step, which leaves
// the lambdas (the precisions of z = beta / tau) as they are. With
// collapsed or transport moves the collapsed scale step takes the place of
// the middle three, and the iteration ends with the quantile or the
// transport move of alpha; the transport chain then sweeps the
// coefficients with the lambdas integrated out.
double bridge_regression_stable_improved(Frame<double>& beta, Frame<double>& lambda,
                                         Frame<double>& sig2, Frame<double>& tau,
                                         Frame<double>& alpha, const Frame<double>& y,
                                         const Frame<double>& X, const GibbsParameters& par,
                                         uint32_t burn, bool ortho, const GibbsControl& control,
                                         GlobalMoves moves)
{
    if (ortho) moves = GlobalMoves::given_beta;
    const bool collapse = moves != GlobalMoves::given_beta;
    const bool fast = !ortho && X.cols > X.rows;
    std::unique_ptr<BridgeRegression> own;
    BridgeRegression& model = chain_model(X, y, control, own);
    model.gemv_products = control.fast_kernels;
    GaussianLikelihood likelihood(model);
    Scheme s;
    add<AlphaTauStep>(s.iteration, par);
    if (collapse) {
        add<CollapsedScaleStep>(s.iteration, likelihood, par,
                                moves == GlobalMoves::transport ? kTransportRounds : kCollapsedRounds,
                                control.fast_kernels);
    } else {
        add<Sig2Step>(s.iteration, likelihood, par);
        add<LambdaStep>(s.iteration, AlphaSlot::next, control.fast_kernels);
        add<CoefficientStep>(s.iteration, likelihood, coefficient_draw(ortho, fast));
    }
    add<InterweaveTauStep>(s.iteration, likelihood, par);
    if (moves == GlobalMoves::collapsed)
        add<AlphaQuantileStep>(s.iteration, likelihood, par, kQuantileProposals, kQuantileStep);
    if (moves == GlobalMoves::transport) {
        add<AlphaTransportStep>(s.iteration, likelihood, par, kTransport);
        add<CoefficientSweepStep>(s.iteration, likelihood, par, kTransportSweeps);
    }
    const char* tail = moves == GlobalMoves::transport ? kTransportTail
                       : collapse                      ? kCollapsedTail
                       : fast                          ? kFastTail
                                                       : nullptr;
    const RunLayout layout{kImprovedTitle, ortho, tail, burn, uint64_t(burn) + 1};
    Trace trace = normal_trace(beta, lambda, sig2, tau, alpha);
    SchemeStart start;
    if (moves == GlobalMoves::transport && model.has_rows() && X.cols > X.rows)
        start = [&model](const ChainSlot& first) { sparse_start(first.beta, model.X, model.y); };
    return run_chain(s, trace, likelihood, start, layout, par, control);
}
