# The checker: the plug-in's verdict on model files, with what an import would lose. Linked with
# the plug-in's own sources into tarnvel-check (Windows) and tarnvel-host check (Linux).
set(TARNVEL_CHECKER_SOURCES
  ${TARNVEL_ROOT}/checker/counted_text.cpp
  ${TARNVEL_ROOT}/checker/import_losses.cpp
  ${TARNVEL_ROOT}/checker/import_warnings.cpp
  ${TARNVEL_ROOT}/checker/object_chunks.cpp
  ${TARNVEL_ROOT}/checker/geometry_free_contents.cpp)
