# FIR design (needs the window routines) and the filtering structures, as two suites so that
# each names its own area when it fails; the fast paths of the filters against the
# straightforward order in a third.
qv_add_test(filtering_fir_test LABELS quick SOURCES filters/filtering_fir_test.cpp LIBS qvdsp)
qv_add_test(filtering_filters_test LABELS quick
  SOURCES filters/filtering_direct_test.cpp filters/filtering_lattice_test.cpp LIBS qvdsp)
qv_add_test(filtering_fast_test SIMD16 LABELS quick SOURCES filters/filtering_fast_test.cpp LIBS qvdsp)
# The test calls the numerator kernels, which pass 32-byte vectors between inline functions.
target_compile_options(filtering_fast_test PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wno-psabi>)
