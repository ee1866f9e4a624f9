#include "Engine/Physics/PhysicsWorld.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "Engine/Log.h"
#include "Engine/SlotMap.h"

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
        BodyType type = BodyType::Kinematic;
        BodyPose pose;
        Vec2 velocity;
        float angularVelocity = 0, gravityScale = 1, linearDrag = 0, angularDrag = 0;
        bool active = true;
        std::uint64_t userData = 0;
        PoseProvider provider;
        const PoseSource* source = nullptr;
        std::vector<std::uint32_t> colliders;
    };

    struct Collider {
        // Changes whenever the collider leaves the simulation (disabled, its body deactivated,
        // destroyed) and is never reset, so a pair remembered across that is seen as new.
        std::uint32_t epoch = 0;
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
        std::uint64_t group = 0;
        bool narrowed = false;
        std::uint64_t reach = 0;
        // Set when the reach changes, until the next step has looked at it.
        bool reachChanged = false;
        // Its proxy in the step of each parity (valid while the stamp is that step's number).
        std::array<std::uint32_t, 2> proxyStep{};
        std::array<std::uint32_t, 2> proxyAt{};
        // The step that last put it in the sweep order.
        std::uint32_t sweepStep = 0;
        // Into its two world shapes (colliderShapes): the latest, placed at placedPose, and the
        // one before it, which the last step may still name. A body that has not moved keeps
        // its shapes as they are.
        int latestShape = -1;
        BodyPose placedPose;
        std::array<float, 4> bounds{};  // of the latest shape: min x, max x, min y, max y
    };

    struct Proxy {
        std::uint32_t collider;
        std::uint32_t body;
        std::uint32_t epoch;
        std::uint32_t mask;
        int layer;
        bool trigger;
        bool isStatic;
        bool narrowed;
        std::uint64_t group;
        std::uint64_t reach;
        // The next proxy of the same group in this step, or NoProxy.
        std::uint32_t nextInGroup;
        // Into the collider's shapes.
        int shape;
        float minX, maxX, minY, maxY;
    };
    static constexpr std::uint32_t NoProxy = 0xFFFFFFFFu;

    struct Pair {
        std::uint32_t a, b;  // collider slots, a < b
        std::uint32_t epochA, epochB;
        bool SameColliders(const Pair& o) const { return a == o.a && b == o.b; }
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };

    SlotMap<Body, BodyTag> bodies;
    SlotMap<Collider, ColliderTag> colliders;
    // By collider slot; apart from the colliders, which the step walks often.
    std::vector<std::array<WorldShape, 2>> colliderShapes;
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

    // Steps are numbered from 1; stamps of 0 name no step.
    std::uint32_t stepNumber = 0;
    // This step's proxies and the last step's, by the parity of the step number.
    std::array<std::vector<Proxy>, 2> proxies;
    // The sweep's boxes in the order of the last step, so that sorting them is nearly free.
    std::vector<SweepBox> boxes;
    std::vector<std::uint32_t> order;
    std::array<std::vector<std::uint32_t>, PhysicsLayer::MaxLayers> sweep;
    std::vector<Pair> previous, current, entered;
    std::vector<std::uint32_t> narrowedProxies;
    std::vector<std::uint32_t> reachChangedColliders;

    static size_t Home(std::uint64_t key, size_t size) {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1);
    }
    static size_t TableSize(size_t entries) {
        size_t size = 64;
        while (size < entries * 2) size *= 2;
        return size;
    }

    // The pairs of the last step by collider slots, for the test of a pair being new: open
    // addressing on a + b * 2^32 (never 0, as a < b). Entries carry the number of the step that
    // wrote them, and those of other steps count as empty, so the table is never cleared.
    struct KnownPair {
        std::uint64_t key = 0;
        std::uint32_t epochA = 0, epochB = 0;
        std::uint32_t stamp = 0;
    };
    std::vector<KnownPair> known;
    size_t knownSize = 0;
    static std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
        return static_cast<std::uint64_t>(b) << 32 | a;
    }
    void RebuildKnown(const std::vector<Pair>& pairs) {
        const size_t size = TableSize(pairs.size());
        // A table far too large for the pairs is cut down (its storage stays).
        if (size > knownSize || size * 8 < knownSize) {
            if (known.size() < size) known.resize(size);
            std::fill(known.begin(), known.begin() + static_cast<std::ptrdiff_t>(size), KnownPair{});
            knownSize = size;
        }
        for (const Pair& pair : pairs) {
            const std::uint64_t key = PairKey(pair.a, pair.b);
            size_t i = Home(key, knownSize);
            while (known[i].stamp == stepNumber && known[i].key != key) i = (i + 1) & (knownSize - 1);
            known[i] = KnownPair{key, pair.epochA, pair.epochB, stepNumber};
        }
    }
    bool IsKnown(const Pair& pair) const {
        if (knownSize == 0) return false;
        const std::uint64_t key = PairKey(pair.a, pair.b);
        for (size_t i = Home(key, knownSize);; i = (i + 1) & (knownSize - 1)) {
            const KnownPair& entry = known[i];
            if (entry.stamp != stepNumber - 1) return false;
            if (entry.key == key) return entry.epochA == pair.epochA && entry.epochB == pair.epochB;
        }
    }

    // This step's first proxy of each group (then linked through nextInGroup), stamped too.
    struct GroupHead {
        std::uint64_t key = 0;
        std::uint32_t first = NoProxy;
        std::uint32_t stamp = 0;
    };
    std::vector<GroupHead> groups;
    size_t groupsSize = 0;
    void IndexGroups(std::vector<Proxy>& list, size_t count) {
        size_t grouped = 0;
        for (size_t i = 0; i < count; ++i) grouped += list[i].group != 0;
        const size_t size = TableSize(grouped);
        if (size > groupsSize || size * 8 < groupsSize) {
            if (groups.size() < size) groups.resize(size);
            std::fill(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(size), GroupHead{});
            groupsSize = size;
        }
        for (size_t i = 0; i < count; ++i) {
            Proxy& proxy = list[i];
            proxy.nextInGroup = NoProxy;
            if (proxy.group == 0) continue;
            size_t at = Home(proxy.group, groupsSize);
            while (groups[at].stamp == stepNumber && groups[at].key != proxy.group) at = (at + 1) & (groupsSize - 1);
            GroupHead& head = groups[at];
            if (head.stamp != stepNumber) head = GroupHead{proxy.group, NoProxy, stepNumber};
            proxy.nextInGroup = head.first;
            head.first = static_cast<std::uint32_t>(i);
        }
    }
    std::uint32_t FirstOfGroup(std::uint64_t group) const {
        if (groupsSize == 0 || group == 0) return NoProxy;
        for (size_t at = Home(group, groupsSize);; at = (at + 1) & (groupsSize - 1)) {
            const GroupHead& head = groups[at];
            if (head.stamp != stepNumber) return NoProxy;
            if (head.key == group) return head.first;
        }
    }

    // The sweep's test of a pair whose boxes meet in x: the other rules, then the shapes. `p`
    // is the one that comes later in x, as in the sweep.
    const WorldShape& ShapeOf(const Proxy& p) const {
        return colliderShapes[p.collider][static_cast<size_t>(p.shape)];
    }
    bool Meets(const Proxy& p, const Proxy& q) const {
        if (q.body == p.body || !(p.trigger || q.trigger) || (p.isStatic && q.isStatic)) return false;
        if (!((p.mask >> q.layer) & 1u)) return false;
        if (q.maxX < p.minX || p.maxX < q.minX) return false;
        if (q.minY > p.maxY || p.minY > q.maxY) return false;
        const WorldShape& ps = ShapeOf(p);
        const WorldShape& qs = ShapeOf(q);
        const int quick = QuickOverlap(ps, qs);
        if (quick >= 0) return quick == 1;
        b2Transform identity;
        identity.SetIdentity();
        return b2TestOverlap(ps.Shape(), 0, qs.Shape(), 0, identity, identity);
    }
    bool MeetsInOrder(const Proxy& a, const Proxy& b) const {
        return a.minX >= b.minX ? Meets(a, b) : Meets(b, a);
    }

    // Whether the last step, with no collider narrowed, would have found the pair with the same
    // epochs: then it is no new overlap, whatever the reach was.
    bool OverlappedLastStep(const Pair& pair) const {
        const std::uint32_t last = stepNumber - 1;
        if (last == 0) return false;  // stamps of 0 name no step
        const size_t parity = last & 1u;
        const Collider& a = colliders[pair.a];
        const Collider& b = colliders[pair.b];
        if (a.proxyStep[parity] != last || b.proxyStep[parity] != last) return false;
        const Proxy& pa = proxies[parity][a.proxyAt[parity]];
        const Proxy& pb = proxies[parity][b.proxyAt[parity]];
        if (pa.epoch != pair.epochA || pb.epoch != pair.epochB) return false;
        return MeetsInOrder(pa, pb);
    }

    // The steps of Simulate, in order; between them the step's state lives in the members.
    void MoveBodies(float step, Vec2 gravity);
    // Returns the number of this step's proxies.
    size_t PlaceShapes(const LayerMatrix& layers);
    void SweepPairs(size_t proxyCount);
    void NarrowedPairs(size_t proxyCount);
    void FindEntered();
    void ReportEntered();

    void MarkReachChanged(std::uint32_t slot) {
        Collider& c = colliders[slot];
        if (c.reachChanged) return;
        c.reachChanged = true;
        reachChangedColliders.push_back(slot);
    }

    Body* GetBody(BodyId id) { return bodies.Get(id); }
    Collider* GetCollider(ColliderId id) { return colliders.Get(id); }
    BodyId BodyHandle(std::uint32_t slot) const { return bodies.HandleAt(slot); }
    ColliderId ColliderHandle(std::uint32_t slot) const { return colliders.HandleAt(slot); }

    // The collider in world space at its body's pose; false when the pose is not finite.
    static Affine2D Matrix(const Body& b) {
        const BodyPose& p = b.pose;
        return Affine2D::Compose(p.position, p.rotation, p.scale);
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
        ++c.epoch;
        c.handler = nullptr;
        colliders.Erase(ColliderHandle(slot));
    }

    bool StillOverlapping(std::uint32_t slot, std::uint32_t epoch) const {
        if (!colliders.IsLive(slot)) return false;
        const Collider& c = colliders[slot];
        return c.epoch == epoch && c.enabled && bodies.IsLive(c.body) && bodies[c.body].active;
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
        Collider* after = colliders.Get(event.self);
        if (after && !after->handler) after->handler = std::move(handler);
    }
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_shared<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    Impl& w = *_impl;
    Impl::Body b;
    b.type = def.type;
    b.pose = def.pose;
    b.velocity = def.velocity;
    b.angularVelocity = def.angularVelocity;
    b.gravityScale = def.gravityScale;
    b.linearDrag = def.linearDrag;
    b.angularDrag = def.angularDrag;
    b.active = def.active;
    b.userData = def.userData;
    return w.bodies.Insert(std::move(b));
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *_impl;
    Impl::Body* b = w.GetBody(id);
    if (!b) return;
    for (std::uint32_t c : b->colliders) w.ReleaseCollider(c);
    b->colliders.clear();
    b->provider = nullptr;
    b->source = nullptr;
    w.bodies.Erase(id);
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

void PhysicsWorld::SetPoseSource(BodyId id, const PoseSource* source) {
    if (Impl::Body* b = _impl->GetBody(id)) b->source = source;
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

    // The slot's last life left its epoch there: the new one counts on from it.
    const ColliderId id = w.colliders.Recycle();
    const std::uint32_t slot = id.index;
    if (slot == w.colliderShapes.size()) w.colliderShapes.emplace_back();
    Impl::Collider& c = w.colliders[slot];
    shape.epoch = c.epoch + 1;
    shape.body = bodyId.index;
    shape.trigger = def.isTrigger;
    shape.enabled = def.enabled;
    shape.layer = def.layer;
    shape.userData = def.userData;
    shape.group = def.group;
    c = std::move(shape);
    w.bodies[c.body].colliders.push_back(slot);
    return id;
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& w = *_impl;
    Impl::Collider* c = w.GetCollider(id);
    if (!c) return;
    auto& list = w.bodies[c->body].colliders;
    list.erase(std::remove(list.begin(), list.end(), id.index), list.end());
    w.ReleaseCollider(id.index);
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

std::uint64_t PhysicsWorld::GetGroup(ColliderId id) const {
    const Impl::Collider* c = _impl->GetCollider(id);
    return c ? c->group : 0;
}

void PhysicsWorld::SetGroup(ColliderId id, std::uint64_t group) {
    Impl::Collider* c = _impl->GetCollider(id);
    if (!c || c->group == group) return;
    c->group = group;
    // Narrowed colliders may now reach it, or no longer: the same care as a change of reach.
    _impl->MarkReachChanged(id.index);
}

void PhysicsWorld::SetReach(ColliderId id, std::uint64_t group) {
    Impl::Collider* c = _impl->GetCollider(id);
    if (!c || (c->narrowed && c->reach == group)) return;
    c->narrowed = true;
    c->reach = group;
    _impl->MarkReachChanged(id.index);
}

void PhysicsWorld::ClearReach(ColliderId id) {
    Impl::Collider* c = _impl->GetCollider(id);
    if (!c || !c->narrowed) return;
    c->narrowed = false;
    c->reach = 0;
    _impl->MarkReachChanged(id.index);
}

std::optional<std::uint64_t> PhysicsWorld::GetReach(ColliderId id) const {
    const Impl::Collider* c = _impl->GetCollider(id);
    if (!c || !c->narrowed) return std::nullopt;
    return c->reach;
}

std::optional<Vec2> PhysicsWorld::ClosestPoint(ColliderId id, Vec2 point) const {
    Impl::Collider* c = _impl->GetCollider(id);
    if (!c || !Finite(point)) return std::nullopt;
    WorldShape shape;
    if (!_impl->Place(id.index, shape)) return std::nullopt;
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
    if (!_impl->Place(id.index, shape)) return std::nullopt;
    return Bounds{{shape.minX, shape.minY}, {shape.maxX, shape.maxY}};
}

bool PhysicsWorld::TestOverlap(ColliderId a, ColliderId b) const {
    if (!_impl->GetCollider(a) || !_impl->GetCollider(b)) return false;
    WorldShape sa, sb;
    if (!_impl->Place(a.index, sa) || !_impl->Place(b.index, sb)) return false;
    b2Transform identity;
    identity.SetIdentity();
    return b2TestOverlap(sa.Shape(), 0, sb.Shape(), 0, identity, identity);
}

void PhysicsWorld::Impl::MoveBodies(float step, Vec2 gravity) {
    // 1. Poses: providers for placed bodies, integration for moving ones.
    const std::uint32_t bodySlots = bodies.SlotCount();
    for (std::uint32_t i = 0; i < bodySlots; ++i) {
        if (!bodies.IsLive(i)) continue;
        Body& b = bodies[i];
        if (!b.active) continue;
        if (b.type != BodyType::Dynamic && b.source) {
            b.pose = b.source->CurrentPose();
            continue;
        }
        if (b.type != BodyType::Dynamic && b.provider) {
            // The provider may create or destroy bodies: do not hold the slot across the call.
            const BodyId self = bodies.HandleAt(i);
            PoseProvider provider = std::move(b.provider);
            b.provider = nullptr;
            BodyPose pose = provider();
            if (Body* after = bodies.Get(self)) {
                after->pose = pose;
                if (!after->provider) after->provider = std::move(provider);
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
}

size_t PhysicsWorld::Impl::PlaceShapes(const LayerMatrix& layers) {
    // 2. World shapes of everything that takes part, one matrix per body.
    // Proxies are reused from step to step (they are large), so the vectors only grow.
    const size_t parity = stepNumber & 1u;
    std::vector<Proxy>& stepProxies = proxies[parity];
    size_t proxyCount = 0;
    narrowedProxies.clear();
    // By collider slot (the order of proxies does not change what is found).
    const std::uint32_t colliderSlots = colliders.SlotCount();
    // The matrix of the body of the last collider placed: a body's colliders mostly lie together.
    std::uint32_t matrixBody = NoProxy;
    Affine2D matrix;
    for (std::uint32_t slot = 0; slot < colliderSlots; ++slot) {
        if (!colliders.IsLive(slot)) continue;
        Collider& c = colliders[slot];
        if (!c.enabled) continue;
        const Body& b = bodies[c.body];
        if (!bodies.IsLive(c.body) || !b.active) continue;
        if (c.latestShape < 0 || std::memcmp(&c.placedPose, &b.pose, sizeof(BodyPose)) != 0) {
            // Moved: placed into the other shape, the last step's one is kept.
            const int into = c.latestShape < 0 ? 0 : 1 - c.latestShape;
            WorldShape& shape = colliderShapes[slot][static_cast<size_t>(into)];
            if (matrixBody != c.body) {
                matrix = Matrix(b);
                matrixBody = c.body;
            }
            if (!Place(c, b, matrix, shape)) {
                c.latestShape = -1;
                continue;
            }
            c.latestShape = into;
            c.placedPose = b.pose;
            c.bounds = {shape.minX, shape.maxX, shape.minY, shape.maxY};
        }
        if (proxyCount == stepProxies.size()) stepProxies.emplace_back();
        Proxy& proxy = stepProxies[proxyCount];
        proxy.shape = c.latestShape;
        proxy.minX = c.bounds[0];
        proxy.maxX = c.bounds[1];
        proxy.minY = c.bounds[2];
        proxy.maxY = c.bounds[3];
        proxy.collider = slot;
        proxy.body = c.body;
        proxy.epoch = c.epoch;
        proxy.layer = c.layer;
        proxy.mask = layers.Mask(c.layer);
        proxy.trigger = c.trigger;
        proxy.isStatic = b.type == BodyType::Static;
        proxy.narrowed = c.narrowed;
        proxy.group = c.group;
        proxy.reach = c.reach;
        c.proxyStep[parity] = stepNumber;
        c.proxyAt[parity] = static_cast<std::uint32_t>(proxyCount);
        if (c.narrowed) narrowedProxies.push_back(static_cast<std::uint32_t>(proxyCount));
        ++proxyCount;
    }
    return proxyCount;
}

void PhysicsWorld::Impl::SweepPairs(size_t proxyCount) {
    // 3. Sort and sweep along x (the battlefield is long and thin), one open list per layer
    //    so that a proxy only meets the layers its layer reaches. The sweep reads small
    //    boxes kept apart from the large proxies; the shapes are read only when bounds meet.
    //    Narrowed colliders stay out of it. The boxes come in the last step's order, newcomers
    //    at the end, and an insertion sort puts them right: things move little in a step.
    const size_t parity = stepNumber & 1u;
    const std::vector<Proxy>& stepProxies = proxies[parity];
    boxes.clear();
    auto addBox = [&](std::uint32_t slot) {
        Collider& c = colliders[slot];
        if (c.proxyStep[parity] != stepNumber || c.sweepStep == stepNumber || c.narrowed) return;
        c.sweepStep = stepNumber;
        const std::uint32_t index = c.proxyAt[parity];
        const Proxy& proxy = stepProxies[index];
        boxes.push_back({proxy.minX, proxy.maxX, proxy.minY, proxy.maxY, index,
                         proxy.body, proxy.mask, proxy.layer, proxy.trigger, proxy.isStatic});
    };
    for (std::uint32_t slot : order) addBox(slot);
    for (size_t i = 0; i < proxyCount; ++i) addBox(stepProxies[i].collider);
    // Ties in x may come in any order: the pairs found do not depend on it.
    for (size_t i = 1; i < boxes.size(); ++i) {
        if (!(boxes[i].minX < boxes[i - 1].minX)) continue;
        const SweepBox moving = boxes[i];
        size_t j = i;
        for (; j > 0 && moving.minX < boxes[j - 1].minX; --j) boxes[j] = boxes[j - 1];
        boxes[j] = moving;
    }
    order.clear();
    for (const SweepBox& box : boxes) order.push_back(stepProxies[box.proxy].collider);

    for (auto& list : sweep) list.clear();
    current.clear();
    b2Transform identity;
    identity.SetIdentity();
    const std::uint32_t boxCount = static_cast<std::uint32_t>(boxes.size());
    for (std::uint32_t index = 0; index < boxCount; ++index) {
        const SweepBox& p = boxes[index];
        std::uint32_t mask = p.mask;
        while (mask) {
            const int layer = std::countr_zero(mask);
            mask &= mask - 1;
            auto& open = sweep[static_cast<size_t>(layer)];
            for (size_t k = 0; k < open.size();) {
                const SweepBox& q = boxes[open[k]];
                if (q.maxX < p.minX) {
                    open[k] = open.back();
                    open.pop_back();
                    continue;
                }
                ++k;
                if (q.body == p.body || !(p.trigger || q.trigger) || (p.isStatic && q.isStatic)) continue;
                if (q.minY > p.maxY || p.minY > q.maxY) continue;
                const Proxy& pp = stepProxies[p.proxy];
                const Proxy& qp = stepProxies[q.proxy];
                const WorldShape& ps = ShapeOf(pp);
                const WorldShape& qs = ShapeOf(qp);
                const int quick = QuickOverlap(ps, qs);
                if (quick == 0) continue;
                if (quick < 0 && !b2TestOverlap(ps.Shape(), 0, qs.Shape(), 0, identity, identity)) continue;
                const std::uint32_t a = std::min(pp.collider, qp.collider);
                const std::uint32_t b = std::max(pp.collider, qp.collider);
                current.push_back({a, b, colliders[a].epoch, colliders[b].epoch});
            }
        }
        sweep[static_cast<size_t>(p.layer)].push_back(index);
    }
}

void PhysicsWorld::Impl::NarrowedPairs(size_t proxyCount) {
    // 3b. Narrowed colliders against the colliders of the group they reach, and nothing else.
    if (narrowedProxies.empty()) return;
    std::vector<Proxy>& stepProxies = proxies[stepNumber & 1u];
    IndexGroups(stepProxies, proxyCount);
    for (std::uint32_t pi : narrowedProxies) {
        const Proxy& p = stepProxies[pi];
        for (std::uint32_t qi = FirstOfGroup(p.reach); qi != NoProxy; qi = stepProxies[qi].nextInGroup) {
            const Proxy& q = stepProxies[qi];
            if (q.narrowed) {
                // Both narrowed: both must reach each other, and the pair is taken once.
                if (q.reach != p.group || p.group == 0 || q.collider < p.collider) continue;
            }
            if (!MeetsInOrder(p, q)) continue;
            const std::uint32_t a = std::min(p.collider, q.collider);
            const std::uint32_t b = std::max(p.collider, q.collider);
            current.push_back({a, b, colliders[a].epoch, colliders[b].epoch});
        }
    }
}

void PhysicsWorld::Impl::FindEntered() {
    // 4. New overlaps: pairs not present in the last step with the same epochs, reported in
    //    the order of their collider slots. A collider whose reach changed may meet colliders
    //    that the last step left out; those already overlapping then are not new.
    entered.clear();
    for (const Pair& pair : current) {
        if (IsKnown(pair)) continue;
        if ((colliders[pair.a].reachChanged || colliders[pair.b].reachChanged) && OverlappedLastStep(pair))
            continue;
        entered.push_back(pair);
    }
    for (std::uint32_t slot : reachChangedColliders) colliders[slot].reachChanged = false;
    reachChangedColliders.clear();
    std::sort(entered.begin(), entered.end());
    RebuildKnown(current);
    std::swap(previous, current);
}

void PhysicsWorld::Impl::ReportEntered() {
    // 5. Reports, after the search, each checked again just before it is delivered. The
    //    list is moved out so handlers cannot disturb it.
    std::vector<Pair> reports = std::move(entered);
    entered.clear();
    for (const Pair& pair : reports) {
        Deliver(pair, true);
        Deliver(pair, false);
    }
    reports.clear();
    entered = std::move(reports);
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

    ++w.stepNumber;
    w.MoveBodies(step, gravity);
    const size_t proxyCount = w.PlaceShapes(layers);
    w.SweepPairs(proxyCount);
    w.NarrowedPairs(proxyCount);
    w.FindEntered();
    w.ReportEntered();
}

size_t PhysicsWorld::BodyCount() const { return _impl->bodies.Size(); }
size_t PhysicsWorld::ColliderCount() const { return _impl->colliders.Size(); }
size_t PhysicsWorld::OverlapCount() const { return _impl->previous.size(); }

}  // namespace Engine
