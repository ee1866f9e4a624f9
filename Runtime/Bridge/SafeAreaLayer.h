#pragma once
// Keeps an interface rectangle inside the device's safe area: on the first refresh and on every
// change of orientation or screen size it asks the platform for the inset and stretches the
// rectangle between normalised anchors.

#include <functional>
#include <optional>
#include <string>

#include "Engine/Transform.h"
#include "Runtime/Bridge/Platform.h"

namespace Ovra {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct ScreenInfo {
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int width = 0;
    int height = 0;
};

// A rectangle laid out between two normalised anchor points of its parent.
struct RectLayout {
    Engine::Vec2 anchorMin{0.0f, 0.0f};
    Engine::Vec2 anchorMax{1.0f, 1.0f};
};

// x, y from the bottom-left corner of the screen, in pixels.
struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct SafeAreaOptions {
    // Use the larger of the left and right insets on both sides.
    bool mirrorEnabled = false;
    bool conformX = true;
    bool conformY = true;
    // A log line for every applied area.
    bool logEnabled = false;
};

class SafeAreaLayer {
public:
    using Options = SafeAreaOptions;
    using ScreenSource = std::function<ScreenInfo()>;
    using InsetSource = std::function<SafeInset()>;

    // `panel` is the object's layout rectangle (none: the object has none). The inset comes
    // from the platform queries unless a source is given.
    SafeAreaLayer(std::string objectName, RectLayout* panel, ScreenSource screen, Options options = {},
                  InsetSource inset = {});

    // When the object is created. Without a rectangle the layer reports it and is destroyed.
    void Start();
    // Once per frame.
    void Update();

    bool IsDestroyed() const { return _destroyed; }
    const SafeInset& Inset() const { return _inset; }
    const PixelRect& SafeArea() const { return _safeArea; }

private:
    void Refresh();
    void ApplySafeArea(PixelRect rect);

    std::string _name;
    Options _options;
    RectLayout* _panel = nullptr;
    ScreenSource _screen;
    InsetSource _insetSource;
    std::optional<ScreenOrientation> _orientation;
    int _screenWidth = 0;
    int _screenHeight = 0;
    SafeInset _inset;
    PixelRect _safeArea;
    bool _destroyed = false;
    bool _warnedNotReady = false;
};

}  // namespace Ovra
