# The checker: its verdicts, their words and counts, its warnings and what a file without geometry
# holds, the check command on files in a temporary folder (under Windows too, for names outside
# ASCII and the code page), one BLP or DDS file to one TGA file, and --tga on the lookup tree with
# real BLP textures and on a newer model's tree of DDS textures.
list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/verdict_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check_command_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/import_warnings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_warnings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geometry_free_contents_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/corpus_warnings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tga_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_to_tga_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tga_conversion_test.cpp)
