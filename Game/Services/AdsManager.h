#pragma once
// The game's advertising service: the banner at the top or bottom centre of the view, and
// interstitial and rewarded shows with music and sound muted while they play, each answered
// with a success flag and a message for the player. It builds the library's ads service from
// the remote configuration text "ads_config".
//
// A player who owns "remove_ads" is shown no banner and no interstitial; rewarded ads, which
// the player asks for, stay. The muting during a show is noted in the saved data first, so a
// game stopped during an ad gets the player's own switches back at the next start.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Engine/Task.h"
#include "Game/Services/Audio.h"
#include "Game/Services/StoreManager.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Observer.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/AdsManager.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/RemoteConfigManager.h"

namespace Tolvar {

class IAdsManager : public Ovra::IService {
public:
    static constexpr const char* ServiceName = "IAdsManager";

    enum class Position : std::int32_t { CenterTop = 0, CenterBottom = 1 };
    // Success, and a message for the player when there is one.
    using ShowResult = std::pair<bool, std::optional<std::string>>;

    virtual Position BannerPosition() const = 0;
    // Places the banner again, also when the value does not change. Throws std::out_of_range
    // for a value that is not a Position.
    virtual void SetBannerPosition(Position position) = 0;
    virtual bool IsBannerAdVisible() const = 0;
    virtual void SetBannerAdVisible(bool visible) = 0;
    // Callers ignore the answer.
    virtual Engine::Task<ShowResult> ShowInterstitialAd() = 0;
    // The reward is granted only on success; otherwise the message goes into a message box.
    virtual Engine::Task<ShowResult> ShowRewardedAd() = 0;
};

class DefaultAdsManager final : public IAdsManager {
public:
    static constexpr const char* ConfigKey = "ads_config";
    // Where the player's switches are kept while a show has them muted.
    static constexpr const char* MutedAudioKey = "ads_muted_audio";
    static constexpr float BannerWidth = 320.0f;
    static constexpr float BannerHeight = 50.0f;

    struct MutedAudio {
        bool music_enabled = true;
        bool sound_enabled = true;
        OVRA_JSON_FIELDS(MutedAudio, music_enabled, sound_enabled)
    };

    // Builds the library's ads service from the configuration text; by default the library's own.
    using LibraryFactory = std::function<std::shared_ptr<Ovra::IAdsManager>(const std::string& configJson)>;

    // Without a store nothing counts as bought; without a data manager the muting is not noted.
    DefaultAdsManager(std::shared_ptr<Ovra::IAnalyticsManager> analyticsManager,
                      std::shared_ptr<ICustomAudioManager> audioManager,
                      std::shared_ptr<Ovra::IRemoteConfigManager> remoteConfigManager,
                      std::shared_ptr<IStoreManager> storeManager = nullptr,
                      std::shared_ptr<Ovra::IDataManager> dataManager = nullptr, LibraryFactory libraryFactory = {});
    ~DefaultAdsManager() override;

    Position BannerPosition() const override { return _bannerPosition; }
    void SetBannerPosition(Position position) override;
    bool IsBannerAdVisible() const override;
    void SetBannerAdVisible(bool visible) override;
    Engine::Task<ShowResult> ShowInterstitialAd() override;
    Engine::Task<ShowResult> ShowRewardedAd() override;
    // Once only; never fails, also for a configuration that cannot be read.
    Engine::Task<bool> Initialize() override;
    // Lets go of the library's ads service, so that it goes before the plug-ins it stands on
    // even while screens still hold this service; shows then answer a failure.
    void Destroy() override {
        _handle.Clear();
        _adsManager.reset();
    }

    // The answer for a show's result.
    static ShowResult ParseResult(Ovra::AdResult result);
    // Whether the player bought the removal of advertisements.
    bool HasRemovedAds() const;
    const std::shared_ptr<Ovra::IAdsManager>& Library() const { return _adsManager; }

private:
    class MuteScope;
    // Shows running at once share one muting: the first notes the player's switches, the last
    // gives them back.
    struct MuteState {
        int depth = 0;
        MutedAudio saved;
    };

    Engine::Task<bool> InitializeImpl();
    void UpdateBannerPosition();
    void ApplyBannerVisibility();
    void RestoreMutedAudio();
    static Engine::Task<Ovra::AdResult> ShowSafely(std::shared_ptr<Ovra::IFullScreenAd> ad);

    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::IRemoteConfigManager> _remoteConfigManager;
    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<Ovra::IDataManager> _dataManager;
    std::shared_ptr<MuteState> _muteState = std::make_shared<MuteState>();
    LibraryFactory _libraryFactory;
    Engine::Task<bool> _initializer;
    std::shared_ptr<Ovra::IAdsManager> _adsManager;
    Position _bannerPosition = Position::CenterTop;
    // What the game asked for; the banner shows only while ads are not removed.
    bool _bannerWanted = false;
    Ovra::ObserverHandle _handle;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace Tolvar
