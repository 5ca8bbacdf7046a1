# Cross-compiles for 32-bit Windows with mingw-w64 (Debian's g++-mingw-w64-i686-*). Not used on
# its own: mingw-i686-win32.cmake and mingw-i686-posix.cmake choose the thread model first.
if(NOT TARNVEL_MINGW_THREADS MATCHES "^(win32|posix)$")
  message(FATAL_ERROR "TARNVEL_MINGW_THREADS must be win32 or posix; use mingw-i686-win32.cmake "
                      "or mingw-i686-posix.cmake as the toolchain file")
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TARNVEL_MINGW_PREFIX i686-w64-mingw32)
# Only the suffixed names: the plain one is whichever variant update-alternatives last chose.
find_program(CMAKE_C_COMPILER NAMES ${TARNVEL_MINGW_PREFIX}-gcc-${TARNVEL_MINGW_THREADS})
find_program(CMAKE_CXX_COMPILER NAMES ${TARNVEL_MINGW_PREFIX}-g++-${TARNVEL_MINGW_THREADS})
if(NOT CMAKE_C_COMPILER OR NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "no ${TARNVEL_MINGW_PREFIX}-g++-${TARNVEL_MINGW_THREADS}: install Debian's "
                      "g++-mingw-w64-i686-${TARNVEL_MINGW_THREADS} (scripts/install-deps.sh does)")
endif()
find_program(CMAKE_RC_COMPILER NAMES ${TARNVEL_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TARNVEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
