/*
 * Works out where the battle camera looks. The factories fill in the numbers from the stat sheet,
 * and Camera turns them into a centre and a scale, clamping the focus on each call, so the fields
 * may be changed freely in between.
 */
#include "Game/Battle/View/BattlefieldCamera.h"

#include <algorithm>
#include <cmath>

#include "Game/Data/ConfigManager.h"

namespace Tolvar {

namespace {

constexpr float MinViewWidth = 1.0f;
constexpr float GroundBelowWalkingLine = 0.8f;

}  // namespace

// With map 48 and view 20 the range is -14..14, so a focus of 20 becomes 14. std::clamp needs low
// <= high, hence the test before it.
float BattlefieldCamera::ClampedX() const {
    const float low = MinX(), high = MaxX();
    if (!std::isfinite(focusX)) return low <= high ? 0.0f : low;
    if (low > high) return low;
    return std::clamp(focusX, low, high);
}

float BattlefieldCamera::ViewHeight() const {
    return std::max(viewWidth, MinViewWidth) * Engine::ICanvas::ReferenceHeight / Engine::ICanvas::ReferenceWidth;
}

Engine::Camera2D BattlefieldCamera::Camera() const {
    const float width = std::max(viewWidth, MinViewWidth);
    return Engine::Camera2D{{ClampedX(), bottomY + ViewHeight() / 2}, Engine::ICanvas::ReferenceWidth / width};
}

BattlefieldCamera BattlefieldCamera::ForStatSheet(const IConfigManager& config, float viewWidth) {
    BattlefieldCamera camera;
    camera.mapWidth = config.LevelWidth();
    camera.viewWidth = viewWidth;
    camera.bottomY = std::min(config.LimitMinY(), config.LimitMaxY()) - GroundBelowWalkingLine;
    // Needs both widths set first.
    camera.focusX = camera.MinX();
    return camera;
}

BattlefieldCamera BattlefieldCamera::StatueToStatue(const IConfigManager& config, float margin) {
    const float left = StatueX(config, Faction::Ally), right = StatueX(config, Faction::Foe);
    BattlefieldCamera camera = ForStatSheet(config, std::abs(right - left) + 2 * std::max(0.0f, margin));
    // Framing both statues may need more than the map's width; the pan clamp must not cut it.
    camera.mapWidth = std::max(camera.mapWidth, camera.viewWidth);
    camera.focusX = (left + right) / 2;
    return camera;
}

float StatueX(const IConfigManager& config, Faction faction) {
    const float home = (config.LevelWidth() + 1.9f) * 0.5f;
    // At width 48 the statues stand at -16.95 and 16.95.
    return faction == Faction::Ally ? -home + 8.0f : home - 8.0f;
}

}  // namespace Tolvar
