# Tests that need Windows' own user32, version API and resources: run under Wine.
list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/windows_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real_dialog_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shipped_dll_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_open_test.cpp)
