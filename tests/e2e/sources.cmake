# The sample model end to end: its description against the committed file, and its import
# through the built tarnvel-host against the reviewed outcome (Linux: the Windows build's import
# of the sample is compared with the native one under Wine).
list(APPEND TARNVEL_TEST_SOURCES
  ${TARNVEL_ROOT}/examples/sample_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_model_test.cpp)
if(NOT WIN32)
  list(APPEND TARNVEL_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/sample_import_test.cpp)
endif()
