set(TARNVEL_SHELL_SOURCES
  ${TARNVEL_ROOT}/shell/plugin_entry.cpp
  ${TARNVEL_ROOT}/shell/import_state.cpp
  ${TARNVEL_ROOT}/shell/model_file.cpp)
