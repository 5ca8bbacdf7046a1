// The operations the upright turn needs on the vector, quaternion and matrix types. Points are
// row vectors on the left of a matrix (p' = p * M) with the translation in row 3, except
// QuaternionToMatrix, which writes the column-vector arrangement.
#pragma once

#include "common/value_types.h"

namespace tarnvel {

void SetRotationX(Matrix4& matrix, float angle);
void MultiplyMatrices(Matrix4& result, const Matrix4& a, const Matrix4& b);
void TransformPoint(Vec3& result, const Vec3& point, const Matrix4& matrix);
void QuaternionToMatrix(const Quaternion& q, Matrix4& result);
void MatrixToQuaternion(const Matrix4& matrix, Quaternion& result);

} // namespace tarnvel
