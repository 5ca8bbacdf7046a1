set(TARNVEL_DIALOG_SOURCES
  ${TARNVEL_ROOT}/dialog/import_dialog.cpp)
