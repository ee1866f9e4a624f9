#pragma once
// The battle scene's main camera. It eases toward the object it follows, so that a flung drag
// glides to rest instead of stopping dead, never shows past the field's ends, turns screen
// points into world points, and draws the battle (backdrop with the level's sun, units,
// effects) in the world's layers, beneath every interface canvas.

#include <memory>

#include "Engine/Component.h"
#include "Engine/Transform.h"
#include "Engine/Video/Canvas.h"
#include "Game/Battle/View/BattlefieldCamera.h"

namespace Tolvar {

class BattleViewPainter;
class BattlefieldRenderer;
class LevelBackground;
class LevelView;

class BattleCamera : public Engine::Component {
public:
    // World units across the screen when the camera has no viewport handler.
    static constexpr float DefaultViewWidth = 20.0f;

    // Set in the template.
    Engine::ComponentHandle<LevelView> levelView;
    Engine::ObjectHandle focus;
    Engine::ComponentHandle<LevelBackground> background;
    // How quickly the camera closes on the focus: the share of the gap left after one second is
    // exp(-followRate). 0 or less: it stands on the focus at once.
    float followRate = 7.0f;
    // World units the view reaches below its usual bottom, to lift the field above the HUD's
    // bottom row.
    float bottomMargin = 0.0f;
    // The world layer it draws in (the interface draws from UiCanvas::BaseLayer up).
    int layer = 0;

    BattleCamera();
    ~BattleCamera() override;

    // The camera's own x (its object's position).
    float X() const;
    // Puts the camera on the focus at once.
    void SnapToFocus();
    float ViewWidth() const;
    // The frame the camera shows now.
    BattlefieldCamera Frame() const;
    Engine::Camera2D View() const { return Frame().Camera(); }
    Engine::Vec2 ScreenToWorld(Engine::Vec2 screen) const { return View().ScreenToWorld(screen); }

protected:
    void LateUpdate(double deltaTime) override;
    int RenderLayer() const override { return layer; }
    void Render(Engine::ICanvas& canvas) override;
    void OnDestroy() override;

private:
    float FocusX() const;

    LevelView* _paintedView = nullptr;
    std::unique_ptr<BattleViewPainter> _painter;
    std::unique_ptr<BattlefieldRenderer> _renderer;
    bool _snapped = false;
};

}  // namespace Tolvar
