# The plug-in's version has one home, project(tarnvel VERSION ...) in the top-level CMakeLists.txt.
# From it come the version resource's numbers and texts, the text registration hands to the host
# and the release package's name (scripts/package.sh reads the header written here).

# The host shows the version as major "." minor patch: 2.1.5 is "2.15". Minor and patch must be one
# digit each, or two versions would show the same text.
foreach(part MINOR PATCH)
  if(NOT PROJECT_VERSION_${part} MATCHES "^[0-9]$")
    message(FATAL_ERROR "version ${PROJECT_VERSION}: the ${part} number must be one digit")
  endif()
endforeach()
if(PROJECT_VERSION_TWEAK STREQUAL "")
  set(PROJECT_VERSION_TWEAK 0)
endif()
set(TARNVEL_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}${PROJECT_VERSION_PATCH}")

# Plain defines: the resource compiler reads the header too. Written only when it changes.
set(TARNVEL_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${TARNVEL_GENERATED_DIR}/tarnvel_version.h @ONLY CONTENT
[[/* Written by cmake/version.cmake from the project's version; edit that, not this. */
#pragma once

#define TARNVEL_VERSION_MAJOR @PROJECT_VERSION_MAJOR@
#define TARNVEL_VERSION_MINOR @PROJECT_VERSION_MINOR@
#define TARNVEL_VERSION_PATCH @PROJECT_VERSION_PATCH@
#define TARNVEL_VERSION_TWEAK @PROJECT_VERSION_TWEAK@

/* The version resource: the four numbers, and the same as text. */
#define TARNVEL_VERSION_NUMBERS @PROJECT_VERSION_MAJOR@, @PROJECT_VERSION_MINOR@, @PROJECT_VERSION_PATCH@, @PROJECT_VERSION_TWEAK@
#define TARNVEL_VERSION_NUMBERS_TEXT "@PROJECT_VERSION_MAJOR@, @PROJECT_VERSION_MINOR@, @PROJECT_VERSION_PATCH@, @PROJECT_VERSION_TWEAK@"

/* What the host shows, and the release package's name. */
#define TARNVEL_VERSION_TEXT "@TARNVEL_VERSION_TEXT@"
]])

add_library(tarnvel_version INTERFACE)
target_include_directories(tarnvel_version INTERFACE ${TARNVEL_GENERATED_DIR})
