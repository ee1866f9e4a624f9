/*
 * Switches the snow, desert and sun objects on or off to match stored flags, and slides the sun
 * between two points with a tween. A flag is stored even when its object is absent, so a later
 * Update call can still apply it.
 */
#include "Game/UI/LevelBackground.h"

#include "Engine/UI/UiTweens.h"

namespace Tolvar {

void LevelBackground::SetHasSnow(bool hasSnow) {
    _hasSnow = hasSnow;
    UpdateSnow();
}

void LevelBackground::SetHasDesert(bool hasDesert) {
    _hasDesert = hasDesert;
    UpdateDesert();
}

void LevelBackground::SetHasSun(bool hasSun) {
    _hasSun = hasSun;
    UpdateHasSun();
}

void LevelBackground::UpdateSnow() {
    if (Engine::Object* layer = snowLayer.Get()) layer->SetActive(_hasSnow);
}

void LevelBackground::UpdateDesert() {
    if (Engine::Object* layer = desertLayer.Get()) layer->SetActive(_hasDesert);
}

void LevelBackground::UpdateHasSun() {
    if (Engine::Object* s = sun.Get()) s->SetActive(_hasSun);
}

void LevelBackground::AnimSunRise(float seconds, Engine::Vec2 from, Engine::Vec2 to) {
    Engine::Object* s = sun.Get();
    if (!s) return;
    // The old tween stops before the sun is placed, or two tweens would pull it to different
    // points.
    _tween.Kill();
    s->SetLocalPosition(from);
    _tween = Engine::Ui::MoveTo(*s, to, seconds > 0.0f ? seconds : 0.0f);
}

bool LevelBackground::SunPosition(Engine::Vec2& position) const {
    Engine::Object* s = sun.Get();
    if (!s) return false;
    position = s->LocalPosition();
    return true;
}

}  // namespace Tolvar
