#pragma once
// One tab of the shop: its label (from its type) and its look, lit while selected.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Label.h"
#include "Game/UI/ShopDialog.h"

namespace Tolvar {

class ICustomAudioManager;

class ItemShopTab : public Engine::Component, public Engine::HandlerHost {
public:
    // Set in the template.
    Engine::ObjectHandle highlightBackground;
    Engine::ComponentHandle<Engine::Label> text;

    // The tab's own colours; the template's are replaced when it is made.
    Engine::Color normalColor{0, 255, 255, 255};
    Engine::Color selectedColor{255, 255, 255, 255};

    std::function<void()> PressedCallback;

    ItemShopTab();

    ShopDialog::TabType TabType() const { return _tabType; }
    void SetTabType(ShopDialog::TabType type);
    void UpdateTabType();
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool selected);
    void UpdateSelected();

    void Initialize();
    void OnPressed();

    static std::string LabelOf(ShopDialog::TabType type);

protected:
    void Awake() override;

private:
    std::map<ShopDialog::TabType, std::string> _tabParser;
    ShopDialog::TabType _tabType = ShopDialog::TabType::Gem;
    bool _isSelected = false;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    bool _initialized = false;
};

}  // namespace Tolvar
