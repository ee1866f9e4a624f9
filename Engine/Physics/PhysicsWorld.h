#pragma once
// 2D trigger physics stepped by hand: bodies carry colliders (box, circle, convex polygon),
// Simulate(step) moves the bodies that move themselves, finds overlapping collider pairs and
// reports each new overlap once, as a trigger enter, to both colliders' handlers.
// There is no contact response: the battle only needs triggers and one freely flying body.
//
// Bodies and colliders are named by handles (index + generation); a stale handle is detected
// and ignored. Owners hang their own handle on userData; the world never reads it.
//
// A step allocates nothing once its working storage has grown to the scene's size: the sweep
// keeps its order from the last step, and colliders aimed at one owner's colliders (a hitbox
// at its target) are tested against those alone instead of against the crowd. Only colliders
// that moved or changed are placed again, and two that did neither keep their overlap from
// the last step without a new test.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Engine/Handle.h"
#include "Engine/Physics/PhysicsLayers.h"
#include "Engine/Transform.h"

namespace Engine {

struct BodyTag;
struct ColliderTag;
using BodyId = Handle<BodyTag>;
using ColliderId = Handle<ColliderTag>;

enum class BodyType { Static, Kinematic, Dynamic };

// Where a body is: its colliders are placed by scale, then rotation (degrees, counter-clockwise),
// then position. A negative x scale mirrors them.
struct BodyPose {
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
};

struct BodyDef {
    BodyType type = BodyType::Kinematic;
    BodyPose pose;
    Vec2 velocity;                 // units per second (kinematic and dynamic bodies)
    float angularVelocity = 0.0f;  // degrees per second
    float gravityScale = 1.0f;     // dynamic bodies
    float linearDrag = 0.0f;       // dynamic bodies: v *= 1 / (1 + step * drag)
    float angularDrag = 0.0f;
    bool active = true;
    std::uint64_t userData = 0;
};

enum class ShapeKind { Box, Circle, Polygon };

constexpr int MaxPolygonPoints = 8;

struct ColliderDef {
    ShapeKind kind = ShapeKind::Box;
    Vec2 size{1.0f, 1.0f};     // box: full width and height
    float radius = 0.5f;       // circle
    std::vector<Vec2> points;  // polygon: 3..8 points of a convex outline, either winding
    Vec2 offset;               // centre in the body's space
    float angle = 0.0f;        // box and polygon: rotation in the body's space, degrees
    bool isTrigger = true;
    int layer = PhysicsLayer::Default;
    bool enabled = true;
    std::uint64_t userData = 0;
    // Colliders of one owner share a group; 0 is none (see PhysicsWorld::SetReach).
    std::uint64_t group = 0;

    static ColliderDef Box(Vec2 size, Vec2 offset = {}, float angle = 0.0f);
    static ColliderDef Circle(float radius, Vec2 offset = {});
    static ColliderDef Polygon(std::vector<Vec2> points, Vec2 offset = {});
};

// What a collider's handler learns of an overlap that has just begun.
struct TriggerEvent {
    ColliderId self;
    BodyId selfBody;
    ColliderId other;
    BodyId otherBody;
    std::uint64_t otherUserData = 0;
    std::uint64_t otherBodyUserData = 0;
};

using TriggerHandler = std::function<void(const TriggerEvent&)>;
// Answers a body's pose at the start of each step (kinematic and static bodies).
using PoseProvider = std::function<BodyPose()>;

// The same as a provider, implemented by the owner of the body: one virtual call a step and no
// allocation. It must only read (no changes to the world) and must outlive its link: clear it
// or destroy the body before it goes.
class PoseSource {
public:
    virtual BodyPose CurrentPose() const = 0;

protected:
    ~PoseSource() = default;
};

// When a pose source is read: at every step, or only at the first step after it is set, after
// the body is activated or given a pose, and after PhysicsWorld::MarkMoved (an owner that
// knows when its placement changes: bodies that did not move then cost nothing).
enum class PoseReads { EveryStep, WhenMoved };

struct Bounds {
    Vec2 min;
    Vec2 max;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    LayerMatrix& Layers() { return _layers; }
    const LayerMatrix& Layers() const { return _layers; }
    Vec2 Gravity() const { return _gravity; }
    void SetGravity(Vec2 gravity) { _gravity = gravity; }

    // Bodies. Destroying a body destroys its colliders.
    BodyId CreateBody(const BodyDef& def = {});
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;

    BodyPose GetPose(BodyId body) const;
    void SetPose(BodyId body, const BodyPose& pose);
    void SetPosition(BodyId body, Vec2 position);
    void SetRotation(BodyId body, float degrees);
    // Read at the start of each step for a static or kinematic body; none clears it.
    void SetPoseProvider(BodyId body, PoseProvider provider);
    // Read at the start of each step (or as `reads` says) instead of a provider; none clears it.
    void SetPoseSource(BodyId body, const PoseSource* source, PoseReads reads = PoseReads::EveryStep);
    // The body's pose source has a new answer: it is read at the start of the next step.
    // Cheap enough to call at every change (the body is queued once).
    void MarkMoved(BodyId body);
    BodyType GetType(BodyId body) const;
    void SetType(BodyId body, BodyType type);
    Vec2 GetVelocity(BodyId body) const;
    void SetVelocity(BodyId body, Vec2 velocity);
    float GetAngularVelocity(BodyId body) const;
    void SetAngularVelocity(BodyId body, float degreesPerSecond);
    void SetGravityScale(BodyId body, float scale);
    void SetLinearDrag(BodyId body, float drag);
    void SetAngularDrag(BodyId body, float drag);
    // An inactive body takes no part in the simulation and forgets its overlaps.
    bool IsActive(BodyId body) const;
    void SetActive(BodyId body, bool active);
    std::uint64_t GetUserData(BodyId body) const;
    void SetUserData(BodyId body, std::uint64_t data);
    std::vector<ColliderId> GetColliders(BodyId body) const;

    // Colliders. A malformed definition (polygon outside 3..8 points or not convex, size or
    // radius not positive, layer outside 0..31) is refused with a logged error: null handle.
    ColliderId CreateCollider(BodyId body, const ColliderDef& def);
    void DestroyCollider(ColliderId collider);
    bool IsValid(ColliderId collider) const;

    BodyId GetBody(ColliderId collider) const;
    // A disabled collider takes no part and forgets its overlaps; enabling it again while it
    // overlaps reports a new enter.
    bool IsEnabled(ColliderId collider) const;
    void SetEnabled(ColliderId collider, bool enabled);
    int GetLayer(ColliderId collider) const;
    void SetLayer(ColliderId collider, int layer);
    bool IsTrigger(ColliderId collider) const;
    void SetTrigger(ColliderId collider, bool isTrigger);
    std::uint64_t GetUserData(ColliderId collider) const;
    void SetUserData(ColliderId collider, std::uint64_t data);
    // Called for every overlap of this collider that begins in a step; none clears it.
    void SetTriggerHandler(ColliderId collider, TriggerHandler handler);

    std::uint64_t GetGroup(ColliderId collider) const;
    void SetGroup(ColliderId collider, std::uint64_t group);
    // Narrows the collider to the colliders of one group (0: to none at all); the layers and the
    // other rules still apply. A collider narrowed the other way must reach this one's group too.
    // An overlap that was already there at the last step is not reported as new because of the
    // change.
    void SetReach(ColliderId collider, std::uint64_t group);
    // Back to every collider its layer meets.
    void ClearReach(ColliderId collider);
    // The group it is narrowed to, none when it is not.
    std::optional<std::uint64_t> GetReach(ColliderId collider) const;

    // The collider's point nearest to point at the body's current pose (point itself when
    // inside); none for a stale handle.
    std::optional<Vec2> ClosestPoint(ColliderId collider, Vec2 point) const;
    // The world box around the collider at its body's current pose.
    std::optional<Bounds> GetBounds(ColliderId collider) const;
    // Whether two colliders overlap at their bodies' current poses (layers not consulted).
    bool TestOverlap(ColliderId a, ColliderId b) const;

    // One step: pose providers, integration, overlap search, then the enter reports.
    // Handlers may move, disable or destroy bodies and colliders; reports to colliders that
    // are gone, disabled or no longer overlapping by then are dropped.
    void Simulate(float step);

    size_t BodyCount() const;
    size_t ColliderCount() const;
    // Overlapping pairs found by the last step.
    size_t OverlapCount() const;

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;  // shared so a step survives a handler destroying the world
    LayerMatrix _layers;
    Vec2 _gravity{0.0f, -9.81f};
};

}  // namespace Engine
