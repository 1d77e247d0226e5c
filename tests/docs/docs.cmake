# The reference: its one source agrees with qv.hpp and made the committed files (docs.sync),
# its examples run (docs.examples), the site builds without a warning and opens in a browser
# (docs.site). Each skips, saying why, when a tool it needs is missing.
set(qv_docs_python /usr/bin/python3)
if(NOT EXISTS ${qv_docs_python})
  set(qv_docs_python python3)
endif()
add_test(NAME docs.sync
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_python.sh ${qv_docs_python} -m pytest -q -p no:cacheprovider
          ${CMAKE_CURRENT_LIST_DIR}/test_docgen.py)
set_tests_properties(docs.sync PROPERTIES LABELS "quick;docs" TIMEOUT 120 SKIP_RETURN_CODE 77
  ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
