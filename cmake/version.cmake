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

# Which build of the release this is: its version alone when built from the release's own commit,
# otherwise also how many commits past it and which commit ("2.15+3.g1a2b3c4"), with ".dirty" for
# uncommitted changes (scripts/source-id.sh tells both). The checker's --version and version
# resource and the package's name carry it; the DLL shows the release's version whatever the
# commit, so the same sources give the same DLL. A build inside another one
# (cmake/plugin-build.cmake) is handed its parent's text, so that both tell the same.
if(NOT TARNVEL_BUILD_TEXT)
  execute_process(COMMAND bash ${TARNVEL_ROOT}/scripts/source-id.sh
    OUTPUT_VARIABLE source_id ERROR_VARIABLE source_id_error RESULT_VARIABLE source_id_failed)
  if(source_id_failed OR NOT source_id MATCHES
     "^([0-9a-f]+)( with uncommitted changes)?\n([0-9]+|unknown)\n$")
    string(STRIP "${source_id_error}" source_id_error)
    message(STATUS "Which commit this is cannot be told (${source_id_error})")
    set(TARNVEL_BUILD_TEXT "${TARNVEL_VERSION_TEXT}+unknown")
  elseif(CMAKE_MATCH_3 STREQUAL "0" AND NOT CMAKE_MATCH_2)
    set(TARNVEL_BUILD_TEXT "${TARNVEL_VERSION_TEXT}")
  else()
    string(SUBSTRING "${CMAKE_MATCH_1}" 0 7 abbreviated)
    set(TARNVEL_BUILD_TEXT "${TARNVEL_VERSION_TEXT}+${CMAKE_MATCH_3}.g${abbreviated}")
    if(CMAKE_MATCH_2)
      string(APPEND TARNVEL_BUILD_TEXT ".dirty")
    endif()
  endif()
  # A commit configures the build again: git moves HEAD or the branch it names. Uncommitted
  # changes are seen only when the build is configured.
  set(given "$ENV{TARNVEL_SOURCE_COMMIT}$ENV{TARNVEL_COMMITS_SINCE_RELEASE}")
  if(NOT source_id_failed AND given STREQUAL "")
    execute_process(COMMAND git rev-parse --git-path HEAD --git-path packed-refs
      WORKING_DIRECTORY ${TARNVEL_ROOT} OUTPUT_VARIABLE git_files OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND git symbolic-ref -q HEAD WORKING_DIRECTORY ${TARNVEL_ROOT}
      OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(branch)
      execute_process(COMMAND git rev-parse --git-path ${branch} WORKING_DIRECTORY ${TARNVEL_ROOT}
        OUTPUT_VARIABLE branch_file OUTPUT_STRIP_TRAILING_WHITESPACE)
      string(APPEND git_files "\n${branch_file}")
    endif()
    string(REPLACE "\n" ";" git_files "${git_files}")
    foreach(file IN LISTS git_files)
      get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${TARNVEL_ROOT})
      if(EXISTS "${file}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
      endif()
    endforeach()
  endif()
endif()
if(TARNVEL_BUILD_TEXT STREQUAL TARNVEL_VERSION_TEXT)
  set(TARNVEL_BUILD_RESOURCE_TEXT "${PROJECT_VERSION_MAJOR}, ${PROJECT_VERSION_MINOR}, \
${PROJECT_VERSION_PATCH}, ${PROJECT_VERSION_TWEAK}")
else()
  set(TARNVEL_BUILD_RESOURCE_TEXT "${TARNVEL_BUILD_TEXT}")
endif()
message(STATUS "tarnvel ${TARNVEL_BUILD_TEXT}")
file(CONFIGURE OUTPUT ${TARNVEL_GENERATED_DIR}/tarnvel_build.h @ONLY CONTENT
[[/* Written by cmake/version.cmake from the project's version and the commit it is built from. */
#pragma once

/* The release's version, or it and how far past it: "2.15", "2.15+3.g1a2b3c4". */
#define TARNVEL_BUILD_TEXT "@TARNVEL_BUILD_TEXT@"
/* The version resource's text fields: the release's numbers as the DLL's have them, or the
   build's text. */
#define TARNVEL_BUILD_RESOURCE_TEXT "@TARNVEL_BUILD_RESOURCE_TEXT@"
]])
