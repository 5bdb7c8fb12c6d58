// The steps of the mixture of normals.
#include "sampler/normal_steps.h"

#include "prior/normal_mixture.h"
#include "rng/rng.h"

void LambdaStep::run(const ChainSlot& prev, const ChainSlot& next, RNG& r)
{
    const double alpha = alpha_ == AlphaSlot::next ? next.alpha(0) : prev.alpha(0);
    bridge_prior::sample_lambda(next.lambda, prev.beta, alpha, next.tau(0), r);
}

void AugmentStep::run(const ChainSlot& prev, const ChainSlot&, RNG& r)
{
    likelihood_.augment(prev.beta, prev.intercept(0), prev.sig2(0), r);
}

void CoefficientStep::run(const ChainSlot&, const ChainSlot& next, RNG& r)
{
    const double sig2 = likelihood_.has_scale() ? next.sig2(0) : 1.0;
    likelihood_.draw_coefficients(next.beta, next.lambda, next.tau(0), sig2, how_, r);
    if (likelihood_.has_intercept())
        next.intercept(0) = likelihood_.draw_intercept(next.beta, sig2, r);
}
