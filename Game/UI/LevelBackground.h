#pragma once
// The level's backdrop: the four background pictures and the sun's picture named by the level,
// the snow and desert layers, and a sun that rises during a defence level. The battle camera
// draws the backdrop from what this holds.

#include <string>

#include "Engine/Component.h"
#include "Engine/Transform.h"
#include "Engine/Tween/TweenManager.h"

namespace Tolvar {

class LevelBackground : public Engine::Component {
public:
    // Set in the template; the sun may be absent.
    Engine::ObjectHandle snowLayer;
    Engine::ObjectHandle desertLayer;
    Engine::ObjectHandle sun;

    const std::string& Bg1() const { return _bg1; }
    void SetBg1(std::string sprite) { _bg1 = std::move(sprite); }
    const std::string& Bg2() const { return _bg2; }
    void SetBg2(std::string sprite) { _bg2 = std::move(sprite); }
    const std::string& Bg3() const { return _bg3; }
    void SetBg3(std::string sprite) { _bg3 = std::move(sprite); }
    const std::string& Bg4() const { return _bg4; }
    void SetBg4(std::string sprite) { _bg4 = std::move(sprite); }
    const std::string& Sun() const { return _sunSprite; }
    void SetSun(std::string sprite) { _sunSprite = std::move(sprite); }

    bool HasSnow() const { return _hasSnow; }
    void SetHasSnow(bool hasSnow);
    bool HasDesert() const { return _hasDesert; }
    void SetHasDesert(bool hasDesert);
    bool HasSun() const { return _hasSun; }
    void SetHasSun(bool hasSun);
    void UpdateSnow();
    void UpdateDesert();
    void UpdateHasSun();

    // Puts the sun at `from` and moves it to `to` over `seconds`; nothing without a sun.
    void AnimSunRise(float seconds, Engine::Vec2 from, Engine::Vec2 to);
    // Where the sun stands (its local position), or none without a sun.
    bool SunPosition(Engine::Vec2& position) const;

protected:
    void OnDestroy() override { _tween.Kill(); }

private:
    std::string _bg1, _bg2, _bg3, _bg4, _sunSprite;
    bool _hasSnow = false;
    bool _hasDesert = false;
    bool _hasSun = false;
    Engine::Tween _tween;
};

}  // namespace Tolvar
