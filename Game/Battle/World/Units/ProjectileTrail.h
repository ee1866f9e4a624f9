#pragma once
// The trail a flying arrow or fireball leaves: its last positions, each kept for LIFETIME
// seconds of battle time, for the view to draw as a thin line that fades towards its end.
// The projectile adds a point every step of its flight and clears the trail whenever it stops.

#include <array>
#include <cstddef>

#include "Engine/Transform.h"

namespace Tolvar {

class ProjectileTrail {
public:
    static constexpr float LIFETIME = 0.25f;
    static constexpr size_t CAPACITY = 24;

    struct Point {
        Engine::Vec2 position;
        float age = 0.0f;  // seconds since the projectile was there
    };

    void Clear() { _count = 0; }
    // Ages the kept points by `delta`, drops those older than LIFETIME, then adds `position`.
    void Add(Engine::Vec2 position, float delta);

    size_t Count() const { return _count; }
    // Oldest first: 0 is the far end, Count() - 1 the projectile's latest place.
    const Point& At(size_t i) const { return _points[(_first + i) % CAPACITY]; }

private:
    std::array<Point, CAPACITY> _points{};
    size_t _first = 0;
    size_t _count = 0;
};

}  // namespace Tolvar
