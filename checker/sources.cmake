# The checker: the plug-in's verdict on model files, with what an import would lose. Linked with
# the plug-in's own sources into tarnvel-check (Windows) and tarnvel-host check (Linux).
# checker/check_main.cpp is the tarnvel-check program on top of it.
set(TARNVEL_CHECKER_SOURCES
  ${TARNVEL_ROOT}/checker/counted_text.cpp
  ${TARNVEL_ROOT}/checker/convertible_textures.cpp
  ${TARNVEL_ROOT}/checker/geoset_animations.cpp
  ${TARNVEL_ROOT}/checker/hidden_geosets.cpp
  ${TARNVEL_ROOT}/checker/display_losses.cpp
  ${TARNVEL_ROOT}/checker/display_warnings.cpp
  ${TARNVEL_ROOT}/checker/import_losses.cpp
  ${TARNVEL_ROOT}/checker/import_warnings.cpp
  ${TARNVEL_ROOT}/checker/object_chunks.cpp
  ${TARNVEL_ROOT}/checker/geometry_free_contents.cpp
  ${TARNVEL_ROOT}/checker/categories.cpp
  ${TARNVEL_ROOT}/checker/summary.cpp
  ${TARNVEL_ROOT}/checker/verdict.cpp
  ${TARNVEL_ROOT}/checker/wildcards.cpp
  ${TARNVEL_ROOT}/checker/folder_notes.cpp
  ${TARNVEL_ROOT}/checker/model_files.cpp
  ${TARNVEL_ROOT}/checker/texture_to_tga.cpp
  ${TARNVEL_ROOT}/checker/tga_conversion.cpp
  ${TARNVEL_ROOT}/checker/check_command.cpp)
