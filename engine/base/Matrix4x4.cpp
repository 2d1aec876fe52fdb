/*
 * Builds, inverts, decomposes and applies 4x4 transforms for column vectors. Element access by
 * index or by (row, column) goes through one table of member pointers, so loops can walk the
 * sixteen named fields, while the transform code on hot paths uses the fields directly. Inverse
 * and determinant first copy the matrix to doubles and share one cofactor helper. The factory
 * functions start from the all-zero default or from identity and set just the elements that
 * differ, and TRS builds on Rotate as LookAt builds on TRS.
 */
#include "engine/base/Matrix4x4.h"

#include <cmath>

namespace engine {

namespace {

using Elem = float Matrix4x4::*;
// Position i holds row i % 4, column i / 4, matching row + column * 4 in operator(). Index 6, for
// example, is row 2 of column 1, m21. The order must stay in step with that formula.
constexpr Elem kElems[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

// Row-major copy in double for the inverse and determinant.
void ToRows(const Matrix4x4& m, double r[4][4]) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r[row][col] = m(row, col);
}

double Det3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Cofactor of element (row, col).
double Cofactor(const double m[4][4], int row, int col) {
    double s[9];
    int k = 0;
    for (int r = 0; r < 4; ++r) {
        if (r == row) continue;
        for (int c = 0; c < 4; ++c) {
            if (c == col) continue;
            s[k++] = m[r][c];
        }
    }
    double minor = Det3(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
    return ((row + col) % 2 == 0) ? minor : -minor;
}

}  // namespace

// The const overload and both forms of operator() end up here, so this is the one range check they
// share. It sees the combined index only: (5, 0) becomes 5 and quietly reads m11.
float& Matrix4x4::operator[](int index) {
    if (index < 0 || index >= 16) return detail::BadVectorIndex("Matrix4x4", index);
    return this->*kElems[index];
}

Vector4 Matrix4x4::GetColumn(int index) const {
    if (index < 0 || index > 3) {
        detail::BadVectorIndex("Matrix4x4 column", index);
        return Vector4();
    }
    return Vector4((*this)(0, index), (*this)(1, index), (*this)(2, index), (*this)(3, index));
}

Vector4 Matrix4x4::GetRow(int index) const {
    // Checked here because operator() would accept some bad rows: row 5 would read elements 5, 9
    // and 13 before failing at 17.
    if (index < 0 || index > 3) {
        detail::BadVectorIndex("Matrix4x4 row", index);
        return Vector4();
    }
    return Vector4((*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3));
}

void Matrix4x4::SetColumn(int index, Vector4 c) {
    // A bad index leaves the matrix unchanged.
    if (index < 0 || index > 3) {
        detail::BadVectorIndex("Matrix4x4 column", index);
        return;
    }
    (*this)(0, index) = c.x;
    (*this)(1, index) = c.y;
    (*this)(2, index) = c.z;
    (*this)(3, index) = c.w;
}

void Matrix4x4::SetRow(int index, Vector4 r) {
    if (index < 0 || index > 3) {
        detail::BadVectorIndex("Matrix4x4 row", index);
        return;
    }
    (*this)(index, 0) = r.x;
    (*this)(index, 1) = r.y;
    (*this)(index, 2) = r.z;
    (*this)(index, 3) = r.w;
}

// Expects a unit quaternion; the 1 - (...) diagonal holds only for length 1. A quarter turn about
// z, q = (0, 0, 0.7071, 0.7071), gives zz = wz = 1, so m00 = 0, m10 = 1 and m01 = -1: the x axis
// turns onto y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 m;
    m.m00 = 1.0f - (yy + zz);
    m.m10 = xy + wz;
    m.m20 = xz - wy;
    m.m01 = xy - wz;
    m.m11 = 1.0f - (xx + zz);
    m.m21 = yz + wx;
    m.m02 = xz + wy;
    m.m12 = yz - wx;
    m.m22 = 1.0f - (xx + yy);
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 m = Rotate(rotation);
    // Scaling the columns equals multiplying by the scale matrix on the right, so a point is
    // scaled first, then rotated, then moved by the last column.
    m.m00 *= scale.x;
    m.m10 *= scale.x;
    m.m20 *= scale.x;
    m.m01 *= scale.y;
    m.m11 *= scale.y;
    m.m21 *= scale.y;
    m.m02 *= scale.z;
    m.m12 *= scale.z;
    m.m22 *= scale.z;
    m.m03 = position.x;
    m.m13 = position.y;
    m.m23 = position.z;
    return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    Matrix4x4 m = identity;
    m.m03 = v.x;
    m.m13 = v.y;
    m.m23 = v.z;
    return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    Matrix4x4 m;
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    // fov * pi / 360 is half the angle in radians; a fov of 90 gives a cotangent of 1.
    double cot = 1.0 / std::tan(fov * 3.14159265358979323846 / 360.0);
    double depth = double(zNear) - double(zFar);
    Matrix4x4 m;
    m.m00 = static_cast<float>(cot / aspect);
    m.m11 = static_cast<float>(cot);
    m.m22 = static_cast<float>((double(zFar) + zNear) / depth);
    m.m23 = static_cast<float>(2.0 * zFar * zNear / depth);
    // Puts -z into w, so the later division by w shrinks distant points. With zNear 1 and zFar 3,
    // m22 is -2 and m23 is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    m.m32 = -1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m;
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    // Negative because the view looks down -Z: with zNear 1 and zFar 3, z = -1 maps to -1 and z =
    // -3 to 1.
    m.m22 = -2.0f / (zFar - zNear);
    m.m03 = -(right + left) / (right - left);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t(r, c) = (*this)(c, r);
    return t;
}

float Matrix4x4::determinant() const {
    double m[4][4];
    ToRows(*this, m);
    double det = 0.0;
    // Expansion along the first row, which needs four cofactors rather than the sixteen that
    // inverse() computes.
    for (int c = 0; c < 4; ++c) det += m[0][c] * Cofactor(m, 0, c);
    return static_cast<float>(det);
}

Matrix4x4 Matrix4x4::inverse() const {
    double m[4][4];
    ToRows(*this, m);
    double cof[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) cof[r][c] = Cofactor(m, r, c);
    double det = 0.0;
    for (int c = 0; c < 4; ++c) det += m[0][c] * cof[0][c];
    // Only an exact zero counts as singular, so a nearly singular matrix still yields an inverse,
    // with very large elements. The finite test also turns NaN or infinite input into the zero
    // matrix.
    if (det == 0.0 || !std::isfinite(det)) return zero;
    Matrix4x4 inv;
    // Inverse = adjugate / det; the adjugate is the transposed cofactor matrix.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) inv(r, c) = static_cast<float>(cof[c][r] / det);
    return inv;
}

// Exact comparison, without tolerance: a diagonal element one float step away from 1 already gives
// false.
bool Matrix4x4::isIdentity() const {
    for (int i = 0; i < 16; ++i)
        if ((*this)[i] != identity[i]) return false;
    return true;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
    float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
    float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
    // For an affine matrix the last row is (0, 0, 0, 1), w is 1, and the result matches
    // MultiplyPoint3x4.
    float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    float inv = 1.0f / w;
    return Vector3(x * inv, y * inv, z * inv);
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return Vector3(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                   m20 * p.x + m21 * p.y + m22 * p.z + m23);
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return Vector3(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                   m20 * v.x + m21 * v.y + m22 * v.z);
}

Vector3 Matrix4x4::lossyScale() const {
    Vector3 c0(m00, m10, m20), c1(m01, m11, m21), c2(m02, m12, m22);
    // The triple product of the columns is negative when the axes are mirrored. Which axis was
    // flipped can't be recovered, so the sign always goes to x: a scale of (1, -2, 3) reads back
    // as (-1, 2, 3).
    float det3 = Vector3::Dot(Vector3::Cross(c0, c1), c2);
    float sx = c0.magnitude();
    return Vector3(det3 < 0.0f ? -sx : sx, c1.magnitude(), c2.magnitude());
}

Quaternion Matrix4x4::rotation() const {
    // Column 0 isn't consulted, so a mirrored x axis has no effect on the result.
    return Quaternion::LookRotation(Vector3(m02, m12, m22), Vector3(m01, m11, m21));
}

// The product applies b first, then a. It is built in a separate matrix, so assigning it back to
// an operand works.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
    return r;
}

Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    return Vector4(m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
                   m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
                   m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
                   m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w);
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c)
        if (a.GetColumn(c) != b.GetColumn(c)) return false;
    return true;
}

}  // namespace engine
