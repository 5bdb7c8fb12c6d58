// Registers every entry with its argument types, so that the host checks
// the type of each argument before the call.
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include "entry/call_entries.h"
#include "entry/entries.h"
#include "entry/registration.h"

namespace {

// The host stores every entry as one generic function pointer type; the
// detour through void (*)() is the conversion that says so.
template <class Function>
DL_FUNC entry(Function* function)
{
    return reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)()>(function));
}

R_NativePrimitiveArgType probe_args[] = {REALSXP};
R_NativePrimitiveArgType live_args[] = {INTSXP};
// x, two or three or four parameter arrays, n.
R_NativePrimitiveArgType variate2_args[] = {REALSXP, REALSXP, REALSXP, INTSXP};
R_NativePrimitiveArgType variate3_args[] = {REALSXP, REALSXP, REALSXP, REALSXP, INTSXP};
R_NativePrimitiveArgType variate4_args[] = {REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, INTSXP};
R_NativePrimitiveArgType mytest_args[] = {INTSXP, REALSXP};
R_NativePrimitiveArgType bridge_regression_args[] = {
    REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, REALSXP,  // outputs
    REALSXP, REALSXP,                                               // y, X
    REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, REALSXP,           // priors
    REALSXP, REALSXP, REALSXP,                                      // known values
    INTSXP,  INTSXP,  INTSXP,  INTSXP,                              // P, N, nsamp, burn
    REALSXP, LGLSXP,  INTSXP,  LGLSXP};                             // runtime, ortho, niter, use_hmc
R_NativePrimitiveArgType bridge_reg_stable_args[] = {
    REALSXP, REALSXP, REALSXP, REALSXP, REALSXP,           // outputs
    REALSXP, REALSXP,                                      // y, X
    REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, REALSXP,  // priors
    REALSXP, REALSXP, REALSXP,                             // known values
    INTSXP,  INTSXP,  INTSXP,  INTSXP,                     // P, N, nsamp, burn
    REALSXP, LGLSXP};                                      // runtime, ortho
R_NativePrimitiveArgType bridge_reg_logistic_args[] = {
    REALSXP, REALSXP, REALSXP, REALSXP, REALSXP,  // outputs
    REALSXP, REALSXP, REALSXP,                    // y, n, X
    REALSXP, REALSXP, REALSXP, REALSXP,           // priors
    REALSXP, REALSXP,                             // known values
    INTSXP,  INTSXP,  INTSXP,  INTSXP,            // P, N, nsamp, burn
    REALSXP, LGLSXP,  LGLSXP};                    // runtime, fit_intercept, fast
R_NativePrimitiveArgType bridge_em_args[] = {REALSXP, REALSXP, REALSXP, REALSXP,
                                             REALSXP, INTSXP,  INTSXP,  REALSXP,
                                             REALSXP, INTSXP,  LGLSXP};

const R_CMethodDef c_entries[] = {
    {"host_poll_probe", entry(host_poll_probe), 1, probe_args},
    {"host_probe_live", entry(host_probe_live), 1, live_args},
    {"host_plain_poll_probe", entry(host_plain_poll_probe), 1, probe_args},
    {"rtexpon_rate_left", entry(rtexpon_rate_left), 4, variate2_args},
    {"rtexpon_rate_both", entry(rtexpon_rate_both), 5, variate3_args},
    {"rtexpon_rate", entry(rtexpon_rate), 5, variate3_args},
    {"rtnorm_left", entry(rtnorm_left), 5, variate3_args},
    {"rtnorm_both", entry(rtnorm_both), 6, variate4_args},
    {"rtnorm", entry(rtnorm), 6, variate4_args},
    {"rrtgamma_rate", entry(rrtgamma_rate), 5, variate3_args},
    {"retstable_LD", entry(retstable_LD), 5, variate3_args},
    {"rpolya_gamma", entry(rpolya_gamma), 4, variate2_args},
    {"mytest", entry(mytest), 2, mytest_args},
    {"bridge_regression", entry(bridge_regression), 26, bridge_regression_args},
    {"bridge_reg_stable", entry(bridge_reg_stable), 22, bridge_reg_stable_args},
    {"bridge_reg_stable_fast", entry(bridge_reg_stable_fast), 22, bridge_reg_stable_args},
    {"bridge_regression_improved", entry(bridge_regression_improved), 26, bridge_regression_args},
    {"bridge_reg_stable_improved", entry(bridge_reg_stable_improved), 22, bridge_reg_stable_args},
    {"bridge_reg_logistic", entry(bridge_reg_logistic), 21, bridge_reg_logistic_args},
    {"bridge_EM", entry(bridge_EM), 11, bridge_em_args},
    {nullptr, nullptr, 0, nullptr}};

// The .Call entries of the R layer, with their argument counts.
const R_CallMethodDef call_entries[] = {
    {"bridge_regression_call", entry(bridge_regression_call), 11},
    {"bridge_reg_stable_call", entry(bridge_reg_stable_call), 11},
    {"bridge_regression_improved_call", entry(bridge_regression_improved_call), 11},
    {"bridge_reg_stable_improved_call", entry(bridge_reg_stable_improved_call), 10},
    {"bridge_reg_stable_collapsed_call", entry(bridge_reg_stable_collapsed_call), 10},
    {"bridge_reg_logistic_call", entry(bridge_reg_logistic_call), 12},
    {"bridge_EM_call", entry(bridge_EM_call), 9},
    {"rtnorm_call", entry(rtnorm_call), 5},
    {"rtexp_call", entry(rtexp_call), 4},
    {"rrtgamma_call", entry(rrtgamma_call), 4},
    {"retstable_call", entry(retstable_call), 4},
    {"rpg_call", entry(rpg_call), 3},
    {"design_scan_call", entry(design_scan_call), 1},
    {"column_moments_call", entry(column_moments_call), 2},
    {"scale_columns_call", entry(scale_columns_call), 4},
    {"residual_check_call", entry(residual_check_call), 2},
    {"bridge_cd_path", entry(bridge_cd_path), 8},
    {"bridge_cd_logistic_path", entry(bridge_cd_logistic_path), 9},
    {"blas_threads_call", entry(blas_threads_call), 1},
    {"convergence_call", entry(convergence_call), 4},
    {nullptr, nullptr, 0}};

}

void register_entries(DllInfo* dll)
{
    R_registerRoutines(dll, c_entries, call_entries, nullptr, nullptr);
    R_useDynamicSymbols(dll, TRUE);
}
