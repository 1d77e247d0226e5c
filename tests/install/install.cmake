# The installed package works for another project (CMake package and pkg-config).
add_test(NAME install.consumer
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/consumer_test.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
          ${PROJECT_BINARY_DIR}/install-test)
set_tests_properties(install.consumer PROPERTIES LABELS full)
