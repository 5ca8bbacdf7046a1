set(TARNVEL_BUILDER_SOURCES
  ${TARNVEL_ROOT}/builder/transform_math.cpp
  ${TARNVEL_ROOT}/builder/build_host_model.cpp
  ${TARNVEL_ROOT}/builder/transfer_materials.cpp
  ${TARNVEL_ROOT}/builder/transfer_mesh.cpp
  ${TARNVEL_ROOT}/builder/transfer_skeleton.cpp
  ${TARNVEL_ROOT}/builder/bounding_box.cpp
  ${TARNVEL_ROOT}/builder/fix_orientation.cpp)
