// The logistic scheme as a step list.
#include "sampler/logistic_chain.h"

#include "likelihood/logistic.h"
#include "sampler/normal_steps.h"
#include "sampler/run_loop.h"
#include "sampler/scale_steps.h"
#include "sampler/step_list.h"

namespace {
const char* const kTitle = "Bridge logistic regression (Polya-Gamma, mix. of normals):";
const char* const kFastTail = "Using the fast Gaussian coefficient draw.\n";
}

// One iteration: omega given the previous linear predictor; (alpha, tau)
// given the previous coefficients with lambda integrated out (jointly when
// both are sampled); lambda given the coefficients, tau and alpha; then
// (b0, beta) given omega, lambda and tau. The first three steps together
// draw (omega, alpha, tau, lambda) from their joint conditional given the
// coefficients.
double bridge_regression_logistic(Frame<double>& beta, Frame<double>& intercept,
                                  Frame<double>& lambda, Frame<double>& tau,
                                  Frame<double>& alpha, const Frame<double>& y,
                                  const Frame<double>& n, const Frame<double>& X,
                                  const LogisticRun& run, const GibbsControl& control)
{
    // sig2 is not a parameter of this model: held at 0 it counts as not
    // known (and is not announced), and no step reads or draws it.
    const GibbsParameters par{0.0, 0.0, run.nu_shape, run.nu_rate, run.alpha_a, run.alpha_b,
                              0.0, run.tau_true, run.alpha_true};
    LogisticLikelihood likelihood(X, y, n, run.intercept, control.build);
    Scheme s;
    add<AugmentStep>(s.iteration, likelihood);
    add<AlphaTauStep>(s.iteration, par);
    add<LambdaStep>(s.iteration, AlphaSlot::next);
    add<CoefficientStep>(s.iteration, likelihood,
                         run.fast ? CoefficientDraw::fast : CoefficientDraw::cholesky);
    Trace trace;
    trace.beta = beta;
    trace.intercept = intercept;
    trace.lambda = lambda;
    trace.tau = tau;
    trace.alpha = alpha;
    const RunLayout layout{kTitle, false, run.fast ? kFastTail : nullptr, run.burn,
                           uint64_t(run.burn) + 1};
    return run_chain(s, trace, likelihood, nullptr, layout, par, control);
}
