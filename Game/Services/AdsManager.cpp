/*
 * Runs the game's banner and full-screen shows on top of the library's ads service. Initialize
 * first gives back audio switches that a broken-off run left muted, then waits for the remote
 * configuration and builds the library service from it. Until that service exists, the banner wish
 * is only recorded and shows answer a failure. Each show that reaches the library runs inside a
 * mute scope, and its result becomes a success flag with a message. Banner visibility is worked
 * out anew from the game's wish and the store's balance whenever either may have changed.
 */
#include "Game/Services/AdsManager.h"

#include <stdexcept>

#include "Engine/Log.h"
#include "Game/Services/StoreIds.h"
#include "Runtime/Bridge/Platform.h"
#include "Runtime/Core/Utils.h"

namespace Tolvar {

// Mutes sound, then music, for the length of a show and restores music, then sound, however
// the show ends. The player's switches are noted first, so that a game stopped during the show
// can put them back at the next start.
class DefaultAdsManager::MuteScope {
public:
    // The constructor counts shows and the destructor counts them back. With two overlapping shows
    // the depth goes 0, 1, 2: only the step from 0 to 1 notes and mutes, and only the step from 1
    // to 0 restores.
    MuteScope(std::shared_ptr<ICustomAudioManager> audio, std::shared_ptr<Ovra::IDataManager> data,
              std::shared_ptr<MuteState> state)
        : _audio(std::move(audio)), _data(std::move(data)), _state(std::move(state)) {
        // A show that starts while another has the audio muted would note the muted switches.
        if (_state->depth++ > 0) return;
        _state->saved.music_enabled = _audio->IsMusicEnabled();
        _state->saved.sound_enabled = _audio->IsSoundEnabled();
        // Must come before the muting. The game's audio service saves its switches on each change,
        // so once they are off the player's choice survives a stop only in this note.
        if (_data) _data->Set(MutedAudioKey, _state->saved);
        _audio->SetSoundEnabled(false);
        _audio->SetMusicEnabled(false);
    }
    ~MuteScope() {
        if (--_state->depth > 0) return;
        // An exception leaving a destructor would end the program, so a failure here is only
        // logged.
        try {
            _audio->SetMusicEnabled(_state->saved.music_enabled);
            _audio->SetSoundEnabled(_state->saved.sound_enabled);
            // Replaced last, so that a stop before both switches are back still leaves the note
            // for the next start.
            if (_data) _data->SetText(MutedAudioKey, "");
        } catch (...) {
            Engine::Log::CurrentError("Ads: restoring the audio after a show failed");
        }
    }
    // A copy would lower the depth twice for one increase and restore the audio while another show
    // still plays.
    MuteScope(const MuteScope&) = delete;
    MuteScope& operator=(const MuteScope&) = delete;

private:
    // Shared ownership, because a show can end after the manager is gone and the destructor still
    // needs all three.
    std::shared_ptr<ICustomAudioManager> _audio;
    std::shared_ptr<Ovra::IDataManager> _data;
    std::shared_ptr<MuteState> _state;
};

DefaultAdsManager::DefaultAdsManager(std::shared_ptr<Ovra::IAnalyticsManager> analyticsManager,
                                     std::shared_ptr<ICustomAudioManager> audioManager,
                                     std::shared_ptr<Ovra::IRemoteConfigManager> remoteConfigManager,
                                     std::shared_ptr<IStoreManager> storeManager,
                                     std::shared_ptr<Ovra::IDataManager> dataManager, LibraryFactory libraryFactory)
    : _analyticsManager(std::move(analyticsManager)),
      _audioManager(std::move(audioManager)),
      _remoteConfigManager(std::move(remoteConfigManager)),
      _storeManager(std::move(storeManager)),
      _dataManager(std::move(dataManager)),
      _libraryFactory(std::move(libraryFactory)) {
    // Tests the members, since the parameters have already been moved from. The store, the data
    // manager and the factory may be missing.
    if (!_analyticsManager || !_audioManager || !_remoteConfigManager) {
        throw std::invalid_argument("DefaultAdsManager needs analytics, audio and remote configuration");
    }
}

DefaultAdsManager::~DefaultAdsManager() = default;

// Keeps the first call's task, so later callers wait for the same run and no second library
// service is built.
Engine::Task<bool> DefaultAdsManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = InitializeImpl();
    return _initializer;
}

Engine::Task<bool> DefaultAdsManager::InitializeImpl() {
    // Lives in the coroutine's own frame and expires with the manager. After each wait it is
    // checked before a member is touched.
    std::weak_ptr<int> alive = _life;
    if (_dataManager && !_dataManager->GetText(MutedAudioKey).empty()) {
        // The last run stopped during a show: its muting is not the player's choice.
        try {
            // The audio service loads its saved settings while starting and would overwrite
            // switches restored earlier, so this wait comes first.
            co_await _audioManager->Initialize();
        } catch (...) {
            Engine::Log::CurrentError("Ads: the audio service failed to start");
        }
        if (alive.expired()) co_return false;
        RestoreMutedAudio();
    }
    try {
        co_await _remoteConfigManager->Initialize();
    } catch (...) {
        Engine::Log::CurrentError("Ads: the remote configuration failed to start");
    }
    if (alive.expired()) co_return false;

    // Stays empty when the configuration cannot be read; the library service is built all the
    // same.
    std::string configJson;
    try {
        configJson = _remoteConfigManager->GetString(ConfigKey);
    } catch (...) {
        Engine::Log::CurrentError("Ads: no ads configuration");
    }
    if (_libraryFactory) {
        _adsManager = _libraryFactory(configJson);
    } else {
        _adsManager = std::make_shared<Ovra::DefaultAdsManager>(configJson, _analyticsManager);
    }
    // The local copy keeps the library service alive during its own start, even if Destroy lets go
    // of the member. Nothing here waits for that start to end.
    std::shared_ptr<Ovra::IAdsManager> library = _adsManager;
    Ovra::Utils::NoAwait([library] { return library->Initialize(); });

    if (_storeManager) {
        // Changes of other items are ignored. The callback uses this, and Destroy clears the
        // handle that holds it.
        _handle.Bind(*_storeManager).AddObserver(StoreObserver{
            [this](const std::string& itemId, int, int) {
                if (itemId == StoreItemId::RemoveAds) ApplyBannerVisibility();
            },
            nullptr, nullptr, nullptr});
    }
    _bannerPosition = Position::CenterTop;
    try {
        UpdateBannerPosition();
    } catch (...) {
        Engine::Log::CurrentError("Ads: placing the banner failed");
    }
    // Catches up on a wish made before the library service existed.
    if (_bannerWanted) ApplyBannerVisibility();
    co_return true;
}

void DefaultAdsManager::RestoreMutedAudio() {
    // The fallback value has both switches on.
    auto saved = _dataManager->Get<MutedAudio>(MutedAudioKey, MutedAudio{});
    _audioManager->SetMusicEnabled(saved.music_enabled);
    _audioManager->SetSoundEnabled(saved.sound_enabled);
    _dataManager->SetText(MutedAudioKey, "");
    Engine::Log::Info("Ads: restored the audio switches muted by a show that did not end");
}

bool DefaultAdsManager::HasRemovedAds() const {
    return _storeManager && _storeManager->GetBalance(StoreItemId::RemoveAds) > 0;
}

void DefaultAdsManager::SetBannerPosition(Position position) {
    // A cast value such as 2 throws before anything is stored, so the old position stays.
    if (position != Position::CenterTop && position != Position::CenterBottom) {
        throw std::out_of_range("banner position " + std::to_string(static_cast<int>(position)));
    }
    _bannerPosition = position;
    UpdateBannerPosition();
}

// The vertical axis runs upwards. In a view of 1080 by 1920 with density 3, the top banner hangs
// by its upper edge from (540, 1920), the bottom one stands on (540, 0), and both measure 960 by
// 150.
void DefaultAdsManager::UpdateBannerPosition() {
    if (!_adsManager) return;
    auto [width, height] = Ovra::Platform::GetViewSize();
    float density = Ovra::Platform::GetDensity();
    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    Engine::Vec2 anchor = _bannerPosition == Position::CenterTop ? Engine::Vec2{0.5f, 1.0f} : Engine::Vec2{0.5f, 0.0f};
    Engine::Vec2 position = _bannerPosition == Position::CenterTop ? Engine::Vec2{w * 0.5f, h} : Engine::Vec2{w * 0.5f, 0.0f};
    auto banner = _adsManager->BannerAd();
    banner->SetAnchor(anchor);
    banner->SetPosition(position);
    banner->SetSize({BannerWidth * density, BannerHeight * density});
}

// Answers what the library shows, which can differ from the wish, for instance once the ads are
// bought off.
bool DefaultAdsManager::IsBannerAdVisible() const { return _adsManager && _adsManager->BannerAd()->IsVisible(); }

void DefaultAdsManager::SetBannerAdVisible(bool visible) {
    _bannerWanted = visible;
    ApplyBannerVisibility();
}

void DefaultAdsManager::ApplyBannerVisibility() {
    if (!_adsManager) return;
    _adsManager->BannerAd()->SetVisible(_bannerWanted && !HasRemovedAds());
}

// Turns an exception into Failed, so callers can go on to a fallback or a message. It is static
// and owns the ad, hence independent of the manager's lifetime.
Engine::Task<Ovra::AdResult> DefaultAdsManager::ShowSafely(std::shared_ptr<Ovra::IFullScreenAd> ad) {
    try {
        co_return co_await ad->Show();
    } catch (...) {
        Engine::Log::CurrentError("Ads: a show failed");
    }
    co_return Ovra::AdResult::Failed;
}

Engine::Task<IAdsManager::ShowResult> DefaultAdsManager::ShowInterstitialAd() {
    if (!_adsManager) co_return ParseResult(Ovra::AdResult::NotInitialized);
    if (HasRemovedAds()) co_return ShowResult{true, std::nullopt};  // bought off: nothing to show
    auto ad = _adsManager->InterstitialAd();
    Ovra::AdResult result = Ovra::AdResult::Failed;
    {
        MuteScope mute(_audioManager, _dataManager, _muteState);
        result = co_await ShowSafely(ad);
    }
    co_return ParseResult(result);
}

Engine::Task<IAdsManager::ShowResult> DefaultAdsManager::ShowRewardedAd() {
    if (!_adsManager) co_return ParseResult(Ovra::AdResult::NotInitialized);
    auto rewarded = _adsManager->RewardedAd();
    // Fetched before the first wait, because Destroy may reset the library service during the
    // show.
    auto fallback = _adsManager->RewardedInterstitialAd();
    Ovra::AdResult result = Ovra::AdResult::Failed;
    {
        MuteScope mute(_audioManager, _dataManager, _muteState);
        result = co_await ShowSafely(rewarded);
        // Only a missing or failed ad leads to the fallback; a cancelled show or a lost connection
        // is final. NotLoaded followed by Completed answers success. One mute scope spans both
        // attempts, so the audio does not come back in between.
        if (result == Ovra::AdResult::Failed || result == Ovra::AdResult::NotLoaded) {
            result = co_await ShowSafely(fallback);
        }
    }
    co_return ParseResult(result);
}

// Completed alone counts as success. Failed and NotInitialized both end in the default message.
IAdsManager::ShowResult DefaultAdsManager::ParseResult(Ovra::AdResult result) {
    switch (result) {
        case Ovra::AdResult::Completed: return {true, std::nullopt};
        case Ovra::AdResult::Canceled: return {false, std::string("Canceled")};
        case Ovra::AdResult::NoInternet: return {false, std::string("No internet")};
        case Ovra::AdResult::NotLoaded: return {false, std::string("No ad")};
        default: return {false, std::string("Failed to watch ad")};
    }
}

}  // namespace Tolvar
