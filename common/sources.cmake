set(TARNVEL_COMMON_SOURCES
  ${TARNVEL_ROOT}/common/failure.cpp
  ${TARNVEL_ROOT}/common/reason_template.cpp
  ${TARNVEL_ROOT}/common/path_parts.cpp)
