// The vector, quaternion and matrix value types of 32-bit floats that the reader stores and the
// builder computes with. Only the types live here; their operations are the builder's.
#pragma once

namespace tarnvel {

struct Vec3 {
    float x;
    float y;
    float z;
};

// Vector part first, scalar last; the identity rotation is (0, 0, 0, 1).
struct Quaternion {
    float x;
    float y;
    float z;
    float w;
};

// Row-major: element (row, column) is m[row * 4 + column].
struct Matrix4 {
    float m[16];

    float& operator()(int row, int column) { return m[row * 4 + column]; }
    float operator()(int row, int column) const { return m[row * 4 + column]; }
};

} // namespace tarnvel
