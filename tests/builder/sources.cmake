# Test sources of this folder.
list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/builder_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transform_math_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_materials_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_lookup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_mesh_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uv_set_choice_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_skeleton_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fix_orientation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/build_host_model_test.cpp)
