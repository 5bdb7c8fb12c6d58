#ifndef TARNWICK_SAMPLER_RUN_LOOP_H
#define TARNWICK_SAMPLER_RUN_LOOP_H

// The one run loop of every chain: the banner, the starting values, the
// clock, the steps run once before the burn-in, the burn-in in place in
// slot 0, the stored iterations (each reading slot j and writing slot
// j + 1, with control.thin - 1 further iterations in place on slot j + 1),
// the interrupt poll every tenth iteration, the progress reports of
// control.progress (sampler/progress_meter.h; one at the end of the burn-in
// when the throttle allows, the last at the end) and the timing lines.
//
// Starting values: the likelihood's starting coefficients (after the
// banner, so that their warnings follow it) and intercept, then the
// scheme's own start, alpha = 0.5 and every known value in every slot.
// Errors of the standard family raised from the first draw to the end of
// sampling are reported as "Error: %s\n" and "Aborting Gibbs sampler.\n"
// and end the run early, keeping the slots written (with control.error
// set, the message is stored there instead and nothing is printed, not
// even the last timing line); errors while the starting values are set
// leave this function, and so do those of the sampling phase with
// control.raise_errors. An interrupt, and a HostUnwind from a progress
// report, unwind through it. Returns the seconds of the sampling phase (of the burn-in, when an
// error came before it).
#include <functional>

#include "likelihood/likelihood.h"
#include "sampler/run_settings.h"
#include "sampler/step.h"
#include "sampler/trace.h"

// A scheme's starting values beyond the common ones, written into slot 0.
using SchemeStart = std::function<void(const ChainSlot& first)>;

double run_chain(Scheme& scheme, Trace& trace, Likelihood& likelihood,
                 const SchemeStart& start, const RunLayout& layout,
                 const GibbsParameters& par, const GibbsControl& control);

#endif
