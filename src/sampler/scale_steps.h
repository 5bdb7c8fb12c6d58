#ifndef TARNWICK_SAMPLER_SCALE_STEPS_H
#define TARNWICK_SAMPLER_SCALE_STEPS_H

// The steps of the global parameters that every scheme shares, each a
// no-op when its parameter is known:
//  - TauStep: tau given the previous coefficients and alpha, with the
//    latent variables integrated out.
//  - Sig2Step: sig2 given the previous coefficients, from the likelihood.
//  - AlphaStep: the Metropolis-Hastings step of alpha given the new
//    coefficients and tau (carrying the prior of tau given alpha when tau
//    is sampled).
//  - AlphaTauStep: (alpha, tau) given the previous coefficients with the
//    latent variables and nu integrated out, jointly when both are
//    sampled; the scheme then draws its latent variables afresh given the
//    new (alpha, tau), as the collapsed step requires.
//  - InterweaveTauStep: the non-centred step. With z = beta / tau held
//    (and the latent variables, whose law given z does not involve tau),
//    tau is drawn from p(tau | alpha) N(y; tau X z, sig2 I), and beta
//    becomes tau z. It moves tau along the direction in which the data fix
//    X beta, which the centred draw given beta cannot.
#include "likelihood/likelihood.h"
#include "sampler/run_settings.h"
#include "sampler/step.h"

class TauStep : public Step {
public:
    explicit TauStep(const GibbsParameters& par) : par_(par) {}
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    GibbsParameters par_;
};

class Sig2Step : public Step {
public:
    Sig2Step(Likelihood& likelihood, const GibbsParameters& par)
        : likelihood_(likelihood), par_(par)
    {
    }
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    Likelihood& likelihood_;
    GibbsParameters par_;
};

class AlphaStep : public Step {
public:
    explicit AlphaStep(const GibbsParameters& par) : par_(par) {}
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    GibbsParameters par_;
};

class AlphaTauStep : public Step {
public:
    explicit AlphaTauStep(const GibbsParameters& par) : par_(par) {}
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    GibbsParameters par_;
};

class InterweaveTauStep : public Step {
public:
    InterweaveTauStep(const Likelihood& likelihood, const GibbsParameters& par)
        : likelihood_(likelihood), par_(par)
    {
    }
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    const Likelihood& likelihood_;
    GibbsParameters par_;
};

#endif
