# Cross-compiles for 32-bit Windows with mingw-w64 (Debian's g++-mingw-w64-i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TARNVEL_MINGW_PREFIX i686-w64-mingw32)
# The -posix variant carries std::thread and friends, which GoogleTest needs.
find_program(CMAKE_C_COMPILER NAMES ${TARNVEL_MINGW_PREFIX}-gcc-posix ${TARNVEL_MINGW_PREFIX}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${TARNVEL_MINGW_PREFIX}-g++-posix ${TARNVEL_MINGW_PREFIX}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${TARNVEL_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TARNVEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
