// Registers every entry with its argument types, so that the host checks
// the type of each argument before the call.
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include "entry/entries.h"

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
R_NativePrimitiveArgType bridge_em_args[] = {REALSXP, REALSXP, REALSXP, REALSXP,
                                             REALSXP, INTSXP,  INTSXP,  REALSXP,
                                             REALSXP, INTSXP,  LGLSXP};

const R_CMethodDef c_entries[] = {
    {"host_poll_probe", entry(host_poll_probe), 1, probe_args},
    {"host_probe_live", entry(host_probe_live), 1, live_args},
    {"bridge_EM", entry(bridge_EM), 11, bridge_em_args},
    {nullptr, nullptr, 0, nullptr}};

}

extern "C" void R_init_Tarnwick(DllInfo* dll)
{
    R_registerRoutines(dll, c_entries, nullptr, nullptr, nullptr);
    R_useDynamicSymbols(dll, TRUE);
}
