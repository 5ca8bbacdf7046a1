set(TARNVEL_DIALOG_SOURCES
  ${TARNVEL_ROOT}/dialog/import_dialog.cpp)
# Windows loads template 100 from tarnvel.rc; the stand-in is given the same template as data.
if(NOT WIN32)
  list(APPEND TARNVEL_DIALOG_SOURCES ${TARNVEL_ROOT}/dialog/import_dialog_template.cpp)
endif()
