# The raster kernels, the runs and the screen's diff, on both copies.
uhr_portable_tests(${_target} gdi)
