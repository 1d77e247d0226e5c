# Fast paths of the spectrum estimators against the straightforward order, bit for bit.
# The vector loops are also called directly, so the test is compiled without contraction
# as the library is.
qv_add_test(spectral_spectrum_fast_tests SIMD16 LABELS quick
  SOURCES spectral/power_fast_test.cpp
  LIBS qvdsp)
target_compile_options(spectral_spectrum_fast_tests PRIVATE -ffp-contract=off $<$<CXX_COMPILER_ID:GNU,Clang>:-Wno-psabi>)

# The window weights of the estimators against qvwndo.
qv_add_test(spectral_window_fast_tests SIMD16 LABELS quick
  SOURCES spectral/window_fast_test.cpp
  LIBS qvdsp)
target_compile_options(spectral_window_fast_tests PRIVATE -ffp-contract=off $<$<CXX_COMPILER_ID:GNU,Clang>:-Wno-psabi>)
