# Console dialogue, test signals, and TOUR_1's menus and option 1 end to end.
qv_add_test(demo_console_test LABELS quick
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/demo_console_test.cpp ${CMAKE_CURRENT_LIST_DIR}/demo_sqwave_test.cpp
  LIBS qv_demo)
qv_add_test(demo_tour1_run_test LABELS quick
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/demo_tour1_run_test.cpp
  LIBS qv_tour1)
target_compile_definitions(demo_tour1_run_test PRIVATE TOUR1_EXE="$<TARGET_FILE:tour_1>")
add_dependencies(demo_tour1_run_test tour_1)
