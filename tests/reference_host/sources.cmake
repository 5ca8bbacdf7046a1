list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/registration_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reference_host_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/outcome_json_test.cpp)
# These drive the Linux stand-in, or start the Linux tarnvel-host from a shell command; under
# Windows the real dialog and the DLL's imports are checked by the Windows tests instead.
if(NOT WIN32)
  list(APPEND TARNVEL_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/import_run_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_out_of_memory_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_cli_test.cpp)
endif()
