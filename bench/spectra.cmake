# Spectrum estimators against an FFTW-based Welch loop doing the same work, measured in
# the same binary when pkg-config finds FFTW 3 (single precision).
qv_add_bench(bench_spectra spectra_bench.cpp)
# The anchor loop is built -O3, as a user of FFTW would build it.
target_compile_options(bench_spectra PRIVATE -O3)
if(TARGET PkgConfig::FFTW3F)
  target_link_libraries(bench_spectra PRIVATE PkgConfig::FFTW3F)
  target_compile_definitions(bench_spectra PRIVATE QV_BENCH_FFTW3F)
endif()
