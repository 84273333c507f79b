# The same tests once more on the portable copies of the raster core's
# kernels, the runs and the screen's diff, which this processor would not
# otherwise run when it has AVX2 (UHR_SIMD=portable, gdi/simd.cpp).  Not in
# the `plain` preset: it has the portable copies alone anyway.
if(UHR_SIMD)
  gtest_discover_tests(${_target} DISCOVERY_TIMEOUT 60 TEST_PREFIX "portable:"
    PROPERTIES LABELS gdi_portable
               ENVIRONMENT "UHR_SIMD=portable;UHR_SOURCE_DIR=${CMAKE_SOURCE_DIR};UHR_BINARY_DIR=${CMAKE_BINARY_DIR}")
endif()
