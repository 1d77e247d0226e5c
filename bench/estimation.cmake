# Fast correlation, convolution and interpolation; Levinson and NLMS for scale.
qv_add_bench(bench_estimation estimation.cpp)
