#include "entry/progress_callback.h"

#include <R_ext/Random.h>

#include "entry/call_frame.h"

ProgressCallback::ProgressCallback(SEXP fn, double seconds) : fn_(fn), seconds_(seconds) {}

void ProgressCallback::report(uint64_t iterations, bool sampling)
{
    const SEXP fn = fn_;
    r_call([&]() -> SEXP {
        // The chain's stream goes to .Random.seed and is kept aside: the
        // function may draw, or re-read .Random.seed (any R draw does).
        PutRNGstate();
        const SEXP seed_symbol = Rf_install(".Random.seed");
        const SEXP seed = PROTECT(Rf_duplicate(Rf_findVarInFrame(R_GlobalEnv, seed_symbol)));
        const SEXP n = PROTECT(Rf_ScalarReal(static_cast<double>(iterations)));
        const SEXP phase = PROTECT(Rf_ScalarLogical(sampling ? TRUE : FALSE));
        const SEXP call = PROTECT(Rf_lang3(fn, n, phase));
        Rf_eval(call, R_GlobalEnv);
        Rf_defineVar(seed_symbol, seed, R_GlobalEnv);
        GetRNGstate();
        UNPROTECT(4);
        return R_NilValue;
    });
}
