# Filtering throughput (direct form, cascade) and FIR design time.
qv_add_bench(bench_filters filters.cpp)
