# Test-side helpers shared by every test folder. The robustness fixtures, from which the fuzz
# target's seeds are made too, are listed with the robustness tests (native only).
list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mdx_writer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dds_fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lookup_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/working_directory.cpp)
# Child processes with limits: the host's own tests, which are native only.
if(NOT WIN32)
  list(APPEND TARNVEL_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/child_process.cpp)
endif()
