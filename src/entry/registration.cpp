// Registers every entry with its argument types, so that the host checks
// the type of each argument before the call.
#include <vector>

#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include "entry/call_entries.h"
#include "entry/entries.h"
#include "entry/registration.h"
#include "entry/test_probes.h"

namespace {

// x, two or three or four parameter arrays, n.
R_NativePrimitiveArgType variate2_args[] = {REALSXP, REALSXP, REALSXP, INTSXP};
// Five types: x, three parameter arrays, n. The length must equal the count given beside each
// entry that uses the array, since R reads that many types from it.
R_NativePrimitiveArgType variate3_args[] = {REALSXP, REALSXP, REALSXP, REALSXP, INTSXP};
// Six types, for rtnorm_both and rtnorm, which take four parameter arrays.
R_NativePrimitiveArgType variate4_args[] = {REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, INTSXP};
R_NativePrimitiveArgType mytest_args[] = {INTSXP, REALSXP};
// 7 + 2 + 6 + 3 + 4 + 4 = 26 types, the count in c_entries. bridge_regression_improved shares the
// array, so use_hmc keeps its place here although that entry ignores it.
R_NativePrimitiveArgType bridge_regression_args[] = {
    REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, REALSXP,  // outputs
    REALSXP, REALSXP,                                               // y, X
    REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, REALSXP,           // priors
    REALSXP, REALSXP, REALSXP,                                      // known values
    INTSXP,  INTSXP,  INTSXP,  INTSXP,                              // P, N, nsamp, burn
    REALSXP, LGLSXP,  INTSXP,  LGLSXP};                             // runtime, ortho, niter, use_hmc
// 5 + 2 + 6 + 3 + 4 + 2 = 22 types, shared by the three normal-mixture entries; an argument added
// to one of them needs an array of its own or the same change in all three.
R_NativePrimitiveArgType bridge_reg_stable_args[] = {
    REALSXP, REALSXP, REALSXP, REALSXP, REALSXP,           // outputs
    REALSXP, REALSXP,                                      // y, X
    REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, REALSXP,  // priors
    REALSXP, REALSXP, REALSXP,                             // known values
    INTSXP,  INTSXP,  INTSXP,  INTSXP,                     // P, N, nsamp, burn
    REALSXP, LGLSXP};                                      // runtime, ortho
// 5 + 3 + 4 + 2 + 4 + 3 = 21 types. There is no sig2 among the outputs, priors or known values,
// and the trial counts n stand between y and X.
R_NativePrimitiveArgType bridge_reg_logistic_args[] = {
    REALSXP, REALSXP, REALSXP, REALSXP, REALSXP,  // outputs
    REALSXP, REALSXP, REALSXP,                    // y, n, X
    REALSXP, REALSXP, REALSXP, REALSXP,           // priors
    REALSXP, REALSXP,                             // known values
    INTSXP,  INTSXP,  INTSXP,  INTSXP,            // P, N, nsamp, burn
    REALSXP, LGLSXP,  LGLSXP};                    // runtime, fit_intercept, fast
// Eleven types, with integers in places 6, 7 and 10 and the logical last.
R_NativePrimitiveArgType bridge_em_args[] = {REALSXP, REALSXP, REALSXP, REALSXP,
                                             REALSXP, INTSXP,  INTSXP,  REALSXP,
                                             REALSXP, INTSXP,  LGLSXP};

// Each row gives the name R looks up, the routine, its argument count and its types. R compares a
// .C call with the count and types before entering the routine, which itself sees only bare
// pointers. The closing null row marks the end, as R is not told the table's length.
const R_CMethodDef c_entries[] = {
    {"rtexpon_rate_left", routine(rtexpon_rate_left), 4, variate2_args},
    {"rtexpon_rate_both", routine(rtexpon_rate_both), 5, variate3_args},
    {"rtexpon_rate", routine(rtexpon_rate), 5, variate3_args},
    {"rtnorm_left", routine(rtnorm_left), 5, variate3_args},
    {"rtnorm_both", routine(rtnorm_both), 6, variate4_args},
    {"rtnorm", routine(rtnorm), 6, variate4_args},
    {"rrtgamma_rate", routine(rrtgamma_rate), 5, variate3_args},
    {"retstable_LD", routine(retstable_LD), 5, variate3_args},
    {"rpolya_gamma", routine(rpolya_gamma), 4, variate2_args},
    {"mytest", routine(mytest), 2, mytest_args},
    {"bridge_regression", routine(bridge_regression), 26, bridge_regression_args},
    {"bridge_reg_stable", routine(bridge_reg_stable), 22, bridge_reg_stable_args},
    {"bridge_reg_stable_fast", routine(bridge_reg_stable_fast), 22, bridge_reg_stable_args},
    {"bridge_regression_improved", routine(bridge_regression_improved), 26, bridge_regression_args},
    {"bridge_reg_stable_improved", routine(bridge_reg_stable_improved), 22, bridge_reg_stable_args},
    {"bridge_reg_logistic", routine(bridge_reg_logistic), 21, bridge_reg_logistic_args},
    {"bridge_EM", routine(bridge_EM), 11, bridge_em_args},
    {nullptr, nullptr, 0, nullptr}};

// The .Call entries of the R layer, with their argument counts.
const R_CallMethodDef call_entries[] = {
    {"bridge_chain_call", routine(bridge_chain_call), 2},
    {"place_draws_call", routine(place_draws_call), 4},
    {"bridge_setup_call", routine(bridge_setup_call), 2},
    {"bridge_setup_parts_call", routine(bridge_setup_parts_call), 1},
    {"bridge_setup_free_call", routine(bridge_setup_free_call), 1},
    {"bridge_em_call", routine(bridge_em_call), 9},
    {"rtnorm_call", routine(rtnorm_call), 5},
    {"rtexp_call", routine(rtexp_call), 4},
    {"rrtgamma_call", routine(rrtgamma_call), 4},
    {"retstable_call", routine(retstable_call), 4},
    {"rpg_call", routine(rpg_call), 3},
    {"design_scan_call", routine(design_scan_call), 1},
    {"column_moments_call", routine(column_moments_call), 2},
    {"ridge_spectrum_call", routine(ridge_spectrum_call), 2},
    {"scale_columns_call", routine(scale_columns_call), 4},
    {"residual_check_call", routine(residual_check_call), 3},
    {"bridge_path_call", routine(bridge_path_call), 8},
    {"bridge_logistic_path_call", routine(bridge_logistic_path_call), 9},
    {"blas_threads_call", routine(blas_threads_call), 1},
    {"convergence_call", routine(convergence_call), 4},
    {nullptr, nullptr, 0}};

}

// Joins the two .C tables into one, because R takes a single null-terminated array for each
// calling interface, and registers it together with the .Call table.
void register_entries(DllInfo* dll)
{
    // The .C entries, and the test probes where the build has them.
    static std::vector<R_CMethodDef> all;
    // The - 1 leaves out the null row, which would otherwise end the table before the probes: 18
    // rows here give 17 copied. assign replaces the old contents, so a second call does not double
    // the entries in the static vector.
    all.assign(c_entries, c_entries + sizeof c_entries / sizeof c_entries[0] - 1);
    // With probe_entry_count at 0 the range is empty and nothing is added.
    all.insert(all.end(), probe_entries, probe_entries + probe_entry_count);
    // The terminator goes in last, after the probes, since R stops reading at the first null name.
    all.push_back({nullptr, nullptr, 0, nullptr});
    // The two null tables are those for .Fortran and .External, which have no entries. For .Call,
    // R checks just the argument count, so those routines must check the types of their arguments
    // themselves.
    R_registerRoutines(dll, all.data(), call_entries, nullptr, nullptr);
    // TRUE leaves lookup by symbol name on, so an exported routine missing from the tables can
    // still be found, but is then called without the checks on count and types.
    R_useDynamicSymbols(dll, TRUE);
}
