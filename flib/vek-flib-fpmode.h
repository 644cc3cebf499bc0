// Floating-point mode of the library's threads.
#pragma once

// Turns on flush-to-zero and denormals-are-zero in the calling thread's SSE unit. The
// library does this once for the loading thread when it is loaded.
void vek_flib_set_fp_mode(void);
