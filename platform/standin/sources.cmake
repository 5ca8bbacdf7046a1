set(TARNVEL_STANDIN_SOURCES
  ${TARNVEL_ROOT}/platform/standin/window_table.cpp
  ${TARNVEL_ROOT}/platform/standin/messages.cpp
  ${TARNVEL_ROOT}/platform/standin/dialog_box.cpp
  ${TARNVEL_ROOT}/platform/standin/dialog_text.cpp
  ${TARNVEL_ROOT}/platform/standin/device_context.cpp
  ${TARNVEL_ROOT}/platform/standin/directory.cpp
  ${TARNVEL_ROOT}/platform/standin/module.cpp)
