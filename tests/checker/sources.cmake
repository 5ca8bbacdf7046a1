# Test sources of this folder.
list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/import_warnings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geometry_free_contents_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/corpus_warnings_test.cpp)
