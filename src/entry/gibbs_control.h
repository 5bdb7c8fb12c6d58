#ifndef TARNWICK_ENTRY_GIBBS_CONTROL_H
#define TARNWICK_ENTRY_GIBBS_CONTROL_H

#include <cstdint>

#include "model/bridge_regression.h"

// What the R layer chooses for a run beyond what the host entries fix; the
// host entries take the defaults, which keep their streams and texts.
struct GibbsControl {
    uint32_t thin = 1;          // iterations per stored draw, at least 1
    bool raise_errors = false;  // an error of the sampling phase leaves run_gibbs (after
                                // unwinding) instead of ending the run early
    ModelBuild build = ModelBuild::standard;  // how the model is built from X and y
};

#endif
