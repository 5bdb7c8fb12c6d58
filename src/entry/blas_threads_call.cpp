// The .Call entry through which the R layer reads and sets the BLAS
// thread count (host/blas_threads.h).
#include <R_ext/Arith.h>

#include "entry/call_entries.h"
#include "entry/call_frame.h"
#include "host/blas_threads.h"

// blas_threads_call(n): sets the count to n when n > 0; n = 0 only reads
// it. Returns list(threads = the count before the call), NA when the BLAS
// does not say.
extern "C" SEXP blas_threads_call(SEXP n_)
{
    return call_entry([&](CallOutputs& out) {
        const uint32_t n = count_arg(n_, "n");
        const int before = blas_threads();
        out.integer("threads", before > 0 ? before : NA_INTEGER);
        if (n > 0) set_blas_threads(static_cast<int>(n));
    });
}
