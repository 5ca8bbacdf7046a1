# Test sources of this folder.
list(APPEND TARNVEL_TEST_SOURCES)
