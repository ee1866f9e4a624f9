#pragma once
// One tab button of the upgrade screen: a selected and an unselected look, a caption written
// into each of its labels, and a press that sounds and tells the screen.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Label.h"
#include "Game/UI/UpgradeLayer.h"

namespace Tolvar {

class ICustomAudioManager;

class SkillSkinTab : public Engine::Component, public Engine::HandlerHost {
public:
    // Set in the template.
    Engine::ObjectHandle enableLayer;
    Engine::ObjectHandle disableLayer;
    std::vector<Engine::ComponentHandle<Engine::Label>> texts;

    SkillSkinTab();

    UpgradeTabType TabType() const { return _tabType; }
    void SetTabType(UpgradeTabType type) { _tabType = type; }
    const std::function<void()>& PressedCallback() const { return _pressedCallback; }
    void SetPressedCallback(std::function<void()> callback) { _pressedCallback = std::move(callback); }
    bool Selected() const { return _selected; }
    // Stores the flag and refreshes the look.
    void SetSelected(bool selected);
    void SetText(const std::string& text);
    // The enabled look shows exactly while selected.
    void UpdateLook();
    void ButtonPressed();

protected:
    void Awake() override;

private:
    void Initialize();

    bool _selected = false;
    bool _initilized = false;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    UpgradeTabType _tabType = UpgradeTabType::Skill;
    std::function<void()> _pressedCallback;
};

}  // namespace Tolvar
