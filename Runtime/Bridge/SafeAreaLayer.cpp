/*
 * Compares the current screen with the one last handled and, when orientation or size differs,
 * turns pixel insets into the panel's normalised anchors. Start and Update both lead to Refresh,
 * which stores the screen values and then hands the pixel area to ApplySafeArea, which divides by
 * that stored size. A missing panel marks the layer destroyed in Start, and later updates do
 * nothing.
 */
#include "Runtime/Bridge/SafeAreaLayer.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Log.h"

namespace Ovra {

SafeAreaLayer::SafeAreaLayer(std::string objectName, RectLayout* panel, ScreenSource screen, Options options,
                             InsetSource inset)
    : _name(std::move(objectName)), _options(options), _panel(panel), _screen(std::move(screen)),
      _insetSource(std::move(inset)) {}

void SafeAreaLayer::Start() {
    if (_destroyed) return;
    if (!_panel) {
        Engine::Log::Error("Cannot apply safe area: no rect layout transform found on " + _name);
        _destroyed = true;
        return;
    }
    Refresh();
}

void SafeAreaLayer::Update() {
    if (_destroyed || !_panel) return;
    Refresh();
}

void SafeAreaLayer::Refresh() {
    ScreenInfo screen = _screen ? _screen() : ScreenInfo{};
    if (_orientation && *_orientation == screen.orientation && _screenWidth == screen.width &&
        _screenHeight == screen.height) {
        return;
    }
    if (!_insetSource && !Platform::IsInitialized()) {
        // A scene shown before the start-up: try again next frame instead of fixing a zero inset.
        if (!_warnedNotReady) Engine::Log::Warning("Safe area of " + _name + " waits for the platform queries");
        _warnedNotReady = true;
        return;
    }
    // Stored only after the readiness check. Stored earlier, they would make the next frame look
    // unchanged and the inset would not be asked for again.
    _orientation = screen.orientation;
    _screenWidth = screen.width;
    _screenHeight = screen.height;

    SafeInset inset = _insetSource ? _insetSource() : Platform::GetSafeInset();
    if (_options.mirrorEnabled) {
        int side = std::max(inset.left, inset.right);
        inset.left = side;
        inset.right = side;
    }
    // With a 2400 pixel wide screen, left 100 and right 0, mirroring gives 100 on both sides: x is
    // 100 and the width 2200, so the horizontal anchors become 100/2400 = 0.042 and 2300/2400 =
    // 0.958.
    PixelRect area{static_cast<float>(inset.left), static_cast<float>(inset.bottom),
                   static_cast<float>(screen.width - inset.left - inset.right),
                   static_cast<float>(screen.height - inset.top - inset.bottom)};
    _inset = inset;
    _safeArea = area;
    ApplySafeArea(area);
}

void SafeAreaLayer::ApplySafeArea(PixelRect rect) {
    // rect is a copy, so widening an axis to the full screen here leaves _safeArea with the
    // unwidened area.
    if (!_options.conformX) {
        rect.x = 0;
        rect.width = static_cast<float>(_screenWidth);
    }
    if (!_options.conformY) {
        rect.y = 0;
        rect.height = static_cast<float>(_screenHeight);
    }
    if (_screenWidth >= 1 && _screenHeight >= 1) {
        float w = static_cast<float>(_screenWidth);
        float h = static_cast<float>(_screenHeight);
        Engine::Vec2 min{rect.x / w, rect.y / h};
        Engine::Vec2 max{(rect.x + rect.width) / w, (rect.y + rect.height) / h};
        // A negative anchor leaves the panel with the anchors it had.
        if (min.x >= 0 && min.y >= 0 && max.x >= 0 && max.y >= 0) {
            _panel->anchorMin = min;
            _panel->anchorMax = max;
        }
    }
    if (_options.logEnabled) {
        char line[256];
        std::snprintf(line, sizeof line, "x=%g, y=%g, w=%g, h=%g on full extents w=%d, h=%d", rect.x, rect.y, rect.width,
                      rect.height, _screenWidth, _screenHeight);
        Engine::Log::Info("New safe area applied to " + _name + ": " + line);
    }
}

}  // namespace Ovra
