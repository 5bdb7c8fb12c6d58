#include "host/blas_threads.h"

#include <dlfcn.h>

namespace {

using GetThreads = int (*)();
using SetThreads = void (*)(int);

// Looked up in every library the process has loaded, R's BLAS among them.
template <class Function>
Function find(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}

int blas_threads()
{
    static const GetThreads get = find<GetThreads>("openblas_get_num_threads");
    return get ? get() : 0;
}

bool set_blas_threads(int n)
{
    static const SetThreads set = find<SetThreads>("openblas_set_num_threads");
    if (!set || n < 1) return false;
    set(n);
    return true;
}
