# The plot screen: framebuffer, fonts, presenters.
qv_add_test(screen_framebuffer_test LABELS quick
  SOURCES screen/framebuffer_test.cpp
  LIBS qv_screen)
qv_add_test(screen_presenter_test LABELS quick
  SOURCES screen/presenter_test.cpp
  LIBS qv_screen)
target_compile_definitions(screen_presenter_test PRIVATE
  QVDSP_SCREEN_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/screen/golden")
if(PNG_FOUND)
  # The tests decode PNG files with libpng itself, independently of the writer.
  target_link_libraries(screen_presenter_test PRIVATE PNG::PNG)
  target_compile_definitions(screen_presenter_test PRIVATE QVDSP_TEST_HAVE_PNG=1)
endif()

# A small program around one plot screen, run by the tests that need a terminal
# (a pseudo-terminal, tmux, xterm) or a display (Xvfb).
add_executable(screen_present_driver screen/present_driver.cpp)
target_include_directories(screen_present_driver PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_compile_options(screen_present_driver PRIVATE -Wall -Wextra)
target_link_libraries(screen_present_driver PRIVATE qv_screen)

# The terminal presenters, on pseudo-terminals (and in tmux when it is installed).
qv_add_test(screen_terminal_test LABELS quick waits
  SOURCES screen/terminal_test.cpp
  LIBS qv_screen util)
target_compile_definitions(screen_terminal_test PRIVATE
  QVDSP_SCREEN_DRIVER="$<TARGET_FILE:screen_present_driver>")
add_dependencies(screen_terminal_test screen_present_driver)
if(PNG_FOUND)
  target_link_libraries(screen_terminal_test PRIVATE PNG::PNG)
  target_compile_definitions(screen_terminal_test PRIVATE QVDSP_TEST_HAVE_PNG=1)
endif()

# The window and a real sixel terminal on an X display of their own (Xvfb); the
# tests skip themselves where Xvfb, xdotool, ImageMagick or xterm are missing.
find_package(X11 QUIET)
# Their X servers and windows are timed, so they run one at a time.
qv_add_test(screen_display_test LABELS quick waits LOCK x_display
  SOURCES screen/display_test.cpp
  LIBS qv_screen util)
target_compile_definitions(screen_display_test PRIVATE
  QVDSP_SCREEN_DRIVER="$<TARGET_FILE:screen_present_driver>")
add_dependencies(screen_display_test screen_present_driver)
if(PNG_FOUND)
  target_link_libraries(screen_display_test PRIVATE PNG::PNG)
  target_compile_definitions(screen_display_test PRIVATE QVDSP_TEST_HAVE_PNG=1)
endif()
if(X11_FOUND)
  target_link_libraries(screen_display_test PRIVATE X11::X11)
  target_compile_definitions(screen_display_test PRIVATE QVDSP_TEST_HAVE_X11=1)
endif()

# The same presenters around the real TOUR_1 (option 1), where the program is built.
if(TARGET tour_1)
  foreach(t screen_terminal_test screen_display_test)
    target_compile_definitions(${t} PRIVATE QVDSP_TOUR1_EXE="$<TARGET_FILE:tour_1>")
    add_dependencies(${t} tour_1)
  endforeach()
endif()

# The text presenter's rendering, read back through a small terminal model.
qv_add_test(screen_text_render_test LABELS quick
  SOURCES screen/text_render_test.cpp
  LIBS qv_screen)

# The text screens of the real programs in tmux, where both are built.
if(TARGET tour_1 AND TARGET tour2)
  qv_add_test(screen_text_tour_test LABELS full waits
    SOURCES screen/text_tour_test.cpp
    LIBS qv_screen)
  target_compile_definitions(screen_text_tour_test PRIVATE
    QVDSP_TOUR1_EXE="$<TARGET_FILE:tour_1>" QVDSP_TOUR2_EXE="$<TARGET_FILE:tour2>")
  add_dependencies(screen_text_tour_test tour_1 tour2)
endif()
