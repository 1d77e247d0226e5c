# The reference made from docs/reference: the committed files agree with the entries and the
# entries with qv.hpp (docs.sync); the C++ examples of the pages and guides compile and
# print what the pages say (docs.cpp_examples, docs.guides_cpp); the Python docstrings'
# examples run, their calls are the bindings' and the stubs pass mypy (docs.python); the site
# builds with every warning an error, its examples run, and it works in headless Chromium
# (docs.site). A test skips, saying why, when a tool it needs is missing.
set(qv_docs_python /usr/bin/python3)
if(NOT EXISTS ${qv_docs_python})
  set(qv_docs_python python3)
endif()
set(qv_docs_run ${CMAKE_CURRENT_LIST_DIR}/run_python.sh ${qv_docs_python})
add_test(NAME docs.sync
  COMMAND ${qv_docs_run} -m pytest -q -p no:cacheprovider ${CMAKE_CURRENT_LIST_DIR}/test_docgen.py)
set_tests_properties(docs.sync PROPERTIES LABELS "quick;docs" TIMEOUT 120 SKIP_RETURN_CODE 77
  ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)

# The guides' programs, compiled as a user would.
foreach(guide first tutorial)
  add_executable(qv_docs_${guide} ${PROJECT_SOURCE_DIR}/docs/examples/${guide}.cpp)
  target_compile_options(qv_docs_${guide} PRIVATE -Wall -Wextra)
  target_link_libraries(qv_docs_${guide} PRIVATE qvdsp)
  add_test(NAME docs.guides_cpp.${guide} COMMAND qv_docs_${guide})
  set_tests_properties(docs.guides_cpp.${guide} PROPERTIES LABELS "quick;docs" TIMEOUT 60)
endforeach()

# The routine pages' C++ examples: one program made from the entries at build time (only
# when a Python with tomllib is there: the library itself never needs Python).
execute_process(COMMAND ${qv_docs_python} -c "import tomllib" RESULT_VARIABLE qv_docs_no_tomllib
                OUTPUT_QUIET ERROR_QUIET)
if(NOT qv_docs_no_tomllib)
  set(qv_docs_ex ${CMAKE_CURRENT_BINARY_DIR}/docs_examples)
  file(GLOB qv_docs_entries CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/reference/*.toml)
  add_custom_command(OUTPUT ${qv_docs_ex}/examples.cpp ${qv_docs_ex}/examples.expected
    COMMAND ${qv_docs_python} ${PROJECT_SOURCE_DIR}/tools/docgen.py --cpp-examples ${qv_docs_ex}
    DEPENDS ${qv_docs_entries} ${PROJECT_SOURCE_DIR}/tools/docgen.py ${PROJECT_SOURCE_DIR}/tools/docgen_entries.py ${PROJECT_SOURCE_DIR}/dsp/include/qvdsp/qv.hpp
    COMMENT "C++ examples of the reference pages")
  add_executable(qv_docs_examples ${qv_docs_ex}/examples.cpp)
  target_compile_options(qv_docs_examples PRIVATE -Wall -Wextra)
  target_link_libraries(qv_docs_examples PRIVATE qvdsp)
  add_test(NAME docs.cpp_examples
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/compare_output.sh $<TARGET_FILE:qv_docs_examples> ${qv_docs_ex}/examples.expected)
  set_tests_properties(docs.cpp_examples PROPERTIES LABELS "quick;docs" TIMEOUT 60)
else()
  message(STATUS "${qv_docs_python} lacks tomllib (Python 3.11+): the reference's C++ examples are not built")
endif()

# The Python module is configured after the tests; its folder is known beforehand. Under the
# sanitizers the module needs their runtime preloaded into the interpreter: what these tests
# check does not change with the build, so the Release build runs them.
if(QVDSP_BUILD_PYTHON AND NOT QVDSP_SANITIZE)
  add_test(NAME docs.python
    COMMAND ${qv_docs_run} -m pytest -q -p no:cacheprovider ${CMAKE_CURRENT_LIST_DIR}/test_python_docs.py)
  set_tests_properties(docs.python PROPERTIES LABELS "quick;docs" TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "PYTHONPATH=${PROJECT_BINARY_DIR}/python/module;PYTHONDONTWRITEBYTECODE=1")
  add_test(NAME docs.site
    COMMAND ${qv_docs_run} ${CMAKE_CURRENT_LIST_DIR}/site_check.py ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/docs_site)
  set_tests_properties(docs.site PROPERTIES LABELS "docs" TIMEOUT 600 SKIP_RETURN_CODE 77
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
endif()
