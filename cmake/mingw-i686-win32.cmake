# The DLL's toolchain: mingw-w64's win32 thread model links no threads library, so tarnvel.dll
# imports only what the plug-in and the C and C++ runtimes call (scripts/dll-imports.txt).
set(TARNVEL_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
