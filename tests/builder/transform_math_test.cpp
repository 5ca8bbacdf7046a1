/*
 * Pins down the matrix and quaternion helpers, in places to the last bit. Points are row vectors:
 * row 3 of a matrix holds the translation, and the left factor of a product acts first.
 * QuaternionToMatrix uses the opposite arrangement, so going through it and back with
 * MatrixToQuaternion gives the conjugate. Results are compared by bits where the exact float
 * matters, by value where the sign of a zero does not, and within a tolerance where rounding is
 * expected.
 */
#include "builder/transform_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

using namespace tarnvel;

namespace {

float FromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Bit-exact comparison; also tells 0 from -0.
#define EXPECT_FLOAT_BITS(expected, actual)                                                        \
    EXPECT_EQ(Bits(expected), Bits(actual)) << #actual " = " << (actual) << ", want " << (expected)

Matrix4 Identity() {
    Matrix4 m{};
    for (int i = 0; i < 4; ++i)
        m(i, i) = 1.0f;
    return m;
}

Matrix4 Diagonal(float a, float b, float c) {
    Matrix4 m{};
    m(0, 0) = a;
    m(1, 1) = b;
    m(2, 2) = c;
    m(3, 3) = 1.0f;
    return m;
}

Matrix4 Upright() {
    Matrix4 r;
    SetRotationX(r, FromBits(0xbfc90fdb));
    return r;
}

void ExpectMatrixEq(const Matrix4& expected, const Matrix4& actual) {
    // Compares by value, so -0 matches 0, which a negated zero sine may need.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected.m[i], actual.m[i]) << "element " << i;
}

TEST(TransformMath, UprightTurnFiguresAreBitExact) {
    const Matrix4 r = Upright();
    // The cosine is not exactly 0 because no float equals half of pi.
    EXPECT_FLOAT_BITS(-4.3711388e-8f, r(1, 1));
    EXPECT_FLOAT_BITS(-4.3711388e-8f, r(2, 2));
    EXPECT_FLOAT_BITS(-1.0f, r(1, 2));
    EXPECT_FLOAT_BITS(1.0f, r(2, 1));
    EXPECT_FLOAT_BITS(1.0f, r(0, 0));
    EXPECT_FLOAT_BITS(1.0f, r(3, 3));

    Vec3 p{1.0f, 2.0f, 3.0f};
    TransformPoint(p, p, r); // in place
    EXPECT_FLOAT_BITS(1.0f, p.x);
    // z is -2 plus 3 * -4.3711388e-8, about -1.3e-7 more. That is over half the float spacing of
    // 2.4e-7 in this range, so z rounds to the next float, while the 8.7e-8 taken from y rounds
    // away.
    EXPECT_FLOAT_BITS(3.0f, p.y);
    EXPECT_FLOAT_BITS(-2.0000002f, p.z);

    Quaternion q;
    MatrixToQuaternion(r, q);
    EXPECT_FLOAT_BITS(-0.70710677f, q.x);
    EXPECT_FLOAT_BITS(0.0f, q.y);
    EXPECT_FLOAT_BITS(0.0f, q.z);
    EXPECT_FLOAT_BITS(0.70710677f, q.w);
}

TEST(TransformMath, RotationByZeroIsIdentityAndPositiveAngleTurnsYTowardsZ) {
    Matrix4 m;
    SetRotationX(m, 0.0f);
    ExpectMatrixEq(Identity(), m);

    SetRotationX(m, 0.5f);
    Vec3 p;
    TransformPoint(p, Vec3{0.0f, 1.0f, 0.0f}, m);
    EXPECT_GT(p.z, 0.0f);
    EXPECT_FLOAT_BITS(static_cast<float>(std::cos(0.5)), p.y);
}

TEST(TransformMath, TransformPointAddsRowThreeAndIgnoresColumnThree) {
    Matrix4 m = Identity();
    m(3, 0) = 10.0f;
    m(3, 1) = 20.0f;
    m(3, 2) = 30.0f;
    m(0, 3) = 99.0f; // a fourth coordinate would divide by something; there is none
    m(3, 3) = 7.0f;
    Vec3 p;
    TransformPoint(p, Vec3{1.0f, 2.0f, 3.0f}, m);
    EXPECT_EQ(11.0f, p.x);
    EXPECT_EQ(22.0f, p.y);
    EXPECT_EQ(33.0f, p.z);
}

TEST(TransformMath, MultiplyAppliesLeftOperandFirstAndAllowsAliasing) {
    Matrix4 a{};
    Matrix4 b{};
    for (int i = 0; i < 16; ++i) {
        // Whole numbers times halves stay exact in a float, so the sums can be compared for
        // equality in whatever order they are added; element (0, 0) is 8 + 12 + 12 + 8 = 40.
        a.m[i] = static_cast<float>(i + 1);
        b.m[i] = static_cast<float>(16 - i) * 0.5f;
    }
    Matrix4 expected;
    MultiplyMatrices(expected, a, b);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a(r, k) * b(k, c);
            EXPECT_EQ(expected(r, c), sum);
        }
    }
    Matrix4 aliasA = a;
    MultiplyMatrices(aliasA, aliasA, b);
    ExpectMatrixEq(expected, aliasA);
    Matrix4 aliasB = b;
    MultiplyMatrices(aliasB, a, aliasB);
    ExpectMatrixEq(expected, aliasB);

    // A translation then the turn: the point is moved before it is turned.
    Matrix4 move = Identity();
    move(3, 2) = 1.0f;
    Matrix4 both;
    // The origin goes to (0, 0, 1), then the turn takes z to y, giving y = 1. With the factors
    // swapped the turn would leave the origin in place and y would stay 0.
    MultiplyMatrices(both, move, Upright());
    Vec3 p;
    TransformPoint(p, Vec3{0.0f, 0.0f, 0.0f}, both);
    EXPECT_NEAR(1.0f, p.y, 1e-6f);
}

TEST(TransformMath, QuaternionToMatrixCases) {
    struct Case {
        Quaternion q;
        float diagonal[3];
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, {1, 1, 1}},
        {{0, 0, 0, 2}, {1, 1, 1}}, // not normalised: w alone never shows
        {{1, 0, 0, 0}, {1, -1, -1}},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        for (float& e : m.m)
            e = 42.0f; // every element is written
        QuaternionToMatrix(c.q, m);
        ExpectMatrixEq(Diagonal(c.diagonal[0], c.diagonal[1], c.diagonal[2]), m);
    }

    // Column-vector arrangement: the turn about X by +90 degrees puts +sin at (2, 1).
    const float h = std::sqrt(0.5f);
    Matrix4 m;
    // The sine is 2 * h * h = 1. SetRotationX puts its positive sine at (1, 2) instead, so the two
    // functions give transposed matrices for the same turn.
    QuaternionToMatrix(Quaternion{h, 0, 0, h}, m);
    EXPECT_NEAR(1.0f, m(2, 1), 1e-6f);
    EXPECT_NEAR(-1.0f, m(1, 2), 1e-6f);
}

TEST(TransformMath, MatrixToQuaternionCases) {
    Matrix4 zero{};
    Matrix4 permutation{}; // maps (1, 0, 0) to (0, 1, 0); trace 0
    permutation(0, 1) = 1.0f;
    permutation(1, 2) = 1.0f;
    permutation(2, 0) = 1.0f;
    struct Case {
        std::string name;
        Matrix4 m;
        Quaternion expected;
    };
    // With a trace of 0 or below, the largest diagonal element chooses which component is worked
    // out first. The zero matrix takes index 0: x = sqrt(0 - 0 - 0 + 1) / 2 = 0.5. Diagonal (0, 0,
    // -1) gives x = sqrt(0 - 0 + 1 + 1) / 2 = 0.7071; index 1 on the tie would put that in y.
    const Case cases[] = {
        {"identity", Identity(), {0, 0, 0, 1}},
        {"zero matrix, trace 0", zero, {0.5f, 0, 0, 0}},
        {"diagonal (-1, 1, -1)", Diagonal(-1, 1, -1), {0, 1, 0, 0}},
        {"diagonal (0, 0, -1), tie keeps index 0", Diagonal(0, 0, -1), {0.70710677f, 0, 0, 0}},
        {"row-vector permutation", permutation, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4 m = c.m;
        m(0, 3) = m(3, 0) = m(3, 3) = 77.0f; // only the upper 3 x 3 block is read
        Quaternion q{9, 9, 9, 9};
        MatrixToQuaternion(m, q);
        EXPECT_FLOAT_BITS(c.expected.x, q.x);
        EXPECT_FLOAT_BITS(c.expected.y, q.y);
        EXPECT_FLOAT_BITS(c.expected.z, q.z);
        EXPECT_FLOAT_BITS(c.expected.w, q.w);
    }
}

TEST(TransformMath, RoundTripThroughMatrixGivesTheConjugateRotation) {
    struct Case {
        Quaternion q;
        Quaternion expected;
    };
    const float a = 0.36f, b = -0.48f, c = 0.0f, d = 0.8f; // unit, w > 0.5: positive trace
    // For w = 0.8 the trace is 4 * 0.64 - 1 = 1.56. For w = 0.5 it is 0, so the largest diagonal
    // element decides and x comes out positive, which flips the signs of the conjugate; both signs
    // stand for the same rotation.
    const Case cases[] = {
        {{a, b, c, d}, {-a, -b, -c, d}},
        {{0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, -0.5f}}, // trace 0: the negated conjugate
    };
    for (const Case& k : cases) {
        Matrix4 m;
        QuaternionToMatrix(k.q, m);
        Quaternion q;
        MatrixToQuaternion(m, q);
        EXPECT_NEAR(k.expected.x, q.x, 1e-6f);
        EXPECT_NEAR(k.expected.y, q.y, 1e-6f);
        EXPECT_NEAR(k.expected.z, q.z, 1e-6f);
        EXPECT_NEAR(k.expected.w, q.w, 1e-6f);
    }
}

} // namespace
