# libjpeg-turbo, for the BLP texture reader and the BLP writer: natively Debian's package; for
# 32-bit Windows, and instrumented for the fuzz targets, built here from Debian's source package
# of the same version (cmake/debian_source_library.cmake), so that every build decodes alike.
# TARNVEL_JPEG_LIBRARY names the target to link.
if(NOT WIN32 AND NOT TARNVEL_BUILD_FUZZ)
  find_package(JPEG REQUIRED)
  set(TARNVEL_JPEG_LIBRARY JPEG::JPEG)
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/debian_source_library.cmake)
set(TARNVEL_LIBJPEG_SOURCE_DIR /usr/src/tarnvel-libjpeg-turbo CACHE PATH
    "libjpeg-turbo's sources, from Debian's source package")
tarnvel_debian_source_version(TARNVEL_LIBJPEG_VERSION ${TARNVEL_LIBJPEG_SOURCE_DIR})
tarnvel_debian_source_library(tarnvel_libjpeg
  SOURCE_DIR ${TARNVEL_LIBJPEG_SOURCE_DIR}
  BUILD_TARGET jpeg-static
  LIBRARY libjpeg.a
  CMAKE_ARGS
    # A fixed build string instead of the day's date (libjpeg-turbo's default).
    -DBUILD=debian-${TARNVEL_LIBJPEG_VERSION}
    -DENABLE_SHARED=OFF
    -DENABLE_STATIC=ON
    -DWITH_TURBOJPEG=OFF
    -DWITH_JAVA=OFF
    # The C code paths: bit for bit the same output as the SIMD ones, no assembler needed, and
    # code the fuzzer's instrumentation reaches.
    -DWITH_SIMD=OFF)
set(TARNVEL_JPEG_LIBRARY tarnvel_libjpeg)
