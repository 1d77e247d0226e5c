# Windows and spectra: data windows, power and cross-power spectra, 64-bit twins.
qv_add_test(spectral_window_tests LABELS quick
  SOURCES spectral/window_test.cpp
  LIBS qvdsp)
qv_add_test(spectral_spectrum_tests LABELS quick
  SOURCES spectral/power_test.cpp spectral/cross_test.cpp
  LIBS qvdsp)
