# What the checker and the reference host's programs share: the console, the command line as
# Windows gives it, the file system, their one way to files, the paths they hand the plug-in,
# and printable text.
set(TARNVEL_PROGRAM_IO_SOURCES
  ${TARNVEL_ROOT}/program_io/printable_text.cpp
  ${TARNVEL_ROOT}/program_io/wide_text.cpp
  ${TARNVEL_ROOT}/program_io/file_system.cpp
  ${TARNVEL_ROOT}/program_io/files.cpp
  ${TARNVEL_ROOT}/program_io/plugin_path.cpp
  ${TARNVEL_ROOT}/program_io/command_line.cpp
  ${TARNVEL_ROOT}/program_io/console.cpp)
