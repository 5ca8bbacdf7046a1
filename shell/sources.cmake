set(TARNVEL_SHELL_SOURCES
  ${TARNVEL_ROOT}/shell/plugin_entry.cpp
  ${TARNVEL_ROOT}/shell/import_state.cpp
  ${TARNVEL_ROOT}/shell/model_file.cpp)
# The read command as a program that links the plug-in's sources in runs it (the checker); never
# part of the plug-in itself.
set(TARNVEL_SHELL_PROGRAM_SOURCES
  ${TARNVEL_ROOT}/shell/read_result.cpp)
