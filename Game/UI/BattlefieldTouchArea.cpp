/*
 * Passes presses, drags and releases on the battlefield to the battle screen as touch began, moved
 * and ended, and drops an event when no screen is found.
 */
#include "Game/UI/BattlefieldTouchArea.h"

#include "Engine/Object.h"
#include "Game/UI/LevelScene.h"

namespace Tolvar {

LevelScene* BattlefieldTouchArea::Scene() const {
    // The template's handle wins; the parent search is the fallback when it yields nothing.
    if (LevelScene* s = scene.Get()) return s;
    return GetObject().GetComponentInParent<LevelScene>();
}

void BattlefieldTouchArea::OnPointerDown(Engine::Vec2 screen) {
    if (LevelScene* s = Scene()) s->OnTouchBegan(screen);
}

void BattlefieldTouchArea::OnPointerUp(Engine::Vec2 screen, bool) {
    if (LevelScene* s = Scene()) s->OnTouchEnded(screen);
}

void BattlefieldTouchArea::OnDrag(Engine::Vec2 screen, Engine::Vec2) {
    if (LevelScene* s = Scene()) s->OnTouchMoved(screen);
}

void BattlefieldTouchArea::OnEndDrag(Engine::Vec2 screen) {
    if (LevelScene* s = Scene()) s->OnTouchEnded(screen);
}

}  // namespace Tolvar
