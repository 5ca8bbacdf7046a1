# The BLP texture reader and the TGA file's bytes, in memory, for the checker's --tga; linked
# only by the checker's programs and the tests, never by the plug-in.
set(TARNVEL_TEXTURES_SOURCES
  ${TARNVEL_ROOT}/textures/texture_failure.cpp
  ${TARNVEL_ROOT}/textures/jpeg_content.c
  ${TARNVEL_ROOT}/textures/blp_texture.cpp
  ${TARNVEL_ROOT}/textures/tga_file.cpp)
