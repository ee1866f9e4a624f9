/*
 * Keeps the trail in a fixed ring buffer: expired points leave from the oldest end before the new
 * one goes in behind the newest, so no point is moved in memory.
 */
#include "Game/Battle/World/Units/ProjectileTrail.h"

namespace Tolvar {

void ProjectileTrail::Add(Engine::Vec2 position, float delta) {
    for (size_t i = 0; i < _count; ++i) _points[(_first + i) % CAPACITY].age += delta;
    while (_count > 0 && _points[_first].age > LIFETIME) {
        _first = (_first + 1) % CAPACITY;
        --_count;
    }
    if (_count == CAPACITY) {
        // Full: the oldest point makes room.
        _first = (_first + 1) % CAPACITY;
        --_count;
    }
    _points[(_first + _count) % CAPACITY] = {position, 0.0f};
    ++_count;
}

}  // namespace Tolvar
