// The .Call entry of the convergence diagnostics (diagnostics/). It reads
// the draws where the fit keeps them, without gathering them into one
// array first.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>
#include <algorithm>

#include "diagnostics/convergence.h"
#include "entry/call_entries.h"
#include "entry/call_frame.h"
#include "host/interrupt.h"

// convergence_call(draws, n, chains, threads): draws is a list of double
// arrays, each holding the draws of one or more parameters as n x chains x
// parameters (a matrix for one); up to `threads` threads compute them
// when there are many draws (a million or more in all). Returns
// list(rhat, ess_bulk, ess_tail) with one value per parameter, in order
// (NA where the draws are not all finite, or all the same), and sum, the
// sum of all the draws as R's sum() of their concatenation gives it (a
// long double accumulation), by which a fit knows its draws unchanged.
extern "C" SEXP convergence_call(SEXP draws_, SEXP n_, SEXP chains_, SEXP threads_)
{
    return call_entry([&](CallOutputs& out) {
        const uint64_t n = count_arg(n_, "n"), chains = count_arg(chains_, "chains");
        const uint32_t threads_asked = count_arg(threads_, "threads");
        if (TYPEOF(draws_) != VECSXP) throw std::invalid_argument("'draws' must be a list");
        const uint64_t per_parameter = n * chains;
        uint64_t parameters = 0;
        for (R_xlen_t k = 0; k < XLENGTH(draws_); ++k) {
            SEXP piece = VECTOR_ELT(draws_, k);
            const uint64_t length = uint64_t(XLENGTH(piece));
            if (TYPEOF(piece) != REALSXP || (per_parameter == 0 ? length != 0
                                                                : length % per_parameter != 0))
                throw std::invalid_argument("'draws' element " + std::to_string(k + 1) +
                                            " must be a double array of n x chains x parameters");
            if (per_parameter > 0) parameters += length / per_parameter;
        }
        double* rhat = out.vector("rhat", uint32_t(parameters), NAN).data;
        double* bulk = out.vector("ess_bulk", uint32_t(parameters), NAN).data;
        double* tail = out.vector("ess_tail", uint32_t(parameters), NAN).data;
        double* sum = out.vector("sum", 1, 0.0).data;
        std::vector<const double*> parameters_draws;
        long double total = 0;
        for (R_xlen_t k = 0; k < XLENGTH(draws_); ++k) {
            SEXP piece = VECTOR_ELT(draws_, k);
            const double* x = REAL(piece);
            const uint64_t length = uint64_t(XLENGTH(piece));
            for (uint64_t i = 0; i < length; ++i) total += x[i];
            for (uint64_t start = 0; start < length; start += per_parameter)
                parameters_draws.push_back(x + start);
        }
        const bool many = double(per_parameter) * double(parameters) >= 1e6;
        const unsigned threads = many ? unsigned(std::max<uint64_t>(
                                            1, std::min<uint64_t>(threads_asked, parameters)))
                                      : 1;
        std::vector<Convergence> table(parameters);
        convergence_of_parameters(parameters_draws, n, chains, threads, table.data(),
                                  [] { poll_interrupt(); });
        for (uint64_t j = 0; j < parameters; ++j) {
            const Convergence& c = table[j];
            rhat[j] = std::isnan(c.rhat) ? NA_REAL : c.rhat;
            bulk[j] = std::isnan(c.ess_bulk) ? NA_REAL : c.ess_bulk;
            tail[j] = std::isnan(c.ess_tail) ? NA_REAL : c.ess_tail;
        }
        sum[0] = total > DBL_MAX ? INFINITY : total < -DBL_MAX ? -INFINITY : double(total);
    });
}
