# TOUR_1's demonstrations: what each plots (recording kit), each screen drawn and checked
# (screen kit, PNGs in tour1_screens/), and the real program through every menu.
qv_add_test(tour1_test LABELS quick
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tour1_plots_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tour1_screens_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tour1_console_test.cpp
  LIBS qv_tour1 qv_recording_kit)
target_compile_definitions(tour1_test PRIVATE
  TOUR1_EXE="$<TARGET_FILE:tour_1>"
  TOUR1_PNG_DIR="${CMAKE_CURRENT_BINARY_DIR}/tour1_screens")
add_dependencies(tour1_test tour_1)
# The library error checks, with stand-ins of the checked routines linked in their place.
qv_add_test(tour1_errors_test LABELS quick
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tour1_errors_test.cpp
  LIBS qv_tour1 qv_recording_kit)
