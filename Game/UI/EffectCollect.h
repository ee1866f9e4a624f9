#pragma once
// The floating text that confirms a gain on the spot ("+40"): it rises to `FlyHeight` while
// opaque for the first half of `Duration` and fades in the second, then leaves its parent.
// Heights count upwards on screen, though interface y runs down: a negative one sinks.

#include <string>

#include "Engine/Object.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/Label.h"

namespace Tolvar {

class EffectCollect : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/UI/EffectCollect";

    Engine::ComponentHandle<Engine::Label> txt;
    float FlyHeight = 100.0f;
    float Duration = 1.4f;

    // Made under `parent`, keeping its world placement when asked; not yet animated.
    static EffectCollect* Create(Engine::Object& parent, bool worldPositionStays);
    void SetContent(const std::string& content);
    void AnimFly();

protected:
    void OnDestroy() override { _tween.Kill(); }

private:
    Engine::Tween _tween;
};

}  // namespace Tolvar
