#pragma once
// The one-time bundle of gold and boosters sold for real money, with the countdown of its
// current window; once bought, the countdown stops at zero and the buy button is disabled.

#include <functional>
#include <memory>
#include <string>

#include "Engine/Task.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class IIapManager;
class IStoreManager;
class IShopBoosterManager;
class ILimitedOfferManager;

class LimitedOfferDialog : public Dialog {
public:
    enum class Result { Return = 0 };
    static constexpr float RefreshSeconds = 1.0f;

    // Set in the template.
    Engine::ComponentHandle<Engine::Label> priceText;
    Engine::ComponentHandle<Engine::Label> remainTimeText;
    Engine::ComponentHandle<Engine::Button> buyButton;

    std::function<void(Result)> DidHideCallback;

    static LimitedOfferDialog* Show(Engine::Object& canvas);

    LimitedOfferDialog();
    // The bundle's store price (empty while the store is not ready).
    void InitIapItem();
    // The countdown, refreshed every second while the dialog stands.
    void UpdateTimeRemaining();
    // Grants the bundle's gold and boosters and marks the offer bought.
    void ReceiveReward();

    void Hide(Result result);
    void OnButtonBuyPressed();
    void OnReturnButtonPressed();

protected:
    std::string ScreenName() const override { return "limited_offer_dialog"; }
    void ResolveServices() override;
    void OnCreate() override;
    void OnDestroy() override;

private:
    Engine::Task<void> Buy();

    std::shared_ptr<IIapManager> _iapManager;
    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<IShopBoosterManager> _shopBoosterManager;
    std::shared_ptr<ILimitedOfferManager> _limitedOfferManager;
    Engine::Tween _refresh;
};

}  // namespace Tolvar
