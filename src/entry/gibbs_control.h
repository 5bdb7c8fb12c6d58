#ifndef TARNWICK_ENTRY_GIBBS_CONTROL_H
#define TARNWICK_ENTRY_GIBBS_CONTROL_H

#include <cstdint>

// What the R layer chooses for a run beyond what the host entries fix; the
// host entries take the defaults, which keep their streams and texts.
struct GibbsControl {
    uint32_t thin = 1;          // iterations per stored draw, at least 1
    bool raise_errors = false;  // an error of the sampling phase leaves run_gibbs (after
                                // unwinding) instead of ending the run early
};

#endif
