#pragma once
// The new player's gift: gems, gold and a booster for watching one rewarded advertisement.

#include <functional>
#include <memory>
#include <string>

#include "Engine/Task.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class IAdsManager;
class IStoreManager;
class IShopBoosterManager;

class NewUserGiftDialog : public Dialog {
public:
    enum class Result { Return = 0, WatchAdsSuccess = 1 };

    // Set in the template: the layer of the watch button, which pulses.
    Engine::ObjectHandle btnFreeLayer;

    std::function<void(Result)> DidHideCallback;

    static NewUserGiftDialog* Show(Engine::Object& canvas);

    NewUserGiftDialog();

    void Hide(Result result);
    void OnWatchAdsButtonPressed();
    void OnReturnButtonPressed();

protected:
    std::string ScreenName() const override { return "newbie_gift_dialog"; }
    void ResolveServices() override;
    void OnCreate() override;
    void OnDestroy() override;

private:
    Engine::Task<void> WatchAds();

    std::shared_ptr<IAdsManager> _adsManager;
    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<IShopBoosterManager> _shopBoosterManager;
    Engine::Tween _pulse;
};

}  // namespace Tolvar
