# TOUR2: what each demonstration plots (recording kit), each screen drawn and measured
# (screen kit, PNGs in tour2_screens/), and the real program through every menu.
qv_add_test(tour2_test LABELS quick
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tour2_plots_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tour2_screens_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tour2_console_test.cpp
  LIBS qv_tour2 qv_recording_kit)
target_compile_definitions(tour2_test PRIVATE
  TOUR2_EXE="$<TARGET_FILE:tour2>"
  TOUR2_PNG_DIR="${CMAKE_CURRENT_BINARY_DIR}/tour2_screens")
add_dependencies(tour2_test tour2)
# The library error checks, with stand-ins of the checked routines linked in their place.
qv_add_test(tour2_errors_test LABELS quick
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tour2_errors_test.cpp
  LIBS qv_tour2 qv_recording_kit)
