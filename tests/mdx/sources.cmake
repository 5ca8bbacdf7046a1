# Test sources of this folder.
list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/byte_cursor_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parse_model_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/header_chunks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material_chunks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geoset_chunks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_chunks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vertex_influences_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/newer_layouts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/whole_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/size_wrap_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/corpus_test.cpp)
