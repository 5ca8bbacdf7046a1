# libsquish, for the DDS texture reader's BC1 to BC3 blocks and the DDS writer: natively Debian's
# package; for 32-bit Windows, and instrumented for the fuzz targets, built here from Debian's
# source package of the same version (cmake/debian_source_library.cmake, as libjpeg-turbo is),
# statically and without OpenMP, so that every build decodes alike. TARNVEL_SQUISH_LIBRARY names
# the target to link.
if(NOT WIN32 AND NOT TARNVEL_BUILD_FUZZ)
  find_path(TARNVEL_SQUISH_INCLUDE_DIR squish.h)
  find_library(TARNVEL_SQUISH_FILE squish)
  if(NOT TARNVEL_SQUISH_INCLUDE_DIR OR NOT TARNVEL_SQUISH_FILE)
    message(FATAL_ERROR "libsquish is missing: install Debian's libsquish-dev "
                        "(scripts/install-deps.sh does)")
  endif()
  add_library(tarnvel_libsquish UNKNOWN IMPORTED)
  set_target_properties(tarnvel_libsquish PROPERTIES
    IMPORTED_LOCATION ${TARNVEL_SQUISH_FILE}
    INTERFACE_INCLUDE_DIRECTORIES ${TARNVEL_SQUISH_INCLUDE_DIR})
  set(TARNVEL_SQUISH_LIBRARY tarnvel_libsquish)
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/debian_source_library.cmake)
set(TARNVEL_SQUISH_SOURCE_DIR /usr/src/tarnvel-libsquish CACHE PATH
    "libsquish's sources, from Debian's source package")
tarnvel_debian_source_version(TARNVEL_SQUISH_VERSION ${TARNVEL_SQUISH_SOURCE_DIR})
set(squish_options
  # Its CMakeLists.txt asks for CMake 2.8.3, which CMake warns of at every configure.
  -Wno-deprecated
  -DBUILD_SHARED_LIBS=OFF
  # No OpenMP: the programs link no threads library for it, and a block decodes alone.
  -DBUILD_SQUISH_WITH_OPENMP=OFF
  -DBUILD_SQUISH_WITH_SSE2=OFF
  -DBUILD_SQUISH_EXTRA=OFF)
if(WIN32)
  # SSE2 arithmetic without contraction, as this project's own 32-bit code computes, so that the
  # encoder the tests' fixtures use fits blocks as the native build's does.
  list(APPEND squish_options "-DCMAKE_CXX_FLAGS=-msse2 -mfpmath=sse -ffp-contract=off")
endif()
tarnvel_debian_source_library(tarnvel_libsquish
  SOURCE_DIR ${TARNVEL_SQUISH_SOURCE_DIR}
  BUILD_TARGET squish
  LIBRARY libsquish.a
  CMAKE_ARGS ${squish_options})
set(TARNVEL_SQUISH_LIBRARY tarnvel_libsquish)
