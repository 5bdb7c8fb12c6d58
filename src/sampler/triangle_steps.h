#ifndef TARNWICK_SAMPLER_TRIANGLE_STEPS_H
#define TARNWICK_SAMPLER_TRIANGLE_STEPS_H

// The steps of the mixture of triangles:
//  - BoxStep: the boxes given the previous coefficients, tau and alpha.
//    When tau or alpha is sampled, the (u, omega) of the previous
//    iteration do not belong with the current (tau, alpha): u is first
//    drawn from its conditional with omega integrated out, which with the
//    omega draw that follows makes (u, omega) a fresh joint draw; then
//    omega given u, and u given omega.
//  - RotatedBoxCoefficients, OrthoBoxCoefficients: the coefficients in
//    their boxes by the model's rotated sweeps or its coordinate sweep
//    with X'X taken as diagonal, as the original chains draw them.
//  - BoxSweepCoefficients: the improved chain's rounds of a sweep
//    coordinate by coordinate in beta (conditioning on X'X in full), each
//    followed by a rotated sweep when P <= N: the model's, or with `fast`
//    model/rotated_box_sweep.h (the same law, another stream).
#include <memory>

#include "matrix/block.h"
#include "model/bridge_regression.h"
#include "model/rotated_box_sweep.h"
#include "sampler/run_settings.h"
#include "sampler/step.h"

class BoxStep : public Step {
public:
    BoxStep(const GibbsParameters& par, AlphaSlot alpha) : par_(par), alpha_(alpha) {}
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    GibbsParameters par_;
    AlphaSlot alpha_;
};

class RotatedBoxCoefficients : public Step {
public:
    RotatedBoxCoefficients(BridgeRegression& model, int niter, bool use_hmc)
        : model_(model), niter_(niter), use_hmc_(use_hmc)
    {
    }
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    BridgeRegression& model_;
    int niter_;
    bool use_hmc_;
};

class OrthoBoxCoefficients : public Step {
public:
    explicit OrthoBoxCoefficients(BridgeRegression& model) : model_(model) {}
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    BridgeRegression& model_;
};

class BoxSweepCoefficients : public Step {
public:
    BoxSweepCoefficients(BridgeRegression& model, int niter, bool fast = false);
    void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) override;

private:
    BridgeRegression& model_;
    int niter_;
    Block<double> bounds_;  // the box half-widths of the current iteration
    bool rotated_;          // whether a rotated sweep follows each coordinate sweep
    std::unique_ptr<RotatedBoxSweep> fast_rotated_;  // its fast kernel, or null
};

#endif
