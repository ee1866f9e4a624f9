#pragma once
// The battlefield's share of the pointer: an invisible full-screen widget behind the HUD whose
// press, drag and release go to the battle screen as touches (screen points).

#include "Engine/Component.h"
#include "Engine/UI/Widget.h"

namespace Tolvar {

class LevelScene;

class BattlefieldTouchArea : public Engine::Component, public Engine::IPointerHandler, public Engine::IDragHandler {
public:
    // Set in the template; none: the battle screen above this object.
    Engine::ComponentHandle<LevelScene> scene;

    void OnPointerDown(Engine::Vec2 screen) override;
    void OnPointerUp(Engine::Vec2 screen, bool inside) override;
    void OnPointerCancel() override {}
    void OnBeginDrag(Engine::Vec2 screen) override { (void)screen; }
    void OnDrag(Engine::Vec2 screen, Engine::Vec2 delta) override;
    void OnEndDrag(Engine::Vec2 screen) override;

private:
    LevelScene* Scene() const;
};

}  // namespace Tolvar
