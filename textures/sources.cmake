# The BLP and DDS texture readers and the TGA writer that the checker's --tga uses; linked only by
# the checker's programs and the tests, never by the plug-in.
set(TARNVEL_TEXTURES_SOURCES
  ${TARNVEL_ROOT}/textures/texture_failure.cpp
  ${TARNVEL_ROOT}/textures/texture_image.cpp
  ${TARNVEL_ROOT}/textures/jpeg_content.c
  ${TARNVEL_ROOT}/textures/blp_texture.cpp
  ${TARNVEL_ROOT}/textures/block_content.cpp
  ${TARNVEL_ROOT}/textures/dds_header.cpp
  ${TARNVEL_ROOT}/textures/dds_texture.cpp
  ${TARNVEL_ROOT}/textures/texture_files.cpp
  ${TARNVEL_ROOT}/textures/blp_file.cpp
  ${TARNVEL_ROOT}/textures/tga_file.cpp)
