#pragma once
// One entry of the gold tab: a pack picture (the two largest glow), the gold amount and the
// gem price.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Label.h"

namespace Tolvar {

class ICustomAudioManager;

class GoldShopItem : public Engine::Component, public Engine::HandlerHost {
public:
    // Icons above this index glow.
    static constexpr int GlowFromIndex = 4;

    // Set in the template.
    std::vector<Engine::ObjectHandle> icons;
    Engine::ComponentHandle<Engine::Label> amountText;
    Engine::ComponentHandle<Engine::Label> costText;
    Engine::ObjectHandle glow;

    std::function<void()> PressedCallback;

    GoldShopItem();

    int IconIndex() const { return _iconIndex; }
    // Clamped to the icons there are.
    void SetIconIndex(int index);
    int Amount() const { return _amount; }
    void SetAmount(int amount);
    const std::string& Cost() const { return _cost; }
    void SetCost(const std::string& cost);

    void Initialize();
    void OnPressed();

protected:
    void Awake() override;

private:
    void UpdateIcons();
    void UpdateAmount();
    void UpdateCost();

    std::shared_ptr<ICustomAudioManager> _audioManager;
    bool _initialized = false;
    int _iconIndex = 0;
    int _amount = 0;
    std::string _cost;
};

}  // namespace Tolvar
