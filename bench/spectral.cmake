# Transforms and spectra; FFTW 3 (single and double precision) and KissFFT (single
# precision) measured in the same binary when they are found, so that one run prints the
# qv/FFTW and qv/KissFFT ratios.
qv_add_bench(spectral_bench spectral_bench.cpp)
if(TARGET PkgConfig::FFTW3F)
  target_link_libraries(spectral_bench PRIVATE PkgConfig::FFTW3F)
  target_compile_definitions(spectral_bench PRIVATE QV_BENCH_FFTW3F)
endif()
if(TARGET PkgConfig::FFTW3)
  target_link_libraries(spectral_bench PRIVATE PkgConfig::FFTW3)
  target_compile_definitions(spectral_bench PRIVATE QV_BENCH_FFTW3)
endif()

# KissFFT: its pkg-config module (Debian: kissfft-float), else its header and library.
if(PkgConfig_FOUND)
  pkg_check_modules(KISSFFT QUIET IMPORTED_TARGET kissfft-float)
endif()
if(TARGET PkgConfig::KISSFFT)
  target_link_libraries(spectral_bench PRIVATE PkgConfig::KISSFFT)
  target_compile_definitions(spectral_bench PRIVATE QV_BENCH_KISSFFT)
else()
  find_path(KISSFFT_INCLUDE_DIR kiss_fft.h PATH_SUFFIXES kissfft)
  find_library(KISSFFT_LIBRARY NAMES kissfft-float kissfft)
  if(KISSFFT_INCLUDE_DIR AND KISSFFT_LIBRARY)
    target_include_directories(spectral_bench PRIVATE ${KISSFFT_INCLUDE_DIR})
    target_link_libraries(spectral_bench PRIVATE ${KISSFFT_LIBRARY})
    target_compile_definitions(spectral_bench PRIVATE QV_BENCH_KISSFFT kiss_fft_scalar=float)
  endif()
endif()
