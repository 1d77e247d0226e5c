# Correlation, convolution, interpolation, least squares, Levinson/Durbin, NLMS.
qv_add_test(correlation_tests LABELS quick
  SOURCES estimation/correlation_corr.cpp
          estimation/correlation_interp.cpp
          estimation/correlation_lsq.cpp
          estimation/correlation_levs.cpp
          estimation/correlation_nlms.cpp
  LIBS qvdsp)
