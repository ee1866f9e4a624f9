#pragma once
// An advertising service without any ad: fixed waits and fixed answers, no audio touched.

#include "Game/Services/AdsManager.h"

namespace Tolvar {

class NullAdsManager final : public IAdsManager {
public:
    static constexpr double InterstitialSeconds = 0.5;
    static constexpr double RewardedSeconds = 1.0;

    Position BannerPosition() const override { return _bannerPosition; }
    void SetBannerPosition(Position position) override { _bannerPosition = position; }
    bool IsBannerAdVisible() const override { return _isBannerAdVisible; }
    void SetBannerAdVisible(bool visible) override { _isBannerAdVisible = visible; }
    // (true, empty text) after half a second.
    Engine::Task<ShowResult> ShowInterstitialAd() override;
    // (true, none) after a second.
    Engine::Task<ShowResult> ShowRewardedAd() override;
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override {}

private:
    Position _bannerPosition = Position::CenterTop;
    bool _isBannerAdVisible = false;
};

}  // namespace Tolvar
