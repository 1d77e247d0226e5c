# The tours in the browser: the page built with emscripten and both tours walked in
# headless Chromium, compared with the native programs (skipped without the tools).
add_test(NAME web.tours
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
          $<TARGET_FILE:tour_1> $<TARGET_FILE:tour2>)
set_tests_properties(web.tours PROPERTIES LABELS "web" TIMEOUT 900 SKIP_RETURN_CODE 77)
