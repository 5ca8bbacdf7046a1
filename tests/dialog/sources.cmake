# The dialog is driven through the Linux stand-in; under Windows the real dialog is checked by the
# Windows host's tests instead.
if(NOT WIN32)
  list(APPEND TARNVEL_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/import_dialog_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/standin_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resource_script_test.cpp)
endif()
