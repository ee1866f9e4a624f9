#include "Engine/Physics/PhysicsWorld.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>

#include "Engine/Log.h"

namespace Engine {

ColliderDef ColliderDef::Box(Vec2 size, Vec2 offset, float angle) {
    ColliderDef def;
    def.kind = ShapeKind::Box;
    def.size = size;
    def.offset = offset;
    def.angle = angle;
    return def;
}

ColliderDef ColliderDef::Circle(float radius, Vec2 offset) {
    ColliderDef def;
    def.kind = ShapeKind::Circle;
    def.radius = radius;
    def.offset = offset;
    return def;
}

ColliderDef ColliderDef::Polygon(std::vector<Vec2> points, Vec2 offset) {
    ColliderDef def;
    def.kind = ShapeKind::Polygon;
    def.points = std::move(points);
    def.offset = offset;
    return def;
}

namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Checks a convex outline and puts it in counter-clockwise order; an error text otherwise.
std::string NormalizeConvex(std::vector<Vec2>& points) {
    const size_t n = points.size();
    if (n < 3 || n > static_cast<size_t>(MaxPolygonPoints))
        return "a polygon needs 3 to " + std::to_string(MaxPolygonPoints) + " points, got " +
               std::to_string(n);
    for (Vec2 p : points)
        if (!Finite(p)) return "a polygon point is not a finite number";
    float area = 0.0f;
    for (size_t i = 0; i < n; ++i) area += Cross(points[i], points[(i + 1) % n]);
    if (std::abs(area) < 1e-8f) return "the polygon has no area";
    if (area < 0) std::reverse(points.begin(), points.end());
    // Every turn to the left and one full turn in all: a convex, simple outline.
    float turning = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        Vec2 e0 = points[(i + 1) % n] - points[i];
        Vec2 e1 = points[(i + 2) % n] - points[(i + 1) % n];
        float c = Cross(e0, e1);
        if (c < -1e-6f * (e0.Length() * e1.Length() + 1e-12f)) return "the polygon is not convex";
        turning += std::atan2(c, Dot(e0, e1));
    }
    if (std::abs(turning - 2.0f * std::numbers::pi_v<float>) > 1e-3f)
        return "the polygon is not convex";
    return {};
}

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

struct WorldShape {
    bool isCircle = false;
    // A polygon that is an axis-aligned rectangle: its bounds are its exact outline.
    bool isAxisBox = false;
    b2PolygonShape polygon;
    b2CircleShape circle;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    const b2Shape* Shape() const {
        return isCircle ? static_cast<const b2Shape*>(&circle) : static_cast<const b2Shape*>(&polygon);
    }
};

// The overlap of two shapes whose bounds meet, where it is plain without the exact test:
// 1 overlapping, 0 apart, -1 for the exact test to say (other shapes, or too close to call).
int QuickOverlap(const WorldShape& p, const WorldShape& q) {
    if (p.isAxisBox && q.isAxisBox) {
        // Bounds overlapping with some area: the rectangles overlap. Touching ones are left
        // to the exact test.
        const bool inside = q.maxX > p.minX && p.maxX > q.minX && q.minY < p.maxY && p.minY < q.maxY;
        return inside ? 1 : -1;
    }
    const WorldShape* box = p.isAxisBox ? &p : q.isAxisBox ? &q : nullptr;
    const WorldShape* circle = p.isCircle ? &p : q.isCircle ? &q : nullptr;
    if (!box || !circle) return -1;
    const float cx = circle->circle.m_p.x, cy = circle->circle.m_p.y, r = circle->circle.m_radius;
    const float dx = std::max({box->minX - cx, 0.0f, cx - box->maxX});
    const float dy = std::max({box->minY - cy, 0.0f, cy - box->maxY});
    const float d = std::sqrt(dx * dx + dy * dy);
    // Far wider than the rounding of the exact test at battlefield sizes.
    const float margin = 1e-3f + 1e-5f * (std::abs(cx) + std::abs(cy) + r);
    if (d < r - margin) return 1;
    if (d > r + margin) return 0;
    return -1;
}

}  // namespace

struct PhysicsWorld::Impl {
    struct Body {
        std::uint32_t generation = 0;
        bool live = false;
        BodyType type = BodyType::Kinematic;
        BodyPose pose;
        Vec2 velocity;
        float angularVelocity = 0, gravityScale = 1, linearDrag = 0, angularDrag = 0;
        bool active = true;
        std::uint64_t userData = 0;
        PoseProvider provider;
        std::vector<std::uint32_t> colliders;
    };

    struct Collider {
        std::uint32_t generation = 0;
        // Changes whenever the collider leaves the simulation (disabled, its body deactivated,
        // destroyed) and is never reset, so a pair remembered across that is seen as new.
        std::uint32_t epoch = 0;
        bool live = false;
        std::uint32_t body = 0;
        ShapeKind kind = ShapeKind::Box;
        std::array<Vec2, MaxPolygonPoints> points{};  // box corners or polygon, local
        int count = 0;
        float radius = 0;
        Vec2 offset;
        bool trigger = true, enabled = true;
        int layer = PhysicsLayer::Default;
        std::uint64_t userData = 0;
        TriggerHandler handler;
    };

    struct Proxy {
        std::uint32_t collider;
        std::uint32_t body;
        int layer;
        bool trigger;
        bool isStatic;
        WorldShape shape;
    };

    struct Pair {
        std::uint32_t a, b;  // collider slots, a < b
        std::uint32_t epochA, epochB;
        bool SameColliders(const Pair& o) const { return a == o.a && b == o.b; }
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };

    std::vector<Body> bodies;
    std::vector<std::uint32_t> freeBodies;
    std::vector<Collider> colliders;
    std::vector<std::uint32_t> freeColliders;
    size_t bodyCount = 0, colliderCount = 0;
    bool simulating = false;

    // Working storage of a step, kept to avoid allocating every step.
    struct SweepBox {
        float minX, maxX, minY, maxY;
        std::uint32_t proxy;
        std::uint32_t body;
        std::uint32_t mask;
        int layer;
        bool trigger;
        bool isStatic;
    };

    std::vector<Proxy> proxies;
    std::vector<SweepBox> boxes;
    std::array<std::vector<std::uint32_t>, PhysicsLayer::MaxLayers> sweep;
    std::vector<Pair> previous, current, entered;

    // The pairs of `previous` by collider slots, for the test of a pair being new: open
    // addressing on a + b * 2^32 (never 0, as a < b), rebuilt at every step.
    struct KnownPair {
        std::uint64_t key = 0;
        std::uint32_t epochA = 0, epochB = 0;
    };
    std::vector<KnownPair> known;
    static std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
        return static_cast<std::uint64_t>(b) << 32 | a;
    }
    size_t KnownHome(std::uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (known.size() - 1);
    }
    void RebuildKnown(const std::vector<Pair>& pairs) {
        size_t capacity = 64;
        while (capacity < pairs.size() * 2) capacity *= 2;
        if (known.size() < capacity) known.resize(capacity);
        std::fill(known.begin(), known.end(), KnownPair{});
        for (const Pair& pair : pairs) {
            const std::uint64_t key = PairKey(pair.a, pair.b);
            size_t i = KnownHome(key);
            while (known[i].key != 0 && known[i].key != key) i = (i + 1) & (known.size() - 1);
            known[i] = KnownPair{key, pair.epochA, pair.epochB};
        }
    }
    bool IsKnown(const Pair& pair) const {
        if (known.empty()) return false;
        const std::uint64_t key = PairKey(pair.a, pair.b);
        for (size_t i = KnownHome(key);; i = (i + 1) & (known.size() - 1)) {
            if (known[i].key == 0) return false;
            if (known[i].key == key) return known[i].epochA == pair.epochA && known[i].epochB == pair.epochB;
        }
    }

    Body* GetBody(BodyId id) {
        if (id.index1 == 0 || id.index1 > bodies.size()) return nullptr;
        Body& b = bodies[id.index1 - 1];
        return b.live && b.generation == id.generation ? &b : nullptr;
    }
    Collider* GetCollider(ColliderId id) {
        if (id.index1 == 0 || id.index1 > colliders.size()) return nullptr;
        Collider& c = colliders[id.index1 - 1];
        return c.live && c.generation == id.generation ? &c : nullptr;
    }
    BodyId BodyHandle(std::uint32_t slot) const { return {slot + 1, bodies[slot].generation}; }
    ColliderId ColliderHandle(std::uint32_t slot) const { return {slot + 1, colliders[slot].generation}; }

    // The collider in world space at its body's pose; false when the pose is not finite.
    // Affine2D::Compose, without the trigonometry of an unrotated body (cos ±0 is 1, sin ±0 is ±0).
    static Affine2D Matrix(const Body& b) {
        const BodyPose& p = b.pose;
        if (p.rotation != 0.0f) return Affine2D::Compose(p.position, p.rotation, p.scale);
        const float sn = p.rotation;
        return {p.scale.x, sn * p.scale.x, -sn * p.scale.y, p.scale.y, p.position.x, p.position.y};
    }

    static bool Place(const Collider& c, const Body& b, WorldShape& out) { return Place(c, b, Matrix(b), out); }

    static bool Place(const Collider& c, const Body& b, const Affine2D& m, WorldShape& out) {
        if (c.kind == ShapeKind::Circle) {
            Vec2 centre = m.Apply(c.offset);
            float scale = std::max(std::abs(b.pose.scale.x), std::abs(b.pose.scale.y));
            float r = c.radius * scale;
            if (!Finite(centre) || !Finite(r)) return false;
            out.isCircle = true;
            out.isAxisBox = false;
            out.circle.m_p = ToB2(centre);
            out.circle.m_radius = r;
            out.minX = centre.x - r;
            out.maxX = centre.x + r;
            out.minY = centre.y - r;
            out.maxY = centre.y + r;
            return true;
        }
        out.isCircle = false;
        out.polygon.m_count = c.count;
        out.polygon.m_radius = 0.0f;  // exact outlines, no skin
        out.minX = out.minY = INFINITY;
        out.maxX = out.maxY = -INFINITY;
        Vec2 sum;
        for (int i = 0; i < c.count; ++i) {
            Vec2 p = m.Apply(c.points[static_cast<size_t>(i)]);
            if (!Finite(p)) return false;
            out.polygon.m_vertices[i] = ToB2(p);
            sum += p;
            out.minX = std::min(out.minX, p.x);
            out.maxX = std::max(out.maxX, p.x);
            out.minY = std::min(out.minY, p.y);
            out.maxY = std::max(out.maxY, p.y);
        }
        out.polygon.m_centroid = ToB2(sum / static_cast<float>(c.count));
        out.isAxisBox = false;
        if (c.count == 4) {
            const b2Vec2* v = out.polygon.m_vertices;
            out.isAxisBox = (v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x) ||
                            (v[0].x == v[1].x && v[1].y == v[2].y && v[2].x == v[3].x && v[3].y == v[0].y);
            out.isAxisBox = out.isAxisBox && out.minX < out.maxX && out.minY < out.maxY;
        }
        return true;
    }

    bool Place(std::uint32_t colliderSlot, WorldShape& out) const {
        const Collider& c = colliders[colliderSlot];
        return Place(c, bodies[c.body], out);
    }

    void ReleaseCollider(std::uint32_t slot) {
        Collider& c = colliders[slot];
        c.live = false;
        ++c.generation;
        ++c.epoch;
        c.handler = nullptr;
        freeColliders.push_back(slot);
        --colliderCount;
    }

    bool StillOverlapping(std::uint32_t slot, std::uint32_t epoch) const {
        const Collider& c = colliders[slot];
        return c.live && c.epoch == epoch && c.enabled && bodies[c.body].live && bodies[c.body].active;
    }

    void Deliver(const Pair& pair, bool toA) {
        if (!StillOverlapping(pair.a, pair.epochA) || !StillOverlapping(pair.b, pair.epochB)) return;
        const std::uint32_t self = toA ? pair.a : pair.b;
        const std::uint32_t other = toA ? pair.b : pair.a;
        if (!colliders[self].handler) return;
        TriggerEvent event;
        event.self = ColliderHandle(self);
        event.selfBody = BodyHandle(colliders[self].body);
        event.other = ColliderHandle(other);
        event.otherBody = BodyHandle(colliders[other].body);
        event.otherUserData = colliders[other].userData;
        event.otherBodyUserData = bodies[colliders[other].body].userData;
        // The handler may destroy its own collider: keep it alive outside the slot while it runs.
        TriggerHandler handler = std::move(colliders[self].handler);
        colliders[self].handler = nullptr;
        handler(event);
        Collider& after = colliders[self];
        if (after.live && after.generation == event.self.generation && !after.handler)
            after.handler = std::move(handler);
    }
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_shared<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    Impl& w = *_impl;
    std::uint32_t slot;
    if (!w.freeBodies.empty()) {
        slot = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(w.bodies.size());
        w.bodies.emplace_back();
    }
    Impl::Body& b = w.bodies[slot];
    const std::uint32_t generation = b.generation;
    b = Impl::Body{};
    b.generation = generation;
    b.live = true;
    b.type = def.type;
    b.pose = def.pose;
    b.velocity = def.velocity;
    b.angularVelocity = def.angularVelocity;
    b.gravityScale = def.gravityScale;
    b.linearDrag = def.linearDrag;
    b.angularDrag = def.angularDrag;
    b.active = def.active;
    b.userData = def.userData;
    ++w.bodyCount;
    return w.BodyHandle(slot);
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *_impl;
    Impl::Body* b = w.GetBody(id);
    if (!b) return;
    for (std::uint32_t c : b->colliders) w.ReleaseCollider(c);
    b->colliders.clear();
    b->provider = nullptr;
    b->live = false;
    ++b->generation;
    w.freeBodies.push_back(id.index1 - 1);
    --w.bodyCount;
}

bool PhysicsWorld::IsValid(BodyId id) const { return _impl->GetBody(id) != nullptr; }

BodyPose PhysicsWorld::GetPose(BodyId id) const {
    const Impl::Body* b = _impl->GetBody(id);
    return b ? b->pose : BodyPose{};
}

void PhysicsWorld::SetPose(BodyId id, const BodyPose& pose) {
    if (Impl::Body* b = _impl->GetBody(id)) b->pose = pose;
}

void PhysicsWorld::SetPosition(BodyId id, Vec2 position) {
    if (Impl::Body* b = _impl->GetBody(id)) b->pose.position = position;
}

void PhysicsWorld::SetRotation(BodyId id, float degrees) {
    if (Impl::Body* b = _impl->GetBody(id)) b->pose.rotation = degrees;
}

void PhysicsWorld::SetPoseProvider(BodyId id, PoseProvider provider) {
    if (Impl::Body* b = _impl->GetBody(id)) b->provider = std::move(provider);
}

BodyType PhysicsWorld::GetType(BodyId id) const {
    const Impl::Body* b = _impl->GetBody(id);
    return b ? b->type : BodyType::Static;
}

void PhysicsWorld::SetType(BodyId id, BodyType type) {
    if (Impl::Body* b = _impl->GetBody(id)) b->type = type;
}

Vec2 PhysicsWorld::GetVelocity(BodyId id) const {
    const Impl::Body* b = _impl->GetBody(id);
    return b ? b->velocity : Vec2{};
}

void PhysicsWorld::SetVelocity(BodyId id, Vec2 velocity) {
    if (Impl::Body* b = _impl->GetBody(id)) b->velocity = velocity;
}

float PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const Impl::Body* b = _impl->GetBody(id);
    return b ? b->angularVelocity : 0.0f;
}

void PhysicsWorld::SetAngularVelocity(BodyId id, float degreesPerSecond) {
    if (Impl::Body* b = _impl->GetBody(id)) b->angularVelocity = degreesPerSecond;
}

void PhysicsWorld::SetGravityScale(BodyId id, float scale) {
    if (Impl::Body* b = _impl->GetBody(id)) b->gravityScale = scale;
}

void PhysicsWorld::SetLinearDrag(BodyId id, float drag) {
    if (Impl::Body* b = _impl->GetBody(id)) b->linearDrag = drag;
}

void PhysicsWorld::SetAngularDrag(BodyId id, float drag) {
    if (Impl::Body* b = _impl->GetBody(id)) b->angularDrag = drag;
}

bool PhysicsWorld::IsActive(BodyId id) const {
    const Impl::Body* b = _impl->GetBody(id);
    return b && b->active;
}

void PhysicsWorld::SetActive(BodyId id, bool active) {
    Impl::Body* b = _impl->GetBody(id);
    if (!b || b->active == active) return;
    b->active = active;
    if (!active)
        for (std::uint32_t c : b->colliders) ++_impl->colliders[c].epoch;
}

std::uint64_t PhysicsWorld::GetUserData(BodyId id) const {
    const Impl::Body* b = _impl->GetBody(id);
    return b ? b->userData : 0;
}

void PhysicsWorld::SetUserData(BodyId id, std::uint64_t data) {
    if (Impl::Body* b = _impl->GetBody(id)) b->userData = data;
}

std::vector<ColliderId> PhysicsWorld::GetColliders(BodyId id) const {
    std::vector<ColliderId> result;
    if (const Impl::Body* b = _impl->GetBody(id))
        for (std::uint32_t c : b->colliders) result.push_back(_impl->ColliderHandle(c));
    return result;
}

ColliderId PhysicsWorld::CreateCollider(BodyId bodyId, const ColliderDef& def) {
    Impl& w = *_impl;
    if (!w.GetBody(bodyId)) {
        Log::Error("PhysicsWorld: collider for a body that does not exist");
        return {};
    }
    if (def.layer < 0 || def.layer >= PhysicsLayer::MaxLayers) {
        Log::Error("PhysicsWorld: collider layer " + std::to_string(def.layer) + " is outside 0..31");
        return {};
    }
    if (!Finite(def.offset) || !Finite(def.angle)) {
        Log::Error("PhysicsWorld: collider offset is not a finite number");
        return {};
    }
    Impl::Collider shape;
    shape.kind = def.kind;
    shape.offset = def.offset;
    const Affine2D local = Affine2D::Compose(def.offset, def.angle, {1.0f, 1.0f});
    switch (def.kind) {
    case ShapeKind::Box: {
        if (!(def.size.x > 0 && def.size.y > 0) || !Finite(def.size)) {
            Log::Error("PhysicsWorld: a box needs a positive width and height");
            return {};
        }
        const float hx = def.size.x * 0.5f, hy = def.size.y * 0.5f;
        const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        for (int i = 0; i < 4; ++i) shape.points[static_cast<size_t>(i)] = local.Apply(corners[i]);
        shape.count = 4;
        break;
    }
    case ShapeKind::Circle:
        if (!(def.radius > 0) || !Finite(def.radius)) {
            Log::Error("PhysicsWorld: a circle needs a positive radius");
            return {};
        }
        shape.radius = def.radius;
        break;
    case ShapeKind::Polygon: {
        std::vector<Vec2> points = def.points;
        if (std::string error = NormalizeConvex(points); !error.empty()) {
            Log::Error("PhysicsWorld: " + error);
            return {};
        }
        for (size_t i = 0; i < points.size(); ++i) shape.points[i] = local.Apply(points[i]);
        shape.count = static_cast<int>(points.size());
        break;
    }
    }

    std::uint32_t slot;
    if (!w.freeColliders.empty()) {
        slot = w.freeColliders.back();
        w.freeColliders.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(w.colliders.size());
        w.colliders.emplace_back();
    }
    Impl::Collider& c = w.colliders[slot];
    shape.generation = c.generation;
    shape.epoch = c.epoch + 1;
    shape.live = true;
    shape.body = bodyId.index1 - 1;
    shape.trigger = def.isTrigger;
    shape.enabled = def.enabled;
    shape.layer = def.layer;
    shape.userData = def.userData;
    c = std::move(shape);
    w.bodies[c.body].colliders.push_back(slot);
    ++w.colliderCount;
    return w.ColliderHandle(slot);
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& w = *_impl;
    Impl::Collider* c = w.GetCollider(id);
    if (!c) return;
    auto& list = w.bodies[c->body].colliders;
    list.erase(std::remove(list.begin(), list.end(), id.index1 - 1), list.end());
    w.ReleaseCollider(id.index1 - 1);
}

bool PhysicsWorld::IsValid(ColliderId id) const { return _impl->GetCollider(id) != nullptr; }

BodyId PhysicsWorld::GetBody(ColliderId id) const {
    const Impl::Collider* c = _impl->GetCollider(id);
    return c ? _impl->BodyHandle(c->body) : BodyId{};
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const Impl::Collider* c = _impl->GetCollider(id);
    return c && c->enabled;
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Impl::Collider* c = _impl->GetCollider(id);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    if (!enabled) ++c->epoch;
}

int PhysicsWorld::GetLayer(ColliderId id) const {
    const Impl::Collider* c = _impl->GetCollider(id);
    return c ? c->layer : PhysicsLayer::Default;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    if (layer < 0 || layer >= PhysicsLayer::MaxLayers) {
        Log::Error("PhysicsWorld: collider layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    if (Impl::Collider* c = _impl->GetCollider(id)) c->layer = layer;
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const Impl::Collider* c = _impl->GetCollider(id);
    return c && c->trigger;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
    if (Impl::Collider* c = _impl->GetCollider(id)) c->trigger = isTrigger;
}

std::uint64_t PhysicsWorld::GetUserData(ColliderId id) const {
    const Impl::Collider* c = _impl->GetCollider(id);
    return c ? c->userData : 0;
}

void PhysicsWorld::SetUserData(ColliderId id, std::uint64_t data) {
    if (Impl::Collider* c = _impl->GetCollider(id)) c->userData = data;
}

void PhysicsWorld::SetTriggerHandler(ColliderId id, TriggerHandler handler) {
    if (Impl::Collider* c = _impl->GetCollider(id)) c->handler = std::move(handler);
}

std::optional<Vec2> PhysicsWorld::ClosestPoint(ColliderId id, Vec2 point) const {
    Impl::Collider* c = _impl->GetCollider(id);
    if (!c || !Finite(point)) return std::nullopt;
    WorldShape shape;
    if (!_impl->Place(id.index1 - 1, shape)) return std::nullopt;
    // Distance to the core (centre of a circle, outline of a polygon), radius added after,
    // so a point inside answers itself.
    const b2Vec2 target = ToB2(point);
    b2DistanceInput input;
    input.proxyA.Set(shape.Shape(), 0);
    input.proxyA.m_radius = 0.0f;
    input.proxyB.Set(&target, 1, 0.0f);
    input.transformA.SetIdentity();
    input.transformB.SetIdentity();
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    const float radius = shape.isCircle ? shape.circle.m_radius : 0.0f;
    if (output.distance <= radius + 1e-6f) return point;
    Vec2 core = FromB2(output.pointA);
    return core + (point - core) * (radius / output.distance);
}

std::optional<Bounds> PhysicsWorld::GetBounds(ColliderId id) const {
    if (!_impl->GetCollider(id)) return std::nullopt;
    WorldShape shape;
    if (!_impl->Place(id.index1 - 1, shape)) return std::nullopt;
    return Bounds{{shape.minX, shape.minY}, {shape.maxX, shape.maxY}};
}

bool PhysicsWorld::TestOverlap(ColliderId a, ColliderId b) const {
    if (!_impl->GetCollider(a) || !_impl->GetCollider(b)) return false;
    WorldShape sa, sb;
    if (!_impl->Place(a.index1 - 1, sa) || !_impl->Place(b.index1 - 1, sb)) return false;
    b2Transform identity;
    identity.SetIdentity();
    return b2TestOverlap(sa.Shape(), 0, sb.Shape(), 0, identity, identity);
}

void PhysicsWorld::Simulate(float step) {
    const std::shared_ptr<Impl> keep = _impl;
    Impl& w = *keep;
    const LayerMatrix layers = _layers;
    const Vec2 gravity = _gravity;
    if (w.simulating) {
        Log::Error("PhysicsWorld: Simulate called while a step runs; ignored");
        return;
    }
    if (!(step >= 0.0f) || !Finite(step)) {
        Log::Error("PhysicsWorld: Simulate with a step that is not a non-negative number; ignored");
        return;
    }
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(w.simulating);

    // 1. Poses: providers for placed bodies, integration for moving ones.
    const size_t bodyCount = w.bodies.size();
    for (size_t i = 0; i < bodyCount; ++i) {
        Impl::Body& b = w.bodies[i];
        if (!b.live || !b.active) continue;
        if (b.type != BodyType::Dynamic && b.provider) {
            // The provider may create or destroy bodies: do not hold the slot across the call.
            const std::uint32_t generation = b.generation;
            PoseProvider provider = std::move(b.provider);
            b.provider = nullptr;
            BodyPose pose = provider();
            Impl::Body& after = w.bodies[i];
            if (after.live && after.generation == generation) {
                after.pose = pose;
                if (!after.provider) after.provider = std::move(provider);
            }
            continue;
        }
        if (b.type == BodyType::Dynamic) {
            b.velocity += gravity * (b.gravityScale * step);
            b.velocity = b.velocity * (1.0f / (1.0f + step * std::max(b.linearDrag, 0.0f)));
            b.angularVelocity *= 1.0f / (1.0f + step * std::max(b.angularDrag, 0.0f));
        }
        if (b.type != BodyType::Static) {
            b.pose.position += b.velocity * step;
            b.pose.rotation += b.angularVelocity * step;
        }
    }

    // 2. World shapes of everything that takes part, one matrix per body.
    // Proxies are reused from step to step (they are large), so the vector only grows.
    size_t proxyCount = 0;
    for (const Impl::Body& b : w.bodies) {
        if (!b.live || !b.active || b.colliders.empty()) continue;
        const Affine2D matrix = Impl::Matrix(b);
        for (std::uint32_t slot : b.colliders) {
            const Impl::Collider& c = w.colliders[slot];
            if (!c.enabled) continue;
            if (proxyCount == w.proxies.size()) w.proxies.emplace_back();
            Impl::Proxy& proxy = w.proxies[proxyCount];
            if (!Impl::Place(c, b, matrix, proxy.shape)) continue;
            ++proxyCount;
            proxy.collider = slot;
            proxy.body = c.body;
            proxy.layer = c.layer;
            proxy.trigger = c.trigger;
            proxy.isStatic = b.type == BodyType::Static;
        }
    }

    // 3. Sort and sweep along x (the battlefield is long and thin), one open list per layer
    //    so that a proxy only meets the layers its layer reaches. The sweep reads small
    //    boxes kept apart from the large proxies; the shapes are read only when bounds meet.
    w.boxes.resize(proxyCount);
    for (std::uint32_t i = 0; i < proxyCount; ++i) {
        const Impl::Proxy& proxy = w.proxies[i];
        Impl::SweepBox& box = w.boxes[i];
        box.minX = proxy.shape.minX;
        box.maxX = proxy.shape.maxX;
        box.minY = proxy.shape.minY;
        box.maxY = proxy.shape.maxY;
        box.proxy = i;
        box.body = proxy.body;
        box.mask = layers.Mask(proxy.layer);
        box.layer = proxy.layer;
        box.trigger = proxy.trigger;
        box.isStatic = proxy.isStatic;
    }
    // Ties in x may come in any order: the pairs found do not depend on it.
    std::sort(w.boxes.begin(), w.boxes.end(),
              [](const Impl::SweepBox& l, const Impl::SweepBox& r) { return l.minX < r.minX; });
    for (auto& list : w.sweep) list.clear();
    w.current.clear();
    b2Transform identity;
    identity.SetIdentity();
    for (std::uint32_t index = 0; index < proxyCount; ++index) {
        const Impl::SweepBox& p = w.boxes[index];
        std::uint32_t mask = p.mask;
        while (mask) {
            const int layer = std::countr_zero(mask);
            mask &= mask - 1;
            auto& open = w.sweep[static_cast<size_t>(layer)];
            for (size_t k = 0; k < open.size();) {
                const Impl::SweepBox& q = w.boxes[open[k]];
                if (q.maxX < p.minX) {
                    open[k] = open.back();
                    open.pop_back();
                    continue;
                }
                ++k;
                if (q.body == p.body || !(p.trigger || q.trigger) || (p.isStatic && q.isStatic)) continue;
                if (q.minY > p.maxY || p.minY > q.maxY) continue;
                const Impl::Proxy& pp = w.proxies[p.proxy];
                const Impl::Proxy& qp = w.proxies[q.proxy];
                const int quick = QuickOverlap(pp.shape, qp.shape);
                if (quick == 0) continue;
                if (quick < 0 && !b2TestOverlap(pp.shape.Shape(), 0, qp.shape.Shape(), 0, identity, identity))
                    continue;
                const std::uint32_t a = std::min(pp.collider, qp.collider);
                const std::uint32_t b = std::max(pp.collider, qp.collider);
                w.current.push_back({a, b, w.colliders[a].epoch, w.colliders[b].epoch});
            }
        }
        w.sweep[static_cast<size_t>(p.layer)].push_back(index);
    }

    // 4. New overlaps: pairs not present in the last step with the same epochs, reported in
    //    the order of their collider slots.
    w.entered.clear();
    for (const Impl::Pair& pair : w.current)
        if (!w.IsKnown(pair)) w.entered.push_back(pair);
    std::sort(w.entered.begin(), w.entered.end());
    w.RebuildKnown(w.current);
    std::swap(w.previous, w.current);

    // 5. Reports, after the search, each checked again just before it is delivered. The
    //    list is moved out so handlers cannot disturb it.
    std::vector<Impl::Pair> entered = std::move(w.entered);
    w.entered.clear();
    for (const Impl::Pair& pair : entered) {
        w.Deliver(pair, true);
        w.Deliver(pair, false);
    }
    entered.clear();
    w.entered = std::move(entered);
}

size_t PhysicsWorld::BodyCount() const { return _impl->bodyCount; }
size_t PhysicsWorld::ColliderCount() const { return _impl->colliderCount; }
size_t PhysicsWorld::OverlapCount() const { return _impl->previous.size(); }

}  // namespace Engine
