# Fast correlation, convolution and interpolation; Levinson and NLMS for scale. When
# pkg-config finds FFTW 3 (single precision), a correlation through FFTW is measured in the
# same binary as the anchor of qvcorr.
qv_add_bench(bench_estimation estimation.cpp)
if(TARGET PkgConfig::FFTW3F)
  target_link_libraries(bench_estimation PRIVATE PkgConfig::FFTW3F)
  target_compile_definitions(bench_estimation PRIVATE QV_BENCH_FFTW3F)
endif()
