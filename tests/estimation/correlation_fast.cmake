# Fast correlation and convolution against the straightforward order, bit for bit. The
# vector products are also called directly.
qv_add_test(correlation_fast_tests SIMD16 LABELS quick
  SOURCES estimation/correlation_fast_test.cpp
  LIBS qvdsp)
target_compile_options(correlation_fast_tests PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wno-psabi>)
