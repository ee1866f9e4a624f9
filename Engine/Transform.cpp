/*
 * Builds rotated placement matrices, inverts them, and reads position, scale and rotation back out
 * of a matrix.
 */
#include "Engine/Transform.h"

#include <numbers>

namespace Engine {

namespace {
constexpr float DegreesToRadians = std::numbers::pi_v<float> / 180.0f;
}

Affine2D Affine2D::Rotation(float degrees) {
    float r = degrees * DegreesToRadians;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

Affine2D Affine2D::ComposeRotated(Vec2 position, float rotationDegrees, Vec2 scale) {
    float r = rotationDegrees * DegreesToRadians;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
}

Affine2D Affine2D::Inverse() const {
    float det = Determinant();
    if (std::abs(det) < 1e-12f) return Identity();
    float inv = 1.0f / det;
    Affine2D r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    // The shift comes last because it is the old one, passed through the inverted linear part and
    // negated.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Transform Transform::FromMatrix(const Affine2D& m) {
    Transform t;
    t.position = {m.tx, m.ty};
    float sx = std::hypot(m.a, m.b);
    float det = m.Determinant();
    // Mirroring in this game is done on x, so a negative determinant goes to the x scale.
    if (det < 0) sx = -sx;
    // A zero x column has no direction, so the angle comes from the y column.
    if (sx == 0.0f) {
        t.scale = {0.0f, std::hypot(m.c, m.d)};
        t.rotation = std::atan2(-m.c, m.d) / DegreesToRadians;
        return t;
    }
    // Dividing by the signed sx cancels the mirror: a = -2, b = 0 gives angle 0, not 180.
    t.rotation = std::atan2(m.b / sx, m.a / sx) / DegreesToRadians;
    t.scale = {sx, det / sx};
    return t;
}

}  // namespace Engine
