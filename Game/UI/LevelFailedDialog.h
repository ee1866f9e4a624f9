#pragma once
// The defeat dialog: retry for gold or for a rewarded advertisement, go home, or end the level
// (which leads to the consolation bonus).

#include <functional>
#include <memory>
#include <string>

#include "Engine/Task.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class IAdsManager;
class IStoreManager;

class LevelFailedDialog : public Dialog {
public:
    enum class Result { RetryLevel = 0, Menu = 1, EndLevel = 2 };

    std::function<void(Result)> OnDidHide;

    static LevelFailedDialog* Show(Engine::Object& canvas);

    LevelFailedDialog();

    void Hide(Result result);
    void OnWatchAdsButtonPressed();
    void OnBuyNextLevelButtonPressed();
    void OnHomeButtonPressed();
    void OnEndLevelButtonPressed();

protected:
    std::string ScreenName() const override { return "level_failed_dialog"; }
    void ResolveServices() override;
    void OnCreate() override;

private:
    Engine::Task<void> WatchAds();

    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<IAdsManager> _adsManager;
};

}  // namespace Tolvar
