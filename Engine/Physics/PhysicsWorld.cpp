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
#include "Engine/ScopedFlag.h"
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
        PoseReads reads = PoseReads::EveryStep;
        // In movedBodies, for the next step to read its source.
        bool moveQueued = false;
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
        // In dirtyColliders: the next step refreshes its proxy.
        bool dirty = false;
        // The step that last placed its shape.
        std::uint32_t placedStep = 0;
        // Into its two world shapes (colliderShapes): the latest, placed at placedPose, and the
        // one before it, which the last step may still name. A body that has not moved keeps
        // its shapes as they are.
        int latestShape = -1;
        BodyPose placedPose;
        std::array<float, 4> bounds{};  // of the latest shape: min x, max x, min y, max y
    };

    static constexpr std::uint32_t NoProxy = 0xFFFFFFFFu;

    // What the pair tests read of a collider, kept by slot from step to step and refreshed only
    // for colliders marked dirty (moved, changed, gone): unmoved ones cost a step nothing but
    // the sweep. It stands for the collider from step `since` to step `until`.
    struct Proxy {
        std::uint32_t collider = 0;
        std::uint32_t body = 0;
        std::uint32_t epoch = 0;
        std::uint32_t mask = 0;
        int layer = 0;
        bool trigger = false;
        bool isStatic = false;
        bool narrowed = false;
        std::uint64_t group = 0;
        std::uint64_t reach = 0;
        // Into the collider's shapes.
        int shape = -1;
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        std::uint32_t since = 0, until = 0;  // since 0: never

        bool In(std::uint32_t step) const { return since != 0 && since <= step && step <= until; }
    };
    static constexpr std::uint32_t Forever = 0xFFFFFFFFu;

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
        std::uint32_t collider;  // NoProxy: left the sweep, dropped at the next sort
        std::uint32_t body;
        std::uint32_t mask;
        int layer;
        bool trigger;
        bool isStatic;
        std::uint32_t since;  // of its proxy
    };

    // Steps are numbered from 1; stamps of 0 name no step.
    std::uint32_t stepNumber = 0;
    // By collider slot: the proxy now, and the one it took over from (which the last step may
    // still name).
    std::vector<Proxy> proxyNow, proxyBefore;
    // By collider slot: its place in boxes (NoProxy: none).
    std::vector<std::uint32_t> boxAt;
    // By collider slot, of those taking part: the group it is listed under (0: none), its
    // neighbours there, and whether it is narrowed (a byte apart for the walk of every step).
    std::vector<std::uint64_t> groupOf;
    std::vector<std::uint32_t> groupNext, groupPrev;
    std::vector<std::uint8_t> simNarrowed;
    std::vector<std::uint32_t> dirtyColliders;
    // The layer table the proxies were made with.
    std::array<std::uint32_t, PhysicsLayer::MaxLayers> proxyMasks{};
    // The sweep's boxes kept in x order from step to step, so that sorting them is nearly free;
    // newcomers wait apart until the sort.
    std::vector<SweepBox> boxes, newBoxes;
    // The sweep's open boxes per layer, those that changed this step apart from the still ones:
    // a still box need only meet the changed ones.
    std::array<std::vector<std::uint32_t>, PhysicsLayer::MaxLayers> sweep, sweepStill;
    std::vector<Pair> previous, current, entered;
    std::vector<std::uint32_t> narrowedColliders;
    std::vector<std::uint32_t> reachChangedColliders;
    // Bodies whose pose source is read only when they move, queued since the last step.
    std::vector<std::uint32_t> movedBodies;

    // By body slot: whether a step must look at it (it moves itself, or its pose comes from a
    // provider or a source read every step); a byte apart, as most bodies need nothing.
    std::vector<std::uint8_t> bodySteps;
    void UpdateStepping(std::uint32_t slot) {
        if (bodySteps.size() < bodies.SlotCount()) bodySteps.resize(bodies.SlotCount(), 0);
        const Body& b = bodies[slot];
        bodySteps[slot] = bodies.IsLive(slot) && b.active && !(b.type != BodyType::Dynamic && b.source && b.reads == PoseReads::WhenMoved);
    }

    void QueueMoved(std::uint32_t slot) {
        Body& b = bodies[slot];
        if (b.moveQueued || !b.source || b.reads != PoseReads::WhenMoved) return;
        b.moveQueued = true;
        movedBodies.push_back(slot);
    }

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

    void MarkDirty(std::uint32_t slot) {
        Collider& c = colliders[slot];
        if (c.dirty) return;
        c.dirty = true;
        dirtyColliders.push_back(slot);
    }
    void MarkBodyDirty(std::uint32_t slot) {
        for (std::uint32_t c : bodies[slot].colliders) MarkDirty(c);
    }
    // The proxy that stood for the collider at a step, or none.
    const Proxy* ProxyAt(std::uint32_t slot, std::uint32_t step) const {
        if (proxyNow[slot].In(step)) return &proxyNow[slot];
        if (proxyBefore[slot].In(step)) return &proxyBefore[slot];
        return nullptr;
    }

    // The colliders taking part, by group: the first of each (then linked both ways through
    // groupNext and groupPrev), kept as colliders join, leave or change group. Open addressing
    // on the group; an emptied group stays as a tombstone until the table is rebuilt.
    struct GroupHead {
        std::uint64_t key = 0;  // 0: never used
        std::uint32_t first = NoProxy;  // NoProxy with a key: a tombstone
    };
    std::vector<GroupHead> groups, regrouped;
    size_t groupsUsed = 0;  // keys set, tombstones included
    GroupHead* FindGroup(std::uint64_t group) {
        if (groups.empty()) return nullptr;
        for (size_t at = Home(group, groups.size());; at = (at + 1) & (groups.size() - 1)) {
            if (groups[at].key == group) return &groups[at];
            if (groups[at].key == 0) return nullptr;
        }
    }
    GroupHead& AddGroup(std::uint64_t group) {
        if (GroupHead* head = FindGroup(group)) return *head;
        if ((groupsUsed + 1) * 2 > groups.size()) {
            // Rebuilt without the tombstones, larger if the live groups need it.
            size_t live = 0;
            for (const GroupHead& head : groups) live += head.first != NoProxy;
            regrouped.assign(TableSize(live + 1), GroupHead{});
            for (const GroupHead& head : groups)
                if (head.first != NoProxy) {
                    size_t at = Home(head.key, regrouped.size());
                    while (regrouped[at].key != 0) at = (at + 1) & (regrouped.size() - 1);
                    regrouped[at] = head;
                }
            std::swap(groups, regrouped);
            groupsUsed = live;
        }
        size_t at = Home(group, groups.size());
        while (groups[at].key != 0) at = (at + 1) & (groups.size() - 1);
        groups[at].key = group;
        ++groupsUsed;
        return groups[at];
    }
    void JoinGroup(std::uint32_t slot, std::uint64_t group) {
        if (groupOf[slot] == group) return;
        LeaveGroup(slot);
        if (group == 0) return;
        GroupHead& head = AddGroup(group);
        groupPrev[slot] = NoProxy;
        groupNext[slot] = head.first;
        if (head.first != NoProxy) groupPrev[head.first] = slot;
        head.first = slot;
        groupOf[slot] = group;
    }
    void LeaveGroup(std::uint32_t slot) {
        const std::uint64_t group = groupOf[slot];
        if (group == 0) return;
        GroupHead* head = FindGroup(group);
        if (groupPrev[slot] != NoProxy) groupNext[groupPrev[slot]] = groupNext[slot];
        else head->first = groupNext[slot];
        if (groupNext[slot] != NoProxy) groupPrev[groupNext[slot]] = groupPrev[slot];
        groupOf[slot] = 0;
    }
    std::uint32_t FirstOfGroup(std::uint64_t group) {
        if (group == 0) return NoProxy;
        const GroupHead* head = FindGroup(group);
        return head ? head->first : NoProxy;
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
        const Proxy* pa = ProxyAt(pair.a, last);
        const Proxy* pb = ProxyAt(pair.b, last);
        if (!pa || !pb || pa->epoch != pair.epochA || pb->epoch != pair.epochB) return false;
        return MeetsInOrder(*pa, *pb);
    }

    // The steps of Simulate, in order; between them the step's state lives in the members.
    void MoveBodies(float step, Vec2 gravity);
    // The proxies of the dirty colliders, and the sweep's boxes with them.
    void PlaceShapes(const LayerMatrix& layers);
    void Refresh(std::uint32_t slot, const LayerMatrix& layers, std::uint32_t& matrixBody, Affine2D& matrix);
    void SortBoxes();
    void SweepPairs();
    // The last step's pairs of two colliders unchanged since (still), which this step's tests skip.
    void CarryStillPairs();
    void NarrowedPairs();
    bool Still(std::uint32_t slot) const { return proxyNow[slot].since < stepNumber; }
    void FindEntered();
    void ReportEntered();

    void MarkReachChanged(std::uint32_t slot) {
        Collider& c = colliders[slot];
        MarkDirty(slot);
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
        MarkDirty(slot);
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
    const BodyId id = w.bodies.Recycle();
    const std::uint32_t slot = id.index;
    Impl::Body& b = w.bodies[slot];
    const bool queued = b.moveQueued;  // the old body's place in movedBodies serves the new one
    b = Impl::Body{};
    b.moveQueued = queued;
    b.type = def.type;
    b.pose = def.pose;
    b.velocity = def.velocity;
    b.angularVelocity = def.angularVelocity;
    b.gravityScale = def.gravityScale;
    b.linearDrag = def.linearDrag;
    b.angularDrag = def.angularDrag;
    b.active = def.active;
    b.userData = def.userData;
    w.UpdateStepping(slot);
    return id;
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
    w.UpdateStepping(id.index);
}

bool PhysicsWorld::IsValid(BodyId id) const { return _impl->GetBody(id) != nullptr; }

BodyPose PhysicsWorld::GetPose(BodyId id) const {
    const Impl::Body* b = _impl->GetBody(id);
    return b ? b->pose : BodyPose{};
}

// A body with a source takes the source's answer again at the next step, as it would at every step.
void PhysicsWorld::SetPose(BodyId id, const BodyPose& pose) {
    if (Impl::Body* b = _impl->GetBody(id)) {
        b->pose = pose;
        _impl->QueueMoved(id.index);
        _impl->MarkBodyDirty(id.index);
    }
}

void PhysicsWorld::SetPosition(BodyId id, Vec2 position) {
    if (Impl::Body* b = _impl->GetBody(id)) {
        b->pose.position = position;
        _impl->QueueMoved(id.index);
        _impl->MarkBodyDirty(id.index);
    }
}

void PhysicsWorld::SetRotation(BodyId id, float degrees) {
    if (Impl::Body* b = _impl->GetBody(id)) {
        b->pose.rotation = degrees;
        _impl->QueueMoved(id.index);
        _impl->MarkBodyDirty(id.index);
    }
}

void PhysicsWorld::SetPoseProvider(BodyId id, PoseProvider provider) {
    if (Impl::Body* b = _impl->GetBody(id)) b->provider = std::move(provider);
}

void PhysicsWorld::SetPoseSource(BodyId id, const PoseSource* source, PoseReads reads) {
    Impl::Body* b = _impl->GetBody(id);
    if (!b) return;
    b->source = source;
    b->reads = reads;
    _impl->UpdateStepping(id.index);
    _impl->QueueMoved(id.index);
}

void PhysicsWorld::MarkMoved(BodyId id) {
    if (_impl->GetBody(id)) _impl->QueueMoved(id.index);
}

BodyType PhysicsWorld::GetType(BodyId id) const {
    const Impl::Body* b = _impl->GetBody(id);
    return b ? b->type : BodyType::Static;
}

void PhysicsWorld::SetType(BodyId id, BodyType type) {
    if (Impl::Body* b = _impl->GetBody(id)) {
        b->type = type;
        _impl->UpdateStepping(id.index);
        _impl->QueueMoved(id.index);
        _impl->MarkBodyDirty(id.index);
    }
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
    _impl->UpdateStepping(id.index);
    // Moves while inactive were not read.
    if (active) _impl->QueueMoved(id.index);
    _impl->MarkBodyDirty(id.index);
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
    if (slot == w.colliderShapes.size()) {
        w.colliderShapes.emplace_back();
        w.proxyNow.emplace_back();
        w.proxyBefore.emplace_back();
        w.boxAt.push_back(Impl::NoProxy);
        w.groupOf.push_back(0);
        w.groupNext.push_back(Impl::NoProxy);
        w.groupPrev.push_back(Impl::NoProxy);
        w.simNarrowed.push_back(0);
    }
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
    w.MarkDirty(slot);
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
    _impl->MarkDirty(id.index);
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
    if (Impl::Collider* c = _impl->GetCollider(id)) {
        c->layer = layer;
        _impl->MarkDirty(id.index);
    }
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const Impl::Collider* c = _impl->GetCollider(id);
    return c && c->trigger;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
    if (Impl::Collider* c = _impl->GetCollider(id)) {
        c->trigger = isTrigger;
        _impl->MarkDirty(id.index);
    }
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
    // 1. Poses: sources and providers for placed bodies, integration for moving ones. Sources
    //    read when moved are read for the bodies queued; an inactive body is queued again when
    //    it is activated. A body whose pose changes has its colliders refreshed.
    for (std::uint32_t slot : movedBodies) {
        Body& b = bodies[slot];
        b.moveQueued = false;
        if (!bodies.IsLive(slot) || !b.active || b.type == BodyType::Dynamic || !b.source || b.reads != PoseReads::WhenMoved)
            continue;
        const BodyPose pose = b.source->CurrentPose();
        if (std::memcmp(&pose, &b.pose, sizeof(BodyPose)) == 0) continue;
        b.pose = pose;
        MarkBodyDirty(slot);
    }
    movedBodies.clear();
    const std::uint32_t bodySlots = bodies.SlotCount();
    for (std::uint32_t slot = 0; slot < bodySlots; ++slot) {
        if (!bodySteps[slot] || !bodies.IsLive(slot)) continue;
        Body& b = bodies[slot];
        if (!b.active) continue;
        if (b.type != BodyType::Dynamic && b.source) {
            if (b.reads == PoseReads::EveryStep) {
                const BodyPose pose = b.source->CurrentPose();
                if (std::memcmp(&pose, &b.pose, sizeof(BodyPose)) != 0) MarkBodyDirty(slot);
                b.pose = pose;
            }
            continue;
        }
        if (b.type != BodyType::Dynamic && b.provider) {
            // The provider may create or destroy bodies: do not hold the slot across the call.
            const BodyId self = bodies.HandleAt(slot);
            PoseProvider provider = std::move(b.provider);
            b.provider = nullptr;
            BodyPose pose = provider();
            if (Body* after = bodies.Get(self)) {
                if (std::memcmp(&pose, &after->pose, sizeof(BodyPose)) != 0) MarkBodyDirty(slot);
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
            const BodyPose before = b.pose;
            b.pose.position += b.velocity * step;
            b.pose.rotation += b.angularVelocity * step;
            if (std::memcmp(&before, &b.pose, sizeof(BodyPose)) != 0) MarkBodyDirty(slot);
        }
    }
}

void PhysicsWorld::Impl::PlaceShapes(const LayerMatrix& layers) {
    // 2. World shapes and proxies of the dirty colliders, one matrix per body; the rest keep
    //    theirs. A new layer table changes every proxy.
    bool masksChanged = false;
    for (int layer = 0; layer < PhysicsLayer::MaxLayers; ++layer) {
        const std::uint32_t mask = layers.Mask(layer);
        masksChanged = masksChanged || mask != proxyMasks[static_cast<size_t>(layer)];
        proxyMasks[static_cast<size_t>(layer)] = mask;
    }
    if (masksChanged)
        for (std::uint32_t slot = 0; slot < colliders.SlotCount(); ++slot)
            if (colliders.IsLive(slot) || proxyNow[slot].until == Forever) MarkDirty(slot);
    // The matrix of the body of the last collider placed: a body's colliders mostly lie together.
    std::uint32_t matrixBody = NoProxy;
    Affine2D matrix;
    for (std::uint32_t slot : dirtyColliders)
        if (colliders[slot].dirty) Refresh(slot, layers, matrixBody, matrix);
    dirtyColliders.clear();
    SortBoxes();
}

void PhysicsWorld::Impl::Refresh(std::uint32_t slot, const LayerMatrix& layers, std::uint32_t& matrixBody,
                                 Affine2D& matrix) {
    Collider& c = colliders[slot];
    c.dirty = false;
    Proxy& now = proxyNow[slot];
    const bool wasIn = now.until == Forever;
    auto leave = [&] {
        if (!wasIn) return;
        now.until = stepNumber - 1;
        LeaveGroup(slot);
        simNarrowed[slot] = 0;
        if (boxAt[slot] != NoProxy) boxes[boxAt[slot]].collider = NoProxy;
        boxAt[slot] = NoProxy;
    };
    const Body* b = colliders.IsLive(slot) ? &bodies[c.body] : nullptr;
    if (!b || !c.enabled || !bodies.IsLive(c.body) || !b->active) return leave();
    if (c.latestShape < 0 || std::memcmp(&c.placedPose, &b->pose, sizeof(BodyPose)) != 0) {
        // Moved: placed into the other shape, the last step's one is kept.
        const int into = c.latestShape < 0 ? 0 : 1 - c.latestShape;
        WorldShape& shape = colliderShapes[slot][static_cast<size_t>(into)];
        if (matrixBody != c.body) {
            matrix = Matrix(*b);
            matrixBody = c.body;
        }
        if (!Place(c, *b, matrix, shape)) {
            c.latestShape = -1;
            return leave();
        }
        c.latestShape = into;
        c.placedStep = stepNumber;
        c.placedPose = b->pose;
        c.bounds = {shape.minX, shape.maxX, shape.minY, shape.maxY};
    }
    // Compared and written field by field from the collider: copies of a proxy just built
    // field by field stall on the narrow stores.
    const std::uint32_t mask = layers.Mask(c.layer);
    const bool isStatic = b->type == BodyType::Static;
    if (wasIn && c.placedStep != stepNumber && now.shape == c.latestShape && now.epoch == c.epoch &&
        now.mask == mask && now.layer == c.layer && now.trigger == c.trigger && now.isStatic == isStatic &&
        now.narrowed == c.narrowed && now.group == c.group && now.reach == c.reach)
        return;
    proxyBefore[slot] = now;
    if (wasIn) proxyBefore[slot].until = stepNumber - 1;
    now.collider = slot;
    now.body = c.body;
    now.epoch = c.epoch;
    now.mask = mask;
    now.layer = c.layer;
    now.trigger = c.trigger;
    now.isStatic = isStatic;
    now.narrowed = c.narrowed;
    now.group = c.group;
    now.reach = c.reach;
    now.shape = c.latestShape;
    now.minX = c.bounds[0];
    now.maxX = c.bounds[1];
    now.minY = c.bounds[2];
    now.maxY = c.bounds[3];
    now.since = stepNumber;
    now.until = Forever;
    JoinGroup(slot, c.group);
    simNarrowed[slot] = c.narrowed;
    // Narrowed colliders stay out of the sweep.
    const SweepBox box{c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3], slot, c.body,
                       mask, c.layer, c.trigger, isStatic, stepNumber};
    if (c.narrowed) {
        if (boxAt[slot] != NoProxy) boxes[boxAt[slot]].collider = NoProxy;
        boxAt[slot] = NoProxy;
    } else if (boxAt[slot] != NoProxy) {
        boxes[boxAt[slot]] = box;
    } else {
        newBoxes.push_back(box);
    }
}

void PhysicsWorld::Impl::SortBoxes() {
    // The boxes in the last step's order without those that left, newcomers at the end by slot,
    // then an insertion sort puts them right: things move little in a step. Ties in x may come
    // in any order: the pairs found do not depend on it.
    // Only the places from the first change on are written again: most steps change few.
    size_t kept = 0;
    while (kept < boxes.size() && boxes[kept].collider != NoProxy) ++kept;
    size_t firstChanged = kept;
    for (size_t i = kept; i < boxes.size(); ++i)
        if (boxes[i].collider != NoProxy) boxes[kept++] = boxes[i];
    boxes.resize(kept);
    std::sort(newBoxes.begin(), newBoxes.end(),
              [](const SweepBox& a, const SweepBox& b) { return a.collider < b.collider; });
    boxes.insert(boxes.end(), newBoxes.begin(), newBoxes.end());
    newBoxes.clear();
    for (size_t i = 1; i < boxes.size(); ++i) {
        if (!(boxes[i].minX < boxes[i - 1].minX)) continue;
        const SweepBox moving = boxes[i];
        size_t j = i;
        for (; j > 0 && moving.minX < boxes[j - 1].minX; --j) boxes[j] = boxes[j - 1];
        boxes[j] = moving;
        firstChanged = std::min(firstChanged, j);
    }
    for (size_t i = firstChanged; i < boxes.size(); ++i) boxAt[boxes[i].collider] = static_cast<std::uint32_t>(i);
}

void PhysicsWorld::Impl::SweepPairs() {
    // 3. Sweep along x (the battlefield is long and thin), one open list per layer so that a
    //    box only meets the layers its layer reaches. The sweep reads small boxes kept apart
    //    from the proxies; the shapes are read only when bounds meet. Narrowed colliders stay
    //    out of it, and two still colliders are left to CarryStillPairs: a still box scans only
    //    the changed boxes' lists, a changed one both. A still list is pruned by the changed
    //    boxes' scans, so each box leaves it once.
    for (auto& list : sweep) list.clear();
    for (auto& list : sweepStill) list.clear();
    current.clear();
    b2Transform identity;
    identity.SetIdentity();
    // Bits of the layers whose lists hold boxes, so that a box skips the empty ones.
    std::uint32_t changedLayers = 0, stillLayers = 0;
    auto scan = [&](std::vector<std::uint32_t>& open, std::uint32_t& layers, std::uint32_t bit, const SweepBox& p) {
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
            const Proxy& pp = proxyNow[p.collider];
            const Proxy& qp = proxyNow[q.collider];
            const WorldShape& ps = ShapeOf(pp);
            const WorldShape& qs = ShapeOf(qp);
            const int quick = QuickOverlap(ps, qs);
            if (quick == 0) continue;
            if (quick < 0 && !b2TestOverlap(ps.Shape(), 0, qs.Shape(), 0, identity, identity)) continue;
            const std::uint32_t a = std::min(pp.collider, qp.collider);
            const std::uint32_t b = std::max(pp.collider, qp.collider);
            current.push_back({a, b, colliders[a].epoch, colliders[b].epoch});
        }
        if (open.empty()) layers &= ~bit;
    };
    const std::uint32_t boxCount = static_cast<std::uint32_t>(boxes.size());
    for (std::uint32_t index = 0; index < boxCount; ++index) {
        const SweepBox& p = boxes[index];
        const bool pStill = p.since < stepNumber;
        for (std::uint32_t mask = p.mask & changedLayers; mask; mask &= mask - 1) {
            const auto layer = static_cast<size_t>(std::countr_zero(mask));
            scan(sweep[layer], changedLayers, 1u << layer, p);
        }
        if (!pStill) {
            for (std::uint32_t mask = p.mask & stillLayers; mask; mask &= mask - 1) {
                const auto layer = static_cast<size_t>(std::countr_zero(mask));
                scan(sweepStill[layer], stillLayers, 1u << layer, p);
            }
        }
        const auto own = static_cast<size_t>(p.layer);
        (pStill ? sweepStill : sweep)[own].push_back(index);
        (pStill ? stillLayers : changedLayers) |= 1u << own;
    }
}

void PhysicsWorld::Impl::CarryStillPairs() {
    for (const Pair& pair : previous) {
        const Proxy& a = proxyNow[pair.a];
        const Proxy& b = proxyNow[pair.b];
        if (a.until == Forever && b.until == Forever && Still(pair.a) && Still(pair.b) &&
            a.epoch == pair.epochA && b.epoch == pair.epochB)
            current.push_back(pair);
    }
}

void PhysicsWorld::Impl::NarrowedPairs() {
    // 3b. Narrowed colliders against the colliders of the group they reach, and nothing else.
    narrowedColliders.clear();
    const std::uint32_t slots = static_cast<std::uint32_t>(simNarrowed.size());
    for (std::uint32_t i = 0; i < slots; ++i)
        if (simNarrowed[i]) narrowedColliders.push_back(i);
    for (std::uint32_t pi : narrowedColliders) {
        const Proxy& p = proxyNow[pi];
        const bool pStill = Still(pi);
        for (std::uint32_t qi = FirstOfGroup(p.reach); qi != NoProxy; qi = groupNext[qi]) {
            const Proxy& q = proxyNow[qi];
            if (q.narrowed) {
                // Both narrowed: both must reach each other, and the pair is taken once.
                if (q.reach != p.group || p.group == 0 || q.collider < p.collider) continue;
            }
            if (pStill && Still(qi)) continue;  // carried over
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
    ScopedFlag simulating(w.simulating);

    ++w.stepNumber;
    w.MoveBodies(step, gravity);
    w.PlaceShapes(layers);
    w.SweepPairs();
    w.NarrowedPairs();
    w.CarryStillPairs();
    w.FindEntered();
    w.ReportEntered();
}

size_t PhysicsWorld::BodyCount() const { return _impl->bodies.Size(); }
size_t PhysicsWorld::ColliderCount() const { return _impl->colliders.Size(); }
size_t PhysicsWorld::OverlapCount() const { return _impl->previous.size(); }

}  // namespace Engine
