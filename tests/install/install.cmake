# The installed package works for another project (CMake package and pkg-config), installed
# from a tree of its own right after building only tour_1, as make tour1 leaves it.
add_test(NAME install.consumer
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/consumer_test.sh ${PROJECT_SOURCE_DIR}
          ${PROJECT_BINARY_DIR}/install-test ${CMAKE_CXX_COMPILER} 4)
set_tests_properties(install.consumer PROPERTIES LABELS full TIMEOUT 900)
