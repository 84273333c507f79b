// Which of the raster core's copies this processor runs (simd.h).
#include "simd.h"

namespace gdi {

bool UseAvx2() {
#if UHR_HAVE_AVX2
    static const bool yes = [] {
        __builtin_cpu_init();  // the tables may be filled before main
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
#else
    return false;
#endif
}

}  // namespace gdi
