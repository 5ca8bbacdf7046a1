# A static library built here from Debian's source package of the version installed natively
# (scripts/install-deps.sh fetches it into a folder of /usr/src, with its version in
# DEBIAN_VERSION), once per build tree, where Debian's own build does not fit:
#   - for 32-bit Windows, with this build's toolchain: Debian ships the library only for Linux;
#   - for the fuzz targets (TARNVEL_BUILD_FUZZ), with the fuzzer's coverage instrumentation and
#     the sanitizers, so that a target sees inside the library and a fault there is caught where
#     it happens, not only where our code meets it.
# Both builds are reproducible: a release build names no folder (no debug information, and the
# library names no source file), and its archives carry no dates (D).

# Sets var to the version of the source package in folder, or stops with what to run.
function(tarnvel_debian_source_version var folder)
  if(NOT EXISTS ${folder}/CMakeLists.txt OR NOT EXISTS ${folder}/DEBIAN_VERSION)
    message(FATAL_ERROR "the sources of a library are missing at ${folder}: "
                        "scripts/install-deps.sh fetches them")
  endif()
  file(STRINGS ${folder}/DEBIAN_VERSION version LIMIT_COUNT 1)
  set(${var} ${version} PARENT_SCOPE)
endfunction()

# tarnvel_debian_source_library(NAME SOURCE_DIR folder BUILD_TARGET target LIBRARY file
#                               [CMAKE_ARGS option...])
# Makes the imported static library NAME from the library's own CMake build in folder: its target
# is made (with its own options), and the archive file it leaves in its build folder is linked,
# with the source folder and the build folder (where generated headers go) to include from.
function(tarnvel_debian_source_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE_DIR;BUILD_TARGET;LIBRARY" "CMAKE_ARGS")
  set(build_dir ${CMAKE_BINARY_DIR}/${name})
  set(library_file ${build_dir}/${arg_LIBRARY})
  if(TARNVEL_BUILD_FUZZ)
    set(flags -fsanitize=fuzzer-no-link ${TARNVEL_SANITIZER_FLAGS})
    list(JOIN flags " " flags)
    set(for_this_build
      -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DCMAKE_C_FLAGS=${flags}
      -DCMAKE_CXX_FLAGS=${flags}
      # Linked into the fuzz targets, which are position-independent executables.
      -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
  else()
    set(for_this_build -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release)
  endif()
  include(ExternalProject)
  ExternalProject_Add(${name}_build
    SOURCE_DIR ${arg_SOURCE_DIR}
    PREFIX ${CMAKE_BINARY_DIR}/${name}-steps
    BINARY_DIR ${build_dir}
    CMAKE_ARGS
      ${for_this_build}
      # Nothing is installed; a prefix of this system keeps its package files content.
      -DCMAKE_INSTALL_PREFIX=${build_dir}/unused
      # Archives without dates, in either language: a library in one leaves the other's unused,
      # which is no mistake to warn of.
      --no-warn-unused-cli
      -DCMAKE_C_ARCHIVE_CREATE=<CMAKE_AR>\ qcD\ <TARGET>\ <LINK_FLAGS>\ <OBJECTS>
      -DCMAKE_C_ARCHIVE_FINISH=<CMAKE_RANLIB>\ -D\ <TARGET>
      -DCMAKE_CXX_ARCHIVE_CREATE=<CMAKE_AR>\ qcD\ <TARGET>\ <LINK_FLAGS>\ <OBJECTS>
      -DCMAKE_CXX_ARCHIVE_FINISH=<CMAKE_RANLIB>\ -D\ <TARGET>
      ${arg_CMAKE_ARGS}
    # $(MAKE): the parent build's jobs share their slots with this one.
    BUILD_COMMAND $(MAKE) ${arg_BUILD_TARGET}
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${library_file})
  # Generated headers are written into the build folder, which must exist to be named.
  file(MAKE_DIRECTORY ${build_dir})
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION ${library_file}
    INTERFACE_INCLUDE_DIRECTORIES "${arg_SOURCE_DIR};${build_dir}")
  add_dependencies(${name} ${name}_build)
endfunction()
