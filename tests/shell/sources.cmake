# The import state's life is driven through the Linux stand-in's dialog; under Windows the real
# dialog's answers are checked by the Windows tests.
if(NOT WIN32)
  list(APPEND TARNVEL_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_state_test.cpp)
endif()
# The read command as the checker runs it.
list(APPEND TARNVEL_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/read_result_test.cpp)
