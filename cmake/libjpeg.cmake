# libjpeg-turbo, for the BLP texture reader and the BLP writer: natively Debian's package; for
# 32-bit Windows built here, statically and once per build tree, from Debian's source package of
# the same version (scripts/install-deps.sh fetches it into TARNVEL_LIBJPEG_SOURCE_DIR), so that
# both builds decode alike. TARNVEL_JPEG_LIBRARY names the target to link.
if(NOT WIN32)
  find_package(JPEG REQUIRED)
  set(TARNVEL_JPEG_LIBRARY JPEG::JPEG)
  return()
endif()

set(TARNVEL_LIBJPEG_SOURCE_DIR /usr/src/tarnvel-libjpeg-turbo CACHE PATH
    "libjpeg-turbo's sources, from Debian's source package")
if(NOT EXISTS ${TARNVEL_LIBJPEG_SOURCE_DIR}/CMakeLists.txt
   OR NOT EXISTS ${TARNVEL_LIBJPEG_SOURCE_DIR}/DEBIAN_VERSION)
  message(FATAL_ERROR "libjpeg-turbo's sources are missing at ${TARNVEL_LIBJPEG_SOURCE_DIR}: "
                      "scripts/install-deps.sh fetches them")
endif()
file(STRINGS ${TARNVEL_LIBJPEG_SOURCE_DIR}/DEBIAN_VERSION TARNVEL_LIBJPEG_VERSION LIMIT_COUNT 1)

include(ExternalProject)
set(TARNVEL_LIBJPEG_BUILD_DIR ${CMAKE_BINARY_DIR}/libjpeg-turbo)
set(TARNVEL_LIBJPEG_FILE ${TARNVEL_LIBJPEG_BUILD_DIR}/libjpeg.a)
# The same library wherever it is built: a release build has no debug information and libjpeg
# names no source file, so neither folder is in it (scripts/check-reproducible.sh compares two);
# a fixed build string instead of the day's date (libjpeg-turbo's default); archives without
# dates (D).
ExternalProject_Add(tarnvel_libjpeg_build
  SOURCE_DIR ${TARNVEL_LIBJPEG_SOURCE_DIR}
  PREFIX ${CMAKE_BINARY_DIR}/libjpeg-turbo-steps
  BINARY_DIR ${TARNVEL_LIBJPEG_BUILD_DIR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    # Nothing is installed; a prefix of this system keeps its package files content.
    -DCMAKE_INSTALL_PREFIX=${TARNVEL_LIBJPEG_BUILD_DIR}/unused
    -DCMAKE_C_ARCHIVE_CREATE=<CMAKE_AR>\ qcD\ <TARGET>\ <LINK_FLAGS>\ <OBJECTS>
    -DCMAKE_C_ARCHIVE_FINISH=<CMAKE_RANLIB>\ -D\ <TARGET>
    -DBUILD=debian-${TARNVEL_LIBJPEG_VERSION}
    -DENABLE_SHARED=OFF
    -DENABLE_STATIC=ON
    -DWITH_TURBOJPEG=OFF
    -DWITH_JAVA=OFF
    # The C code paths: bit for bit the same output as the SIMD ones, and no assembler needed.
    -DWITH_SIMD=OFF
  # $(MAKE): the parent build's jobs share their slots with this one.
  BUILD_COMMAND $(MAKE) jpeg-static
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${TARNVEL_LIBJPEG_FILE})
# jconfig.h is written into the build folder.
file(MAKE_DIRECTORY ${TARNVEL_LIBJPEG_BUILD_DIR})
add_library(tarnvel_libjpeg STATIC IMPORTED)
set_target_properties(tarnvel_libjpeg PROPERTIES
  IMPORTED_LOCATION ${TARNVEL_LIBJPEG_FILE}
  INTERFACE_INCLUDE_DIRECTORIES "${TARNVEL_LIBJPEG_SOURCE_DIR};${TARNVEL_LIBJPEG_BUILD_DIR}")
add_dependencies(tarnvel_libjpeg tarnvel_libjpeg_build)
set(TARNVEL_JPEG_LIBRARY tarnvel_libjpeg)
