# Test sources of this folder: fault injection, hostile files, the memory bound and the fuzz
# mutator's walk. Thousands of whole imports each, so native only: under Wine every dialog takes
# a real window.
if(NOT WIN32)
  list(APPEND TARNVEL_TEST_SOURCES
    ${TARNVEL_ROOT}/tests/support/robustness_fixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/import_harness.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fault_injection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hostile_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/memory_bound_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/failure_reason_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chunk_mutator_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/checker_sweep_test.cpp
    ${TARNVEL_ROOT}/fuzz/chunk_mutator.cpp)
endif()
