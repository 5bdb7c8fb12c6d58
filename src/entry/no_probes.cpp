// The shipped library has no test probes (entry/test_probes.h).
#include "entry/test_probes.h"

const R_CMethodDef probe_entries[] = {{nullptr, nullptr, 0, nullptr}};
const int probe_entry_count = 0;
