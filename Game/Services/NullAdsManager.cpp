/*
 * Answers ad requests without showing one: each coroutine waits its fixed time and then returns
 * its result.
 */
#include "Game/Services/NullAdsManager.h"

#include "Engine/Host.h"

namespace Tolvar {

Engine::Task<IAdsManager::ShowResult> NullAdsManager::ShowInterstitialAd() {
    co_await Engine::Delay(InterstitialSeconds);
    // The text is present but empty, unlike the rewarded success below, which has none.
    co_return ShowResult{true, std::string()};
}

Engine::Task<IAdsManager::ShowResult> NullAdsManager::ShowRewardedAd() {
    co_await Engine::Delay(RewardedSeconds);
    // A draw from [0, 1): always 0, so always a success.
    if (Engine::CurrentRandom().Range(0, 1) == 0) co_return ShowResult{true, std::nullopt};
    co_return ShowResult{false, std::string("Failed to watch ad")};
}

}  // namespace Tolvar
