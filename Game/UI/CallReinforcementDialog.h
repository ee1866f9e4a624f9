#pragma once
// A banner that tells the player the enemy has called reinforcements: it scales in, stays three
// seconds and scales out by itself. No buttons, no analytics screen.

#include <functional>

#include "Engine/Object.h"
#include "Engine/Tween/TweenManager.h"

namespace Tolvar {

class CallReinforcementDialog : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/UI/CallReinforcementDialog";
    static constexpr float ScaleSeconds = 0.25f;
    static constexpr float StaySeconds = 3.0f;

    // Set in the template: the panel that scales.
    Engine::ObjectHandle dialogLayer;

    std::function<void()> DidHideCallback;

    static CallReinforcementDialog* Show(Engine::Object& parent);

    bool IsActive() const { return _isActive; }
    void Hide();
    void Initialize() { _initialized = true; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool _initialized = false;
    bool _isActive = false;
    Engine::Tween _tween;
};

}  // namespace Tolvar
