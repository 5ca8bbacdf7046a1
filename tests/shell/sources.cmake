list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/byte_cursor_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parse_model_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/import_state_test.cpp)
