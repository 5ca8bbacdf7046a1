set(TARNVEL_DIALOG_SOURCES
  ${TARNVEL_ROOT}/dialog/import_dialog.cpp)
# Windows loads dialog template 100 from the DLL's resources (dialog/tarnvel.rc); on Linux the
# plug-in hands the stand-in the same template as data, from its own module.
if(NOT WIN32)
  list(APPEND TARNVEL_DIALOG_SOURCES ${TARNVEL_ROOT}/dialog/import_dialog_template.cpp)
endif()
