/*
 * Builds the list of shots one trigger fires by wrapping patterns around each other. The innermost
 * pattern adds one shot, and each wrapper runs the pattern it holds and adds turned, shifted or
 * delayed shots. Build appends to the caller's list and never clears it, so wrappers that copy
 * shots remember where their own part begins and leave earlier entries alone.
 */
#include "Game/Battle/World/Aiming/ShotStrategy.h"

#include <utility>

#include "Game/Battle/World/Aiming/AimMath.h"

namespace Tolvar {

void SingleShotStrategy::Build(Engine::Vec2 position, float angle, float power, std::vector<ShotConfig>& items) {
    items.reserve(items.size() + 1);
    items.push_back({position, angle, power, 0.0f});
}

DiagonalShotStrategy::DiagonalShotStrategy(std::shared_ptr<IShotStrategy> strategy, std::vector<float> angles)
    : _strategy(std::move(strategy)), _angles(std::move(angles)) {}

void DiagonalShotStrategy::Build(Engine::Vec2 position, float angle, float power, std::vector<ShotConfig>& items) {
    // A missing inner pattern fires nothing rather than failing the whole trigger.
    if (!_strategy) return;
    items.reserve(items.size() + _angles.size() + 1);
    _strategy->Build(position, angle, power, items);
    // Offsets are added to the aimed angle, not to each other: aiming at 30 with offsets -10 and
    // 10 gives 30, 20 and 40.
    for (float offset : _angles) _strategy->Build(position, angle + offset, power, items);
}

FrontShotStrategy::FrontShotStrategy(std::shared_ptr<IShotStrategy> strategy, int count, float distance)
    : _strategy(std::move(strategy)), _count(count), _distance(distance) {}

void FrontShotStrategy::Build(Engine::Vec2 position, float angle, float power, std::vector<ShotConfig>& items) {
    if (!_strategy) return;
    const size_t first = items.size();
    _strategy->Build(position, angle, power, items);
    // Fewer than two shots abreast is no spread at all.
    if (_count <= 1) return;
    // The end is fixed before copies are appended; otherwise the loop would go on to spread its
    // own copies.
    const size_t last = items.size();
    const size_t copies = static_cast<size_t>(_count - 1);
    items.reserve(last + (last - first) * copies);
    const float halfWidth = static_cast<float>(_count - 1) * _distance / 2.0f;
    for (size_t i = first; i < last; ++i) {
        // Each shot spreads across its own direction, so shots turned by an inner pattern stay
        // abreast of their own line.
        const Engine::Vec2 d = Aiming::DirectionAt(items[i].Angle);
        const Engine::Vec2 across{-d.y, d.x};
        // The original moves to one edge and the copies step back across, which centres the row.
        // With three shots 1 apart aimed straight up, x shifts by 1, 0 and -1.
        items[i].Position += Engine::Vec2{d.y, -d.x} * halfWidth;
        ShotConfig copy = items[i];
        for (size_t c = 0; c < copies; ++c) {
            copy.Position += across * _distance;
            items.push_back(copy);
        }
    }
}

MultiShotStrategy::MultiShotStrategy(std::shared_ptr<IShotStrategy> strategy, std::vector<float> delays)
    : _strategy(std::move(strategy)), _delays(std::move(delays)) {}

void MultiShotStrategy::Build(Engine::Vec2 position, float angle, float power, std::vector<ShotConfig>& items) {
    if (!_strategy) return;
    const size_t first = items.size();
    _strategy->Build(position, angle, power, items);
    const size_t last = items.size();
    items.reserve(last + (last - first) * _delays.size());
    for (size_t i = first; i < last; ++i) {
        for (float delay : _delays) {
            ShotConfig copy = items[i];
            // The delay replaces the copied shot's own value, while the originals keep theirs. One
            // inner shot with delays 0.2 and 0.4 gives three shots.
            copy.Delay = delay;
            items.push_back(copy);
        }
    }
}

namespace StrategyUtils {

// The inner pattern is shared, so one instance may serve several wrappers; a null one yields a
// pattern that adds no shots.
std::shared_ptr<IShotStrategy> MakeDiagonal(std::shared_ptr<IShotStrategy> item, std::vector<float> angles) {
    return std::make_shared<DiagonalShotStrategy>(std::move(item), std::move(angles));
}

std::shared_ptr<IShotStrategy> MakeFront(std::shared_ptr<IShotStrategy> item, int count, float distance) {
    return std::make_shared<FrontShotStrategy>(std::move(item), count, distance);
}

// Wrapping a two-abreast pattern around a single shot with one delay of 0.5 gives four shots: a
// pair with delay 0 and a pair with 0.5.
std::shared_ptr<IShotStrategy> MakeMulti(std::shared_ptr<IShotStrategy> item, std::vector<float> delays) {
    return std::make_shared<MultiShotStrategy>(std::move(item), std::move(delays));
}

}  // namespace StrategyUtils

}  // namespace Tolvar
