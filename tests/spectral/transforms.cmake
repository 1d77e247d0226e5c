# Transforms: the FFT family, direct DFTs, chirp z-transform.
qv_add_test(spectral_fft_tests LABELS quick
  SOURCES spectral/fft_test.cpp
  LIBS qvdsp)
qv_add_test(spectral_dft_tests LABELS quick
  SOURCES spectral/dft_test.cpp spectral/chirp_test.cpp
  LIBS qvdsp)
# Accuracy sweeps against long double: every power of two up to 2^16 for the FFT family,
# M+1 up to 4096 for the chirp z-transform.
qv_add_test(spectral_accuracy_tests LABELS full
  SOURCES spectral/fft_accuracy_test.cpp spectral/chirp_accuracy_test.cpp
  LIBS qvdsp)
# The fast FFT kernels against the straightforward order and the sine/cosine kernel
# against long double. The test calls the internal kernels, so it sees dsp/.
qv_add_test(spectral_fft_fast_tests SIMD16 LABELS quick
  SOURCES spectral/fft_fast_test.cpp
  LIBS qvdsp)
target_include_directories(spectral_fft_fast_tests PRIVATE ${PROJECT_SOURCE_DIR}/dsp)
target_compile_options(spectral_fft_fast_tests PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wno-psabi>)

# Stack depth of one call of each routine on the fast transforms, by a painted thread stack.
qv_add_test(spectral_stack_tests SIMD16 LABELS quick
  SOURCES spectral/stack_test.cpp
  LIBS qvdsp)
