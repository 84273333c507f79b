# The saver's transparent blit and its steps, on both copies of the GDI's kernels.
uhr_portable_tests(${_target} clock)
