# The reference host library; host/main.cpp is the tarnvel-host program on top of it.
set(TARNVEL_HOST_SOURCES
  ${TARNVEL_ROOT}/host/reference_host.cpp
  ${TARNVEL_ROOT}/host/reference_registration.cpp
  ${TARNVEL_ROOT}/host/plugin_loader.cpp
  ${TARNVEL_ROOT}/host/dialog_reader.cpp
  ${TARNVEL_ROOT}/host/dialog_hook.cpp
  ${TARNVEL_ROOT}/host/import_run.cpp
  ${TARNVEL_ROOT}/host/outcome_json.cpp
  ${TARNVEL_ROOT}/host/cli_summary.cpp)
