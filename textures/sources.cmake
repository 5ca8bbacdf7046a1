# The BLP and DDS texture readers and the TGA file's bytes, in memory, for the checker's --tga;
# linked only by the checker's programs and the tests, never by the plug-in. The reasons' expander
# is common/'s, compiled in here too: the converter links none of the plug-in's code.
set(TARNVEL_TEXTURES_SOURCES
  ${TARNVEL_ROOT}/common/reason_template.cpp
  ${TARNVEL_ROOT}/textures/texture_failure.cpp
  ${TARNVEL_ROOT}/textures/texture_image.cpp
  ${TARNVEL_ROOT}/textures/jpeg_content.c
  ${TARNVEL_ROOT}/textures/blp_texture.cpp
  ${TARNVEL_ROOT}/textures/block_content.cpp
  ${TARNVEL_ROOT}/textures/dds_header.cpp
  ${TARNVEL_ROOT}/textures/dds_texture.cpp
  ${TARNVEL_ROOT}/textures/texture_format.cpp
  ${TARNVEL_ROOT}/textures/tga_file.cpp)
