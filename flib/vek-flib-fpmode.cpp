// Sets flush-to-zero and denormals-are-zero on the thread that loads the library, so that
// decaying filters and ramps on that thread never fall into denormal arithmetic. Other
// threads keep their own modes; the filters' end-of-block state flushes protect them.
#include <xmmintrin.h>
#include <pmmintrin.h>

#include "vek-flib-fpmode.h"

void vek_flib_set_fp_mode(void) {
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
}

namespace {
__attribute__((constructor)) void vek_flib_fp_mode_at_load() { vek_flib_set_fp_mode(); }
}  // namespace
