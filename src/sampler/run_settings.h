#ifndef TARNWICK_SAMPLER_RUN_SETTINGS_H
#define TARNWICK_SAMPLER_RUN_SETTINGS_H

// What a run is given besides its data: the priors and known values, the
// choices of the R layer beyond those the host entries fix, and how the
// banner and the burn-in of one scheme read.
#include <cstdint>
#include <memory>
#include <string>

#include "model/bridge_regression.h"

struct ChainState;
struct DrawSink;
class ProgressReport;

// Priors and known values of a run. A parameter is known when its value is
// strictly positive; zero, a negative value or NaN mean it is sampled.
struct GibbsParameters {
    double sig2_shape;
    double sig2_scale;
    double nu_shape;
    double nu_rate;
    double alpha_a;
    double alpha_b;
    double sig2_true;
    double tau_true;
    double alpha_true;

    bool sig2_known() const { return sig2_true > 0.0; }
    bool tau_known() const { return tau_true > 0.0; }
    bool alpha_known() const { return alpha_true > 0.0; }
};

// What the R layer chooses for a run beyond what the host entries fix; the
// host entries take the defaults, which keep their streams and texts.
struct GibbsControl {
    uint32_t thin = 1;          // iterations per stored draw, at least 1
    bool raise_errors = false;  // an error of the sampling phase leaves the run (after
                                // unwinding) instead of ending it early
    // Where the message of an error of the sampling phase goes, which then
    // ends the run early without a console report; null to report (or
    // raise) it as above.
    std::string* error = nullptr;
    ModelBuild build = ModelBuild::standard;  // how the model is built from X and y
    // Where a continued chain stands (sampler/chain_state.h), or null for a
    // new chain. A continued chain takes no starting values and makes no
    // draws before its burn-in; it runs `burn` iterations (not the burn + 1
    // of the normal mixtures) and stores the state `thin` iterations after
    // those as its first draw. With burn 0 and the random stream where the
    // first run left it, its draws are those the first run would have made
    // next.
    const ChainState* resume = nullptr;
    // Told how many iterations the run has made, now and then
    // (sampler/progress_meter.h), or null. A run with a report makes the
    // same draws as one without.
    ProgressReport* progress = nullptr;
    // A model built once for all the chains of a fit from the same X and y
    // with the same build, which the chain reads (and whose lazily built
    // members it may complete), or null for the driver to build its own.
    BridgeRegression* model = nullptr;
    // The faster kernels of the improved chains, which draw from the same
    // conditionals in another stream: the lambdas as one batch of tilted
    // stable variates, the rotated sweep of the triangles on tV's
    // transpose with one reciprocal per element. The host entries keep
    // the kernels, and so the draws, of the routines they are built on.
    bool fast_kernels = false;
    // Arrays the stored per-coefficient draws are written into, each once,
    // instead of the frames the driver was given (sampler/trace.h), or null.
    DrawSink* sink = nullptr;
};

// The model a linear-model chain reads: the one its control shares, or one
// built from X and y, which `own` then holds.
inline BridgeRegression& chain_model(const Frame<double>& X, const Frame<double>& y,
                                     const GibbsControl& control,
                                     std::unique_ptr<BridgeRegression>& own)
{
    if (control.model) return *control.model;
    own = std::make_unique<BridgeRegression>(X, y, control.build);
    return *own;
}

// How one driver's run differs from another's, besides its steps.
struct RunLayout {
    const char* title;          // first text of the banner
    bool ortho;                 // announce the orthogonal design
    const char* banner_tail;    // printed after the burn-in line, or nullptr
    uint32_t burn;              // the burn-in length, as reported
    uint64_t burn_iterations;   // the burn-in iterations actually run
};

#endif
