#ifndef TARNWICK_ENTRY_CHAIN_ARGUMENTS_H
#define TARNWICK_ENTRY_CHAIN_ARGUMENTS_H

// What every chain of the chain entry reads from its arguments: the data,
// the counts and the control of the run (entry/chain_call.cpp).
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <Rinternals.h>

#include "entry/call_frame.h"
#include "entry/draw_sink_arg.h"
#include "entry/chain_setup.h"
#include "entry/chain_state_value.h"
#include "entry/model_build_arg.h"
#include "entry/progress_callback.h"
#include "sampler/chain_state.h"
#include "sampler/run_settings.h"
#include "sampler/trace.h"

inline const char* const kSettings = "settings";

inline SEXP setting(SEXP settings, const char* name)
{
    return list_element(settings, kSettings, name);
}

// What every chain reads: the data, the counts and the control of the run.
struct ChainArguments {
    Frame<double> X, y;
    uint32_t nsamp, burn, latent;
    GibbsControl control;
    std::string error;
    ChainState start;  // where a continued chain stands
    std::unique_ptr<BridgeRegression> shipped_model;  // one made from a set-up's parts
    Trace trace;       // the output frames, for the state after the last draw
    std::unique_ptr<ProgressCallback> progress;  // settings$progress, when given
    // The likelihood's own parameter after the last draw, for that state
    // (Likelihood::own_parameter()); NaN where it has none.
    double likelihood_parameter = NAN;
    // settings$draws, when given: the arrays the stored per-coefficient
    // draws are written into, and the two working slots of each.
    DrawSinkArg sink;

    ChainArguments(SEXP data, SEXP settings)
        : X(real_matrix(list_element(data, "data", "X"), "X")),
          y(real_vector(list_element(data, "data", "y"), "y", X.rows)),
          nsamp(count_arg(setting(settings, "nsamp"), "nsamp")),
          burn(count_arg(setting(settings, "burn"), "burn"))
    {
        const bool keep = flag_arg(setting(settings, "keep_latent"), "keep_latent");
        latent = keep || nsamp == 0 ? nsamp : 1;
        control.thin = static_cast<uint32_t>(int_scalar(setting(settings, "thin"), "thin", 1));
        control.build = model_build_arg(setting(settings, "build"));
        control.error = &error;
        const SEXP setup = list_element(data, "data", "setup", false);
        if (setup != R_NilValue)
            control.model = shared_model(setup, X, y, control.build, shipped_model);
        const SEXP kernels = list_element(settings, kSettings, "fast_kernels", false);
        control.fast_kernels = kernels != R_NilValue && flag_arg(kernels, "fast_kernels");
        const SEXP resume = list_element(settings, kSettings, "resume", false);
        if (resume != R_NilValue) {
            start = chain_state_arg(resume, X.cols);
            control.resume = &start;
        }
        const SEXP report = list_element(settings, kSettings, "progress", false);
        if (report != R_NilValue) {
            if (!Rf_isFunction(report)) throw std::invalid_argument("'progress' must be a function");
            progress = std::make_unique<ProgressCallback>(
                report, real_scalar(setting(settings, "progress_seconds"), "progress_seconds"));
            control.progress = progress.get();
        }
        if (sink.read(settings, nsamp, X.cols)) {
            control.sink = &sink.sink;
            trace.write_through(control.sink);
        }
    }
    uint32_t P() const { return X.cols; }

    // The frame of a per-coefficient chain (beta, or a latent variable, of
    // `slots` slots): its working slots when the sink has an array for it,
    // else an output of the entry's list.
    Frame<double> chain(CallOutputs& out, const char* name, uint32_t slots, double fill)
    {
        if (control.sink && slots == nsamp) {
            Frame<double> f = sink.working(name, X.cols, fill);
            if (f.size() != 0) return f;
        }
        return out.chain(name, X.cols, slots, fill);
    }
};

#endif
