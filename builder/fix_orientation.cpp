#include <cstdint>
#include <cstring>

#include "builder/bounding_box.h"
#include "builder/build_host_model.h"
#include "builder/transform_math.h"
#include "common/counted_arrays.h"
#include "host/host_interface.h"

namespace tarnvel {

namespace {

// -pi/2 rounded to a 32-bit float: the turn that makes the file's Z axis the host's Y axis.
constexpr uint32_t kUprightAngleBits = 0xbfc90fdbu;

float FloatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Relative to the centre, turned, and back, each stage stored as 32-bit floats.
Vec3 TurnAbout(const Vec3& point, const Vec3& centre, const Matrix4& rotation) {
    Vec3 p{point.x - centre.x, point.y - centre.y, point.z - centre.z};
    TransformPoint(p, p, rotation);
    return Vec3{p.x + centre.x, p.y + centre.y, p.z + centre.z};
}

void TurnJoint(HostJoint& joint, const Vec3& centre, const Matrix4& rotation) {
    Quaternion q{joint.rotation[0], joint.rotation[1], joint.rotation[2], joint.rotation[3]};
    Matrix4 turned;
    QuaternionToMatrix(q, turned);
    MultiplyMatrices(turned, turned, rotation);
    MatrixToQuaternion(turned, q);
    joint.rotation[0] = q.x;
    joint.rotation[1] = q.y;
    joint.rotation[2] = q.z;
    joint.rotation[3] = q.w;

    const Vec3 pivot =
        TurnAbout(Vec3{joint.pivot[0], joint.pivot[1], joint.pivot[2]}, centre, rotation);
    joint.pivot[0] = pivot.x;
    joint.pivot[1] = pivot.y;
    joint.pivot[2] = pivot.z;
}

void TurnVertex(HostVertex& vertex, const Vec3& centre, const Matrix4& rotation) {
    const Vec3 position = TurnAbout(Vec3{vertex.x, vertex.y, vertex.z}, centre, rotation);
    vertex.x = position.x;
    vertex.y = position.y;
    vertex.z = position.z;
}

} // namespace

int FixOrientation(HostModel* host) {
    if (host == nullptr) return 1;
    Matrix4 rotation;
    SetRotationX(rotation, FloatFromBits(kUprightAngleBits));

    // Measured once, from the vertices alone, before anything is turned.
    BoundingBox box;
    ComputeBoundingBox(host, box);
    const Vec3 centre = box.centre;

    // Joints with a parent move with it; only roots are turned.
    for (HostJoint& joint : Records(host->joints, host->jointCount))
        if (joint.parent < 0) TurnJoint(joint, centre, rotation);
    for (HostVertex& vertex : Records(host->vertices, host->vertexCount))
        TurnVertex(vertex, centre, rotation);
    return 1;
}

} // namespace tarnvel
