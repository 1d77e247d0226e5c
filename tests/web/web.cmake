# The tours in the browser: the page built with emscripten and both tours walked in
# headless Chromium, compared with the native programs (skipped without the tools).
# The page does not depend on how the native programs are built, so every build tree
# shares one web build, the one make web makes.
set(QVDSP_WEB_BUILD ${PROJECT_SOURCE_DIR}/build-web CACHE PATH "Where the web test builds the page")
add_test(NAME web.tours
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh ${PROJECT_SOURCE_DIR} ${QVDSP_WEB_BUILD}
          ${CMAKE_CURRENT_BINARY_DIR}/web_test $<TARGET_FILE:tour_1> $<TARGET_FILE:tour2>)
set_tests_properties(web.tours PROPERTIES LABELS "web" TIMEOUT 900 SKIP_RETURN_CODE 77)
