# Fast paths of the spectrum estimators against the straightforward order, bit for bit.
# The vector loops are also called directly (with the library's floating-point flags, as
# every target linking qvdsp).
qv_add_test(spectral_spectrum_fast_tests SIMD16 LABELS quick
  SOURCES spectral/power_fast_test.cpp
  LIBS qvdsp)
target_compile_options(spectral_spectrum_fast_tests PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wno-psabi>)

# The window weights of the estimators against qvwndo.
qv_add_test(spectral_window_fast_tests LABELS quick
  SOURCES spectral/window_fast_test.cpp
  LIBS qvdsp)
target_compile_options(spectral_window_fast_tests PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wno-psabi>)

# Every routine with a fast path against its defined order (dsp/reference), in one table.
qv_add_test(fast_paths_tests SIMD16 LABELS quick
  SOURCES spectral/fast_paths_test.cpp
  LIBS qvdsp)
