# What the programs share: the Windows command line split as the user meant it, and printable
# text.
list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp)
