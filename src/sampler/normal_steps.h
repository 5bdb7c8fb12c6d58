#ifndef TARNWICK_SAMPLER_NORMAL_STEPS_H
#define TARNWICK_SAMPLER_NORMAL_STEPS_H

// The steps of the mixture of normals, on any likelihood:
//  - LambdaStep: the lambdas given the previous coefficients and the tau
//    just drawn, with the previous alpha (the original chains draw alpha
//    last) or the one drawn this iteration.
//  - AugmentStep: the likelihood's latent variables given the previous
//    linear predictor (the Polya-Gamma draws of the logistic model).
//  - CoefficientStep: the coefficients given the lambdas, by the
//    likelihood's Gaussian draw, then the intercept given them where the
//    likelihood has one.
//  - CollapsedScaleStep (the linear model): the lambdas given the previous
//    coefficients and the new (alpha, tau), then tau and sig2 with the
//    coefficients integrated out, then the coefficients
//    (sampler/collapsed_scale.h), in place of the three steps sig2,
//    lambda and coefficients.
// The lambdas are drawn one tilted stable variate at a time, as the host
// entries draw them, or with `batched` as one batch that shares alpha: the
// same law, another stream, a fraction of the time.
#include "likelihood/gaussian.h"
#include "likelihood/likelihood.h"
#include "matrix/block.h"
#include "sampler/alpha_transport_move.h"
#include "sampler/run_settings.h"
#include "sampler/step.h"

class LambdaStep : public Step {
public:
    explicit LambdaStep(AlphaSlot alpha, bool batched = false) : alpha_(alpha), batched_(batched)
    {
    }
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    AlphaSlot alpha_;
    bool batched_;
};

class AugmentStep : public Step {
public:
    explicit AugmentStep(Likelihood& likelihood) : likelihood_(likelihood) {}
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    Likelihood& likelihood_;
};

class CoefficientStep : public Step {
public:
    CoefficientStep(Likelihood& likelihood, CoefficientDraw how)
        : likelihood_(likelihood), how_(how)
    {
    }
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    Likelihood& likelihood_;
    CoefficientDraw how_;
};

// `rounds` alternating updates of tau and sig2 per step: each costs O(N)
// per evaluation, nothing beside the kernel, and tau and sig2 trade off
// against each other in the marginal likelihood. The fast kernels draw the
// lambdas as a batch and hold the kernel in tridiagonal form.
class CollapsedScaleStep : public Step {
public:
    CollapsedScaleStep(GaussianLikelihood& likelihood, const GibbsParameters& par, int rounds,
                       bool fast_kernels = false)
        : likelihood_(likelihood), par_(par), rounds_(rounds), fast_kernels_(fast_kernels)
    {
    }
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    GaussianLikelihood& likelihood_;
    GibbsParameters par_;
    int rounds_;
    bool fast_kernels_;
};

// The quantile move of alpha (sampler/alpha_quantile_move.h), which
// carries the coefficients and tau along; a no-op with alpha known. The
// lambdas of the next iteration, drawn afresh, follow it.
class AlphaQuantileStep : public Step {
public:
    AlphaQuantileStep(GaussianLikelihood& likelihood, const GibbsParameters& par, int proposals,
                      double step);
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    GaussianLikelihood& likelihood_;
    GibbsParameters par_;
    int proposals_;
    double step_;
    double pivot_ = 0.0;
};

// The transport move of (alpha, tau) (sampler/alpha_transport_move.h),
// which carries the small coefficients along; a no-op with alpha known.
// The lambdas of the next iteration, drawn afresh, follow it.
class AlphaTransportStep : public Step {
public:
    AlphaTransportStep(GaussianLikelihood& likelihood, const GibbsParameters& par,
                       const TransportMoveSettings& settings);
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    GaussianLikelihood& likelihood_;
    GibbsParameters par_;
    TransportMoveSettings settings_;
    Block<double> inverse_norms_;
};

// `sweeps` sweeps of the coefficients with their mixing variables
// integrated out (sampler/coefficient_sweep.h); the lambdas of the next
// iteration, drawn afresh, follow them.
class CoefficientSweepStep : public Step {
public:
    CoefficientSweepStep(GaussianLikelihood& likelihood, const GibbsParameters& par, int sweeps);
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    GaussianLikelihood& likelihood_;
    GibbsParameters par_;
    int sweeps_;
    Block<double> square_norms_;
};

#endif
