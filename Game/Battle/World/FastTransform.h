#pragma once
// World placement of battle objects without the trigonometry of the unrotated case. Battle
// objects are almost never rotated, and a world position is read many times per step (target
// search, physics poses), so the sine and cosine of a zero angle are not worth computing.
// The numbers are exactly those of Engine::Object::WorldMatrix and Transform::FromMatrix:
// cos(±0) is 1 and sin(±0) is ±0, and every other operation is the same, in the same order.

#include "Engine/Object.h"
#include "Engine/Transform.h"

namespace Tolvar::FastTransform {

// Affine2D::Compose of the local transform.
inline Engine::Affine2D Matrix(const Engine::Transform& t) {
    if (t.rotation != 0.0f) return t.Matrix();
    const float sn = t.rotation;  // the ±0 that sin(±0) answers
    return {t.scale.x, sn * t.scale.x, -sn * t.scale.y, t.scale.y, t.position.x, t.position.y};
}

// Object::WorldMatrix.
inline Engine::Affine2D WorldMatrix(const Engine::Object& object) {
    Engine::Affine2D m = Matrix(object.Local());
    for (const Engine::Object* p = object.Parent(); p; p = p->Parent()) m = Matrix(p->Local()) * m;
    return m;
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
