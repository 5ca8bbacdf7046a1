# tarnvel.dll from a build of its own with TARNVEL_PLUGIN_TOOLCHAIN, configured as the package
# preset is (the DLL alone), so that the DLL the tests run on is the one the package ships, byte for
# byte (scripts/check-package.sh). The windows preset needs it: its tests want the posix thread
# model, the DLL must not carry that model's threads library.
include(ExternalProject)
if(NOT EXISTS ${TARNVEL_PLUGIN_TOOLCHAIN})
  message(FATAL_ERROR "TARNVEL_PLUGIN_TOOLCHAIN: no file ${TARNVEL_PLUGIN_TOOLCHAIN}")
endif()
# tarnvel-check.exe, which ships beside the DLL, comes from the same build for the same reasons.
set(TARNVEL_PLUGIN_FILE ${CMAKE_BINARY_DIR}/tarnvel.dll)
set(TARNVEL_CHECK_FILE ${CMAKE_BINARY_DIR}/tarnvel-check.exe)
ExternalProject_Add(tarnvel
  SOURCE_DIR ${TARNVEL_ROOT}
  PREFIX ${CMAKE_BINARY_DIR}/plugin-steps
  BINARY_DIR ${CMAKE_BINARY_DIR}/plugin
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${TARNVEL_PLUGIN_TOOLCHAIN}
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DTARNVEL_BUILD_TESTS=OFF
    -DTARNVEL_BUILD_HOST=OFF
    -DTARNVEL_WARNINGS_AS_ERRORS=${TARNVEL_WARNINGS_AS_ERRORS}
    # The checker there says which build it is as this build's header does.
    -DTARNVEL_BUILD_TEXT=${TARNVEL_BUILD_TEXT}
  # The sub-build's own make decides what is out of date.
  BUILD_ALWAYS ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target tarnvel tarnvel-check
  INSTALL_COMMAND
    ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/tarnvel.dll ${TARNVEL_PLUGIN_FILE}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/tarnvel-check.exe
            ${TARNVEL_CHECK_FILE}
  BUILD_BYPRODUCTS ${TARNVEL_PLUGIN_FILE} ${TARNVEL_CHECK_FILE})
