# The BLP and DDS texture readers and the TGA file's bytes: decoding against the fixtures' own
# pixels, the refusals, the TGA's header and pixels in one run, and prefix and bit-flip sweeps.
# They run under Wine too, on the cross-built libjpeg and libsquish.
list(APPEND TARNVEL_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/blp_texture_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tga_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blp_sweep_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dds_texture_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dds_sweep_test.cpp)
