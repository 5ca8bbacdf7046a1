list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/path_parts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure_test.cpp)
