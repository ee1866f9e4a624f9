#pragma once
// World placement of battle objects without the trigonometry of the unrotated case. Battle
// objects are almost never rotated, and a world position is read many times per step (target
// search, physics poses), so the sine and cosine of a zero angle are not worth computing.
// Matrices come from Affine2D::Compose, which skips them itself; the numbers are exactly those
// of Engine::Object::WorldMatrix and Transform::FromMatrix: cos(±0) is 1 and sin(±0) is ±0, and
// every other operation is the same, in the same order.

#include <cstdint>

#include "Engine/Object.h"
#include "Engine/Transform.h"

namespace Tolvar::FastTransform {

// The local transform's matrix (Affine2D::Compose skips the trigonometry itself).
inline Engine::Affine2D Matrix(const Engine::Transform& t) { return t.Matrix(); }

// Object::WorldMatrix.
inline Engine::Affine2D WorldMatrix(const Engine::Object& object) {
    Engine::Affine2D m = Matrix(object.Local());
    for (const Engine::Object* p = object.Parent(); p; p = p->Parent()) m = Matrix(p->Local()) * m;
    return m;
}

// The newest transform stamp on the way up: the world matrix is unchanged while it is not above
// the one of the last computation.
inline std::uint64_t ChainStamp(const Engine::Object& object) {
    std::uint64_t stamp = object.TransformStamp();
    for (const Engine::Object* p = object.Parent(); p; p = p->Parent())
        stamp = p->TransformStamp() > stamp ? p->TransformStamp() : stamp;
    return stamp;
}

inline Engine::Vec2 WorldPosition(const Engine::Object& object) {
    const Engine::Affine2D m = WorldMatrix(object);
    return {m.tx, m.ty};
}

// Object::SetWorldPosition.
inline void SetWorldPosition(Engine::Object& object, Engine::Vec2 position) {
    const Engine::Object* parent = object.Parent();
    object.SetLocalPosition(parent ? WorldMatrix(*parent).Inverse().Apply(position) : position);
}

// Transform::FromMatrix; the trigonometry only for a rotated matrix.
inline Engine::Transform FromMatrix(const Engine::Affine2D& m) {
    if (m.b != 0.0f) return Engine::Transform::FromMatrix(m);
    // hypot(a, ±0) is |a| exactly.
    float sx = m.a < 0.0f ? -m.a : m.a;
    const float det = m.Determinant();
    if (det < 0) sx = -sx;
    if (sx == 0.0f || !(m.a / sx > 0.0f)) return Engine::Transform::FromMatrix(m);
    Engine::Transform t;
    t.position = {m.tx, m.ty};
    // atan2(±0, positive) is ±0, and so is ±0 in degrees.
    t.rotation = m.b / sx;
    t.scale = {sx, det / sx};
    return t;
}

}  // namespace Tolvar::FastTransform
