# libsquish, for the DDS texture reader's BC1 to BC3 blocks and the DDS writer: natively Debian's
# package; for 32-bit Windows built here, statically, without OpenMP and once per build tree, from
# Debian's source package of the same version (scripts/install-deps.sh fetches it into
# TARNVEL_SQUISH_SOURCE_DIR), so that both builds decode alike. TARNVEL_SQUISH_LIBRARY names the
# target to link.
if(NOT WIN32)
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

set(TARNVEL_SQUISH_SOURCE_DIR /usr/src/tarnvel-libsquish CACHE PATH
    "libsquish's sources, from Debian's source package")
if(NOT EXISTS ${TARNVEL_SQUISH_SOURCE_DIR}/CMakeLists.txt
   OR NOT EXISTS ${TARNVEL_SQUISH_SOURCE_DIR}/DEBIAN_VERSION)
  message(FATAL_ERROR "libsquish's sources are missing at ${TARNVEL_SQUISH_SOURCE_DIR}: "
                      "scripts/install-deps.sh fetches them")
endif()

include(ExternalProject)
set(TARNVEL_SQUISH_BUILD_DIR ${CMAKE_BINARY_DIR}/libsquish)
set(TARNVEL_SQUISH_FILE ${TARNVEL_SQUISH_BUILD_DIR}/libsquish.a)
# The same library wherever it is built: a release build has no debug information, archives
# without dates (D). No OpenMP: the programs link no threads library for it, and a block decodes
# alone. SSE2 arithmetic without contraction, as this project's own 32-bit code computes, so that
# the encoder the tests' fixtures use fits blocks as the native build's does.
ExternalProject_Add(tarnvel_libsquish_build
  SOURCE_DIR ${TARNVEL_SQUISH_SOURCE_DIR}
  PREFIX ${CMAKE_BINARY_DIR}/libsquish-steps
  BINARY_DIR ${TARNVEL_SQUISH_BUILD_DIR}
  CMAKE_ARGS
    # Its CMakeLists.txt asks for CMake 2.8.3, which CMake warns of at every configure.
    -Wno-deprecated
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=-msse2 -mfpmath=sse -ffp-contract=off"
    -DCMAKE_INSTALL_PREFIX=${TARNVEL_SQUISH_BUILD_DIR}/unused
    -DCMAKE_CXX_ARCHIVE_CREATE=<CMAKE_AR>\ qcD\ <TARGET>\ <LINK_FLAGS>\ <OBJECTS>
    -DCMAKE_CXX_ARCHIVE_FINISH=<CMAKE_RANLIB>\ -D\ <TARGET>
    -DBUILD_SHARED_LIBS=OFF
    -DBUILD_SQUISH_WITH_OPENMP=OFF
    -DBUILD_SQUISH_WITH_SSE2=OFF
    -DBUILD_SQUISH_EXTRA=OFF
  # $(MAKE): the parent build's jobs share their slots with this one.
  BUILD_COMMAND $(MAKE) squish
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${TARNVEL_SQUISH_FILE})
add_library(tarnvel_libsquish STATIC IMPORTED)
set_target_properties(tarnvel_libsquish PROPERTIES
  IMPORTED_LOCATION ${TARNVEL_SQUISH_FILE}
  INTERFACE_INCLUDE_DIRECTORIES ${TARNVEL_SQUISH_SOURCE_DIR})
add_dependencies(tarnvel_libsquish tarnvel_libsquish_build)
set(TARNVEL_SQUISH_LIBRARY tarnvel_libsquish)
