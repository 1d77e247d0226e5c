# Statistics, orthogonal-polynomial fit, special functions.
qv_add_bench(statistics_bench statistics.cpp)
