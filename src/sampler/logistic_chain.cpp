// The logistic chain: the likelihood chain over LogisticLikelihood.
#include "sampler/logistic_chain.h"

#include "likelihood/logistic.h"
#include "sampler/likelihood_chain.h"

namespace {
const char* const kTitle = "Bridge logistic regression (Polya-Gamma, mix. of normals):";
const char* const kFastTail = "Using the fast Gaussian coefficient draw.\n";
}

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
    Trace trace;
    trace.beta = beta;
    trace.intercept = intercept;
    trace.lambda = lambda;
    trace.tau = tau;
    trace.alpha = alpha;
    const RunLayout layout{kTitle, false, run.fast ? kFastTail : nullptr, run.burn,
                           uint64_t(run.burn) + 1};
    return run_likelihood_chain(likelihood, trace, par, layout,
                                run.fast ? CoefficientDraw::fast : CoefficientDraw::cholesky,
                                control);
}
