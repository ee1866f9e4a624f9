#pragma once
// One free bonus of the battle HUD, earned by watching a rewarded advertisement: its icon, the
// amount label and two faces (the call-reinforcement face, the default face). The reinforcement
// bonus keeps jumping to draw the eye.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Game/Data/BattleEnums.h"

namespace Tolvar {

class ICustomAudioManager;

class FreeBonusButton : public Engine::Component, public Engine::HandlerHost {
public:
    struct MapTypeIcon {
        BoosterType type = BoosterType::Spawn1Wizard;
        std::string icon;
    };

    // Set in the template.
    Engine::ComponentHandle<Engine::Label> amountText;
    Engine::ComponentHandle<Engine::Image> iconImage;
    std::vector<MapTypeIcon> mapTypeIcon;
    Engine::ObjectHandle reinforcementLayer;
    Engine::ObjectHandle defaultLayer;

    std::function<void()> PressedCallback;

    FreeBonusButton();

    BoosterType Type() const { return _type; }
    // Also the icon and the face; the reinforcement bonus starts jumping.
    void SetType(BoosterType type);
    int Amount() const { return _amount; }
    // Written "+{0}".
    void SetAmount(int amount);

    // An endless pulse to (scaleTo, scaleTo) and back, each loop `duration` seconds.
    void AnimJump(float scaleTo, float duration);
    bool IsJumping() const;
    // Stops the pulse at its rest scale.
    void CleanupTween();

    void OnPressed();
    void Initialize();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    BoosterType _type = BoosterType::Spawn1Wizard;
    int _amount = 0;
    bool _initialize = false;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    Engine::Tween _tween;
};

}  // namespace Tolvar
