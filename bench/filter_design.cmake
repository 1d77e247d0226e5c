# IIR design time.
qv_add_bench(bench_filter_design filter_design.cpp)
