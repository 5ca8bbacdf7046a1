# GoogleTest for the 32-bit Windows test build, built from Debian's sources (package googletest)
# with the cross compiler, and linked statically like everything else that runs under Wine.
set(TARNVEL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's source tree")
if(NOT EXISTS ${TARNVEL_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are missing at ${TARNVEL_GTEST_SOURCE_DIR}: "
                      "install Debian's googletest package (scripts/wine/install.sh does)")
endif()

# std::thread, std::mutex and friends are only in the -posix variant of the mingw compiler.
if(NOT CMAKE_CXX_COMPILER MATCHES "-posix$")
  message(FATAL_ERROR "The Windows tests need the -posix mingw compiler, not ${CMAKE_CXX_COMPILER}")
endif()

set(BUILD_SHARED_LIBS OFF)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${TARNVEL_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The names that find_package(GTest) gives on Linux.
foreach(lib gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
  # GoogleTest's own code is not ours to keep warning-free.
  target_compile_options(${lib} PRIVATE -w)
endforeach()

# Everything in one executable: no libgcc, libstdc++ or winpthread DLL to find at run time.
set(TARNVEL_WINDOWS_TEST_LINK_OPTIONS -static -static-libgcc -static-libstdc++)
