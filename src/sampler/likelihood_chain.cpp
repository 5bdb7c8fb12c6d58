// The normal-mixture chain of any likelihood as a step list.
#include "sampler/likelihood_chain.h"

#include "sampler/normal_steps.h"
#include "sampler/run_loop.h"
#include "sampler/scale_steps.h"
#include "sampler/step_list.h"

double run_likelihood_chain(Likelihood& likelihood, Trace& trace, const GibbsParameters& par,
                            const RunLayout& layout, CoefficientDraw how,
                            const GibbsControl& control)
{
    Scheme s;
    add<AugmentStep>(s.iteration, likelihood);
    add<AlphaTauStep>(s.iteration, par);
    if (likelihood.has_scale()) add<Sig2Step>(s.iteration, likelihood, par);
    // Reads the alpha drawn earlier in this iteration, so it must follow AlphaTauStep. That step
    // integrates lambda out, so the old lambdas no longer match its new alpha and tau and are
    // redrawn before the coefficients use them.
    add<LambdaStep>(s.iteration, AlphaSlot::next);
    add<CoefficientStep>(s.iteration, likelihood, how);
    return run_chain(s, trace, likelihood, nullptr, layout, par, control);
}
