# The reference host library; reference_host/main.cpp is the tarnvel-host program on top of it.
set(TARNVEL_HOST_SOURCES
  ${TARNVEL_ROOT}/reference_host/reference_host.cpp
  ${TARNVEL_ROOT}/reference_host/reference_registration.cpp
  ${TARNVEL_ROOT}/reference_host/plugin_loader.cpp
  ${TARNVEL_ROOT}/reference_host/dialog_reader.cpp
  ${TARNVEL_ROOT}/reference_host/dialog_hook.cpp
  ${TARNVEL_ROOT}/reference_host/import_run.cpp
  ${TARNVEL_ROOT}/reference_host/outcome_json.cpp
  ${TARNVEL_ROOT}/reference_host/cli_summary.cpp
  ${TARNVEL_ROOT}/reference_host/whole_file.cpp)
