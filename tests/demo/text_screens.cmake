# The densest screens of both tours rendered by the text presenter and read back.
qv_add_test(text_screens_test LABELS quick
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_screens_test.cpp
  LIBS qv_tour1 qv_tour2 qv_screen qv_kit)
