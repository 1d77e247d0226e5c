# Transforms and spectra; FFTW 3 (single and double precision) measured in the same
# binary when pkg-config finds it, so that one run prints the qv/FFTW ratios.
qv_add_bench(spectral_bench spectral_bench.cpp)
if(TARGET PkgConfig::FFTW3F)
  target_link_libraries(spectral_bench PRIVATE PkgConfig::FFTW3F)
  target_compile_definitions(spectral_bench PRIVATE QV_BENCH_FFTW3F)
endif()
if(TARGET PkgConfig::FFTW3)
  target_link_libraries(spectral_bench PRIVATE PkgConfig::FFTW3)
  target_compile_definitions(spectral_bench PRIVATE QV_BENCH_FFTW3)
endif()
