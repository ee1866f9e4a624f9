/*
 * Moves the camera after the frame's updates and paints the battle through it. Frame builds the
 * visible area from the level's configuration, the viewport width and the camera's own x; the
 * movement code puts the focus's x in its place and takes the clamped result as its target. Render
 * collects a scene from the level view and draws it with a painter and renderer cached for that
 * view.
 */
#include "Game/UI/BattleCamera.h"

#include <cmath>

#include "Engine/Host.h"
#include "Game/Battle/View/BattlefieldRenderer.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/View/BattleViewPainter.h"
#include "Game/UI/LevelBackground.h"
#include "Game/UI/ViewportHandler.h"

namespace Tolvar {

// Constructor and destructor are defined here because the unique_ptr members need the complete
// painter and renderer types, which the header only declares.
BattleCamera::BattleCamera() = default;
BattleCamera::~BattleCamera() = default;

float BattleCamera::X() const { return GetObject().LocalPosition().x; }

float BattleCamera::FocusX() const {
    Engine::Object* f = focus.Get();
    return f ? f->LocalPosition().x : X();
}

float BattleCamera::ViewWidth() const {
    // A handler still at width 0 counts as absent, so the view is never zero wide.
    if (const ViewportHandler* viewport = GetComponent<ViewportHandler>(); viewport && viewport->Width() > 0.0f)
        return viewport->Width();
    return DefaultViewWidth;
}

BattlefieldCamera BattleCamera::Frame() const {
    BattlefieldCamera frame;
    LevelView* view = levelView.Get();
    const IConfigManager* config = view ? view->EntityManager().ConfigManager() : nullptr;
    if (config) frame = BattlefieldCamera::ForStatSheet(*config, ViewWidth());
    else frame.viewWidth = ViewWidth();
    frame.bottomY -= bottomMargin;
    frame.focusX = X();
    return frame;
}

void BattleCamera::SnapToFocus() {
    BattlefieldCamera frame = Frame();
    frame.focusX = FocusX();
    GetObject().SetLocalPosition({frame.ClampedX(), GetObject().LocalPosition().y});
    _snapped = true;
}

void BattleCamera::LateUpdate(double deltaTime) {
    // The first update jumps, so the scene doesn't open with a glide from the template's position.
    if (!_snapped || !(followRate > 0.0f)) {
        SnapToFocus();
        return;
    }
    BattlefieldCamera frame = Frame();
    frame.focusX = FocusX();
    const float target = frame.ClampedX();
    const float x = X();
    // Closing a share of the gap each frame, whatever the frame time, eases out like a glide.
    const float keep = std::exp(-followRate * static_cast<float>(deltaTime));
    // With followRate 7 and a 0.1 s frame, keep is about 0.497, so a gap of 10 shrinks to 4.97;
    // two 0.05 s frames give the same.
    float next = target + (x - target) * keep;
    // The decay alone would only approach the target, so the last thousandth is closed at once.
    if (std::abs(next - target) < 0.001f) next = target;
    GetObject().SetLocalPosition({next, GetObject().LocalPosition().y});
}

void BattleCamera::Render(Engine::ICanvas& canvas) {
    LevelView* view = levelView.Get();
    if (!view) return;
    // A different level view needs both objects rebuilt, since the painter is bound to its view
    // and the layout comes from its configuration.
    if (_paintedView != view || !_painter) {
        _painter = std::make_unique<BattleViewPainter>(*view);
        const IConfigManager* config = view->EntityManager().ConfigManager();
        _renderer = std::make_unique<BattlefieldRenderer>(config ? BattlefieldLayout::ForStatSheet(*config)
                                                                 : BattlefieldLayout{});
        _paintedView = view;
    }
    BattlefieldScene scene;
    const float time = Engine::Host::HasCurrent() ? static_cast<float>(Engine::CurrentLoop().Time()) : 0.0f;
    _painter->Collect(scene, time);
    if (LevelBackground* backdrop = background.Get()) {
        scene.backdrop.theme = backdrop->HasSnow()     ? BackdropTheme::Snow
                               : backdrop->HasDesert() ? BackdropTheme::Desert
                                                       : BackdropTheme::Grass;
        Engine::Vec2 sun;
        // The position is asked for only when there is a sun, and a failed answer also means no
        // sun is drawn.
        scene.backdrop.hasSun = backdrop->HasSun() && backdrop->SunPosition(sun);
        if (scene.backdrop.hasSun) scene.backdrop.sunPosition = sun;
    }
    _renderer->Draw(canvas, View(), scene);
}

void BattleCamera::OnDestroy() {
    _painter.reset();
    _renderer.reset();
    _paintedView = nullptr;
}

}  // namespace Tolvar
