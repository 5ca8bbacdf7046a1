# The sample model end to end: its description against the committed file, and its import
# through the built tarnvel-host against the reviewed outcome.
list(APPEND TARNVEL_TEST_SOURCES
  ${TARNVEL_ROOT}/examples/sample_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_model_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_import_test.cpp)
