#pragma once
// The victory dialog: collect the level's gold and gems, double them by a rewarded
// advertisement, or go home without them. Boss levels pay more.

#include <functional>
#include <memory>
#include <string>

#include "Engine/Task.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/Label.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class IAdsManager;
class IStoreManager;

class LevelCompleteDialog : public Dialog {
public:
    // Shop is never produced: the shop opens over the dialog, which stays.
    enum class Result { WatchAdsSuccess = 0, Return = 1, Home = 2, Shop = 3 };

    static constexpr float PulseScale = 0.9f;
    static constexpr float PulseSeconds = 0.5f;

    // Set in the template.
    Engine::ObjectHandle btnFreeLayer;
    Engine::ComponentHandle<Engine::Label> coinReward;
    Engine::ComponentHandle<Engine::Label> gemReward;

    std::function<void(Result)> DidHideCallback;

    static LevelCompleteDialog* Show(Engine::Object& canvas);

    LevelCompleteDialog();
    bool IsBossLevel() const { return _isBossLevel; }
    // Also refreshes the amounts shown.
    void SetIsBossLevel(bool isBossLevel);
    void UpdateUI();
    // What the level pays without the advertisement (gold, gems).
    int CoinReward() const;
    int GemReward() const;

    void Hide(Result result);
    void OnWatchAdsButtonPressed();
    void OnReturnButtonPressed();
    void OnHomeButtonPressed();
    void OnShopButtonPressed();
    void OnUpgradeButtonPressed();

protected:
    std::string ScreenName() const override { return "level_completed_dialog"; }
    void ResolveServices() override;
    void OnCreate() override;
    void OnDestroy() override;

private:
    Engine::Task<void> WatchAds();

    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<IAdsManager> _adsManager;
    bool _isBossLevel = false;
    Engine::Tween _pulse;
};

}  // namespace Tolvar
