// The load hook of the shared library: the host calls it once when it
// loads Tarnwick.so. It sits at the top of src/, outside the layers, since
// it belongs to the package as a whole.
#include "entry/registration.h"

extern "C" void R_init_Tarnwick(DllInfo* dll)
{
    register_entries(dll);
}
