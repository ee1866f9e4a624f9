#pragma once
// A balance on show (gold or gems) that counts to every new balance of its id over 1 s, with a
// plus button whose action the holder chooses (usually opening the shop on that currency).

#include <functional>
#include <memory>
#include <string>

#include "Engine/Object.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Label.h"
#include "Runtime/Core/Observer.h"

namespace Tolvar {

class ICustomAudioManager;
class IStoreManager;

class CurrencyBar : public Engine::Component, public Engine::HandlerHost {
public:
    static constexpr float CountSeconds = 1.0f;

    // Set in the template.
    Engine::ComponentHandle<Engine::Label> amountText;

    // Never unset: an empty action until the holder sets one.
    std::function<void()> PlusPressedCallback = [] {};

    // The balance id followed ("gold", "gem").
    const std::string& ItemId() const { return _itemId; }

    void Initialize();
    int Amount() const { return _amount; }
    void SetAmount(int amount);
    void UpdateAmount();
    void OnItemBalanceChanged(const std::string& itemId, int balance, int amount);
    void OnPlusButtonPressed();
    bool IsCounting() const { return _tween.IsActive(); }

protected:
    explicit CurrencyBar(std::string itemId);
    void Awake() override;
    void OnDestroy() override;

private:
    std::string _itemId;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<IStoreManager> _storeManager;
    Ovra::ObserverHandle _handle;
    bool _initialized = false;
    int _amount = 0;
    Engine::Tween _tween;
};

}  // namespace Tolvar
