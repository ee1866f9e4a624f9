#pragma once
// 2D placement math: vectors, affine matrices, and an object's local transform
// (position, scale with negative x for mirroring, rotation about z in degrees).

#include <cmath>

namespace Engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::hypot(x, y); }
};

inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

// Maps p to (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Affine2D Identity() { return {}; }
    static Affine2D Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2D Rotation(float degrees);
    // Translate * Rotate * Scale: how a local transform places its content in the parent.
    // Inline: battle objects compose their chains millions of times, almost all unrotated.
    static Affine2D Compose(Vec2 position, float rotationDegrees, Vec2 scale) {
        // Skips the trigonometry with the same numbers (cos ±0 is 1, sin ±0 is ±0).
        if (rotationDegrees == 0.0f) {
            const float sn = rotationDegrees;
            return {scale.x, sn * scale.x, -sn * scale.y, scale.y, position.x, position.y};
        }
        return ComposeRotated(position, rotationDegrees, scale);
    }

    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    // The inverse; identity for a singular matrix (a zero scale has no inverse to use).
    Affine2D Inverse() const;

private:
    static Affine2D ComposeRotated(Vec2 position, float rotationDegrees, Vec2 scale);
};

struct Transform {
    Vec2 position;
    Vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;  // degrees, counter-clockwise

    Affine2D Matrix() const { return Affine2D::Compose(position, rotation, scale); }
    // The transform of a matrix without shear. A mirrored matrix is read as a negative x scale.
    static Transform FromMatrix(const Affine2D& m);
};

}  // namespace Engine
