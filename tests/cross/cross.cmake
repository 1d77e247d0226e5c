# Digests of the routines' output bits (make test-cross compares those of each target with
# the build machine's).
add_executable(output_digests cross/output_digests.cpp)
target_compile_options(output_digests PRIVATE -Wall -Wextra)
target_link_libraries(output_digests PRIVATE qvdsp)
set(QVDSP_EXPECTED_DIGESTS "" CACHE FILEPATH "Digests printed by another build's output_digests, for a test that this build's are the same")
if(QVDSP_EXPECTED_DIGESTS)
  add_test(NAME cross.OutputBitsAreThoseOfTheOtherBuild COMMAND output_digests ${QVDSP_EXPECTED_DIGESTS})
  set_tests_properties(cross.OutputBitsAreThoseOfTheOtherBuild PROPERTIES LABELS quick TIMEOUT 300)
endif()
