# Test sources of this folder.
list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/registration_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reference_host_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/outcome_json_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/import_run_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_cli_test.cpp)
