#pragma once
// Shown when a purchase falls short of gold or gems: a rewarded advertisement pays gold or gems
// (each one watched pays again), or the player goes to the shop (the opener opens it).

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Engine/Task.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class IAdsManager;
class IStoreManager;

class NotEnoughCoinDialog : public Dialog {
public:
    enum class DialogType { NotEnoughCoin = 0, NotEnoughGem = 1 };
    enum class Result { Close = 0, Shop = 1 };
    // Where the reward's flying amount starts, from the dialog's centre.
    static constexpr Engine::Vec2 RewardTextOffset{0.0f, -260.0f};

    // Set in the template: the content for short gold and for short gems.
    Engine::ObjectHandle notEnoughCoinLayer;
    Engine::ObjectHandle notEnoughGemLayer;

    std::function<void(Result)> DidHideCallback;

    static NotEnoughCoinDialog* Show(Engine::Object& canvas);

    NotEnoughCoinDialog();
    DialogType Type() const { return _type; }
    // Shows the type's content (also when the type is unchanged).
    void SetType(DialogType type);
    void UpdateType();
    // What an advertisement pays for the current type ("gold" or "gem", and the amount).
    std::pair<const char*, int> Reward() const;

    void Hide(Result result);
    void OnAdsButtonPressed();
    void OnCloseButtonPressed();
    void OnShopButtonPressed();

protected:
    std::string ScreenName() const override { return "not_enough_coin_dialog"; }
    void ResolveServices() override;
    void OnCreate() override;

private:
    Engine::Task<void> WatchAds();

    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<IAdsManager> _adsManager;
    DialogType _type = DialogType::NotEnoughCoin;
};

}  // namespace Tolvar
