#include "builder/transform_math.h"

#include <cmath>

namespace tarnvel {

void SetRotationX(Matrix4& matrix, float angle) {
    // Cosine and sine of the 32-bit angle, each rounded once to a 32-bit float: for -pi/2 the
    // cosine stays a tiny nonzero number, and the upright turn depends on that exact value.
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    matrix(1, 1) = c;
    matrix(1, 2) = s;
    matrix(2, 1) = -s;
    matrix(2, 2) = c;
}

void MultiplyMatrices(Matrix4& result, const Matrix4& a, const Matrix4& b) {
    // Summed into a temporary so that result may be a or b.
    Matrix4 product;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a(r, k) * b(k, c);
            product(r, c) = sum;
        }
    }
    result = product;
}

void TransformPoint(Vec3& result, const Vec3& point, const Matrix4& matrix) {
    const Vec3 p = point; // copied first: result may be point
    result.x = p.x * matrix(0, 0) + p.y * matrix(1, 0) + p.z * matrix(2, 0) + matrix(3, 0);
    result.y = p.x * matrix(0, 1) + p.y * matrix(1, 1) + p.z * matrix(2, 1) + matrix(3, 1);
    result.z = p.x * matrix(0, 2) + p.y * matrix(1, 2) + p.z * matrix(2, 2) + matrix(3, 2);
}

void QuaternionToMatrix(const Quaternion& q, Matrix4& result) {
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    result(0, 0) = 1.0f - 2.0f * y * y - 2.0f * z * z;
    result(0, 1) = 2.0f * x * y - 2.0f * w * z;
    result(0, 2) = 2.0f * x * z + 2.0f * w * y;
    result(0, 3) = 0.0f;
    result(1, 0) = 2.0f * x * y + 2.0f * w * z;
    result(1, 1) = 1.0f - 2.0f * x * x - 2.0f * z * z;
    result(1, 2) = 2.0f * y * z - 2.0f * w * x;
    result(1, 3) = 0.0f;
    result(2, 0) = 2.0f * x * z - 2.0f * w * y;
    result(2, 1) = 2.0f * y * z + 2.0f * w * x;
    result(2, 2) = 1.0f - 2.0f * x * x - 2.0f * y * y;
    result(2, 3) = 0.0f;
    result(3, 0) = 0.0f;
    result(3, 1) = 0.0f;
    result(3, 2) = 0.0f;
    result(3, 3) = 1.0f;
}

void MatrixToQuaternion(const Matrix4& matrix, Quaternion& result) {
    const float trace = matrix(0, 0) + matrix(1, 1) + matrix(2, 2);
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        const float f = 0.5f / s;
        result.x = (matrix(1, 2) - matrix(2, 1)) * f;
        result.y = (matrix(2, 0) - matrix(0, 2)) * f;
        result.z = (matrix(0, 1) - matrix(1, 0)) * f;
        result.w = s / 2.0f;
        return;
    }
    // The largest diagonal element; strict comparisons keep the lower index on a tie.
    int i = 0;
    if (matrix(0, 0) < matrix(1, 1)) i = 1;
    if (matrix(i, i) < matrix(2, 2)) i = 2;
    static const int kNext[3] = {1, 2, 0};
    const int j = kNext[i];
    const int k = kNext[j];
    const float s = std::sqrt(matrix(i, i) - (matrix(j, j) + matrix(k, k)) + 1.0f);
    const float f = 0.5f / s;
    float v[3];
    v[i] = s / 2.0f;
    v[j] = (matrix(i, j) + matrix(j, i)) * f;
    v[k] = (matrix(i, k) + matrix(k, i)) * f;
    result.x = v[0];
    result.y = v[1];
    result.z = v[2];
    result.w = (matrix(j, k) - matrix(k, j)) * f;
}

} // namespace tarnvel
