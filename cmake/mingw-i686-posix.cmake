# The Windows tests' and reference host's toolchain: GoogleTest and the watchdog need std::thread
# and std::mutex, which only the posix thread model has (it links winpthread in). The DLL itself
# is built with mingw-i686-win32.cmake (TARNVEL_PLUGIN_TOOLCHAIN).
set(TARNVEL_MINGW_THREADS posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
