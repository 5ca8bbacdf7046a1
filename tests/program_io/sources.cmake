# What the programs share: the Windows command line split as the user meant it, printable text,
# and their one way to files.
list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files_test.cpp)
