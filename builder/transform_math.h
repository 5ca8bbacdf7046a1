// Small fixed-size vector, quaternion and matrix types of 32-bit floats, and the operations the
// upright turn needs. Points are row vectors on the left of a matrix (p' = p * M) with the
// translation in row 3, except QuaternionToMatrix, which writes the column-vector arrangement.
#pragma once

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

void SetRotationX(Matrix4& matrix, float angle);
void MultiplyMatrices(Matrix4& result, const Matrix4& a, const Matrix4& b);
void TransformPoint(Vec3& result, const Vec3& point, const Matrix4& matrix);
void QuaternionToMatrix(const Quaternion& q, Matrix4& result);
void MatrixToQuaternion(const Matrix4& matrix, Quaternion& result);
