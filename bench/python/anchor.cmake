# The C++ anchor of the Python benchmarks (bench/python/bench_python.py runs it).
add_executable(python_anchor_bench ${CMAKE_CURRENT_LIST_DIR}/anchor_bench.cpp)
target_link_libraries(python_anchor_bench PRIVATE qvdsp benchmark::benchmark)
