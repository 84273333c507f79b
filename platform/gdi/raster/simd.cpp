// Which of the raster core's copies this processor runs (simd.h).
#include "simd.h"

#include <cstdlib>
#include <cstring>

namespace gdi {

bool UseAvx2() {
#if UHR_HAVE_AVX2
    // Read once, on the first call: the tables may be filled before main, so
    // the choice must never change after.  UHR_SIMD=portable runs the
    // portable copies on a processor with AVX2 (the tests run both ways).
    static const bool yes = [] {
        const char* forced = std::getenv("UHR_SIMD");
        if (forced && std::strcmp(forced, "portable") == 0) return false;
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
#else
    return false;
#endif
}

}  // namespace gdi
