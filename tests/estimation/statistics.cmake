# Statistics of a record, orthogonal-polynomial and curve fits, special functions.
qv_add_test(statistics_test LABELS quick
  SOURCES estimation/statistics_record_test.cpp
          estimation/statistics_orthpoly_test.cpp
          estimation/statistics_fits_test.cpp
          estimation/statistics_special_test.cpp
  LIBS qvdsp)
