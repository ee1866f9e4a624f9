/*
 * Runs banner, interstitial and rewarded ads over a message bridge, with banners handed to a
 * shared ad table and full-screen ads kept in a map here. A full-screen show goes from the ad to
 * the displayer, which calls back into the plug-in to record the show in progress and send the
 * native message. The outcome comes back as a tagged notice, is matched against that record, and
 * settles the displayer's pending result under the ad's owner id. Ads hold the plug-in weakly, so
 * they answer false or Failed once it is gone.
 */
#include "Runtime/Ads/Networks/UnityAds.h"

#include <exception>
#include <vector>

#include "Engine/Log.h"
#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/NullAd.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

// --- full-screen ads ---

UnityFullScreenAd::UnityFullScreenAd(std::shared_ptr<AdDisplayer> displayer, std::weak_ptr<UnityAds> plugin,
                                     std::string adId, AdKind kind)
    : _displayer(std::move(displayer)),
      _plugin(std::move(plugin)),
      _adId(std::move(adId)),
      _kind(kind),
      _owner(_displayer->NewOwner()) {}

// Both kinds ask the rewarded-ad question, interstitials included, because readiness belongs to
// the native placement and not to the kind.
bool UnityFullScreenAd::IsLoaded() const {
    auto plugin = _plugin.lock();
    return !_destroyed && plugin && plugin->HasRewardedAd(_adId);
}

// The lambda carries its own plug-in pointer and a copy of the id, so it does not depend on this
// ad staying alive.
Engine::Task<bool> UnityFullScreenAd::Load() {
    auto plugin = _plugin.lock();
    if (_destroyed || !plugin) return Engine::FromResult(false);
    // The load's own answer is not used: a finished load is heard through the loaded notice.
    Utils::NoAwait([plugin, id = _adId] { return plugin->LoadRewardedAd(id); });
    // Tells readiness at this instant: false can simply mean the load just started, and OnLoaded
    // may still follow.
    return Engine::FromResult(plugin->HasRewardedAd(_adId));
}

Engine::Task<AdResult> UnityFullScreenAd::Show() {
    auto plugin = _plugin.lock();
    if (_destroyed || !plugin) return Engine::FromResult(AdResult::Failed);
    // The result is settled later, when a notice or Destroy resolves the same owner id.
    return _displayer->Show(_owner, [this, plugin] { plugin->ShowRewardedAd(*this); });
}

void UnityFullScreenAd::OnLoaded() { DispatchLoaded(*this); }

void UnityFullScreenAd::OnFailedToShow() { _displayer->Resolve(_owner, AdResult::Failed); }

// The flag is set first, so a repeated or re-entrant call returns at once. A pending show is
// failed before the entry is erased; the erase comes last because the map's references may be what
// keeps this object alive.
void UnityFullScreenAd::Destroy() {
    if (_destroyed) return;
    _destroyed = true;
    _displayer->Resolve(_owner, AdResult::Failed);
    if (auto plugin = _plugin.lock()) plugin->DestroyFullScreenAd(_adId, _kind);
}

// An interstitial has no reward to earn, so the flag is ignored and a close counts as completed.
void UnityInterstitialAd::OnClosed(bool) { _displayer->Resolve(_owner, AdResult::Completed); }

void UnityRewardedAd::OnClosed(bool rewarded) {
    _displayer->Resolve(_owner, rewarded ? AdResult::Completed : AdResult::Canceled);
}

// --- UnityAds ---

UnityAds::UnityAds(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                   std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    _logger->Debug("UnityAds: constructor");
    _network = kNetwork;
    _displaying = false;
    _displayer = MediationManager::Instance().AdDisplayer();
    _ads = std::make_shared<AdTable>(_bridge, _logger, _displayer,
                                     AdTable::Tags{kTag, _network, kCreateBannerAd, kGetBannerAdSize, kDestroyAd});
    // Handlers capture a raw this, so they test this token first; a notice delivered after the
    // plug-in is gone then does nothing.
    std::weak_ptr<const int> alive = _life;
    using Member = void (UnityAds::*)(const std::string&);
    const std::pair<const char*, Member> handlers[] = {
        {kOnLoaded, &UnityAds::OnLoaded},
        {kOnFailedToShow, &UnityAds::OnFailedToShow},
        {kOnStarted, &UnityAds::OnStarted},
        {kOnClosed, &UnityAds::OnClosed},
    };
    // Counts successful registrations for the rollback. If the third one throws, the count is 2
    // and the first two tags are given back. The destructor does not run for a constructor that
    // throws, so this must happen here.
    std::size_t registered = 0;
    try {
        for (const auto& [tag, member] : handlers) {
            _bridge->RegisterHandler(
                [this, alive, member = member](const std::string& message) {
                    if (!alive.expired()) (this->*member)(message);
                },
                tag);
            ++registered;
        }
    } catch (...) {
        for (std::size_t i = 0; i < registered; ++i) _bridge->DeregisterHandler(handlers[i].first);
        throw;
    }
    _handlersRegistered = true;
}

UnityAds::~UnityAds() { DeregisterHandlers(); }

// Reached from both Destroy and the destructor; the flag lets the second call pass without
// touching tags that may since have been registered by another object.
void UnityAds::DeregisterHandlers() noexcept {
    if (!_handlersRegistered) return;
    _handlersRegistered = false;
    for (const char* tag : {kOnLoaded, kOnFailedToShow, kOnStarted, kOnClosed}) {
        // Caught per tag, so one failure does not keep the remaining tags registered, and nothing
        // derived from std::exception escapes this noexcept function.
        try {
            _bridge->DeregisterHandler(tag);
        } catch (const std::exception& e) {
            Engine::Log::Warning(e.what());
        }
    }
}

Engine::Task<bool> UnityAds::Initialize(const std::string& gameId, bool testModeEnabled) {
    return ReplyIsTrue(_bridge->CallAsync(kInitialize, Json::Serialize(InitializeRequest{gameId, testModeEnabled})));
}

void UnityAds::SetDebugModeEnabled(bool enabled) { _bridge->Call(kSetDebugModeEnabled, Utils::ToString(enabled)); }

std::shared_ptr<IBannerAd> UnityAds::CreateBannerAd(const std::string& adId, UnityBannerAdSize adSize) {
    return _ads->CreateBannerAd(adId, static_cast<std::int32_t>(adSize), SizeName(adSize), "UnityBannerAd");
}

std::shared_ptr<IFullScreenAd> UnityAds::CreateInterstitialAd(const std::string& adId) {
    return CreateFullScreenAd(adId, AdKind::Interstitial);
}

std::shared_ptr<IFullScreenAd> UnityAds::CreateRewardedAd(const std::string& adId) {
    return CreateFullScreenAd(adId, AdKind::Rewarded);
}

// One object per id and kind: asking again returns the same wrapper, while the same id asked for
// as interstitial and as rewarded gives two entries. Callers get the guarded wrapper; the bare ad
// is kept beside it to receive notices.
std::shared_ptr<IFullScreenAd> UnityAds::CreateFullScreenAd(const std::string& adId, AdKind kind) {
    FullScreenKey key{adId, kind};
    if (auto held = _fullScreenAds.find(key); held != _fullScreenAds.end()) return held->second.wrapper;
    std::shared_ptr<UnityFullScreenAd> ad;
    if (kind == AdKind::Rewarded) {
        ad = std::make_shared<UnityRewardedAd>(_displayer, weak_from_this(), adId);
    } else {
        ad = std::make_shared<UnityInterstitialAd>(_displayer, weak_from_this(), adId);
    }
    auto wrapper = std::make_shared<GuardedFullScreenAd>(ad);
    _fullScreenAds.emplace(key, FullScreenEntry{wrapper, ad});
    return wrapper;
}

bool UnityAds::DestroyFullScreenAd(const std::string& adId, AdKind kind) {
    return _fullScreenAds.erase(FullScreenKey{adId, kind}) > 0;
}

bool UnityAds::HasRewardedAd(const std::string& adId) { return Utils::ToBool(_bridge->Call(kHasRewardedAd, adId)); }

Engine::Task<bool> UnityAds::LoadRewardedAd(const std::string& adId) {
    return ReplyIsTrue(_bridge->CallAsync(kLoadRewardedAd, adId));
}

void UnityAds::ShowRewardedAd(const UnityFullScreenAd& ad) {
    // Recorded before the native call, so a notice that arrives during the call already finds its
    // show. The owner id is saved too, since the ad may have left the map by the time the show
    // ends.
    _displaying = true;
    _displayingId = ad.AdId();
    _displayingKind = ad.Kind();
    _displayingOwner = ad.Owner();
    try {
        _bridge->Call(kShowRewardedAd, ad.AdId());
    } catch (...) {
        // The show did not start, so a later notice must not be matched to it.
        _displaying = false;
        throw;
    }
}

void UnityAds::OnLoaded(const std::string& message) {
    // Both kinds of the id wait on the same native placement.
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
        if (auto held = _fullScreenAds.find(FullScreenKey{message, kind}); held != _fullScreenAds.end()) {
            // A local reference keeps the ad alive if an observer destroys it, and so erases its
            // entry, during the dispatch.
            auto ad = held->second.ad;
            ad->OnLoaded();
        }
    }
}

// Claims the show in progress for a notice that ends it, or returns null when there is nothing to
// pass on. With idKnown false the notice is taken to mean the current show.
std::shared_ptr<UnityFullScreenAd> UnityAds::TakeDisplaying(const std::string& adId, bool idKnown,
                                                            const char* notice) {
    if (!_displaying) {
        // A show this plug-in did not start; the show pending elsewhere waits for its own notice.
        _logger->Warn(std::string("UnityAds: ") + notice + ": no show of ours in progress; ignored");
        return nullptr;
    }
    // The record stays untouched here, so the real show still waits for its own notice.
    if (idKnown && adId != _displayingId) {
        _logger->Warn(std::string("UnityAds: ") + notice + ": id = " + adId + " while showing id = " +
                      _displayingId + "; ignored");
        return nullptr;
    }
    _displaying = false;
    // Notices carry no kind, so the recorded one picks the entry when both kinds of an id are
    // held.
    auto held = _fullScreenAds.find(FullScreenKey{_displayingId, _displayingKind});
    if (held == _fullScreenAds.end()) {
        _logger->Warn(std::string("UnityAds: ") + notice + ": id = " + _displayingId +
                      " is no longer held; its show ends as failed");
        _displayer->Resolve(_displayingOwner, AdResult::Failed);
        return nullptr;
    }
    return held->second.ad;
}

void UnityAds::OnFailedToShow(const std::string& message) {
    OnFailedToShowResponse response;
    bool readable = true;
    try {
        response = Json::Deserialize<OnFailedToShowResponse>(message);
    } catch (const std::exception& e) {
        readable = false;
        _logger->Error("UnityAds: OnFailedToShow: unreadable payload, read as an unknown failure: " +
                       LoggablePayload(message));
    }
    // An unreadable payload or an empty id still ends the current show; otherwise its caller would
    // keep waiting.
    if (auto ad = TakeDisplaying(response.ad_id, readable && !response.ad_id.empty(), "OnFailedToShow")) {
        ad->OnFailedToShow();
    }
}

void UnityAds::OnStarted(const std::string& message) {
    // Only the show this plug-in has in progress; it goes on until its close or failure.
    if (!_displaying || message != _displayingId) {
        _logger->Warn("UnityAds: OnStarted: id = " + LoggablePayload(message) + " is not our show in progress; ignored");
        return;
    }
    _displayer->Opened(_displayingOwner);
}

void UnityAds::OnClosed(const std::string& message) {
    OnClosedResponse response;
    bool readable = true;
    try {
        response = Json::Deserialize<OnClosedResponse>(message);
    } catch (const std::exception& e) {
        readable = false;
        _logger->Error("UnityAds: OnClosed: unreadable payload, the show ends as failed: " + LoggablePayload(message));
    }
    auto ad = TakeDisplaying(response.ad_id, readable && !response.ad_id.empty(), "OnClosed");
    if (!ad) return;
    if (readable) {
        ad->OnClosed(response.rewarded);
    } else {
        // Resolved directly because OnClosed would report an interstitial as completed.
        _displayer->Resolve(ad->Owner(), AdResult::Failed);
    }
}

void UnityAds::Destroy() {
    // Holds the object until the end, as the destroyer may release the last outside reference.
    // Locking the weak pointer yields null instead of throwing when no shared pointer owns the
    // object.
    auto self = weak_from_this().lock();
    DeregisterHandlers();
    _ads->DestroyAll();
    // Destroying an ad erases its entry from the map, which would invalidate an iterator in use,
    // so the wrappers are copied out first.
    std::vector<std::shared_ptr<IFullScreenAd>> fullScreen;
    for (const auto& [key, entry] : _fullScreenAds) fullScreen.push_back(entry.wrapper);
    for (const auto& wrapper : fullScreen) wrapper->Destroy();
    _fullScreenAds.clear();
    RunOnce(_destroyer);
}

std::shared_ptr<IBannerAd> UnityAdsImplEditor::CreateBannerAd(const std::string&, UnityBannerAdSize) {
    return std::make_shared<NullBannerAd>();
}
std::shared_ptr<IFullScreenAd> UnityAdsImplEditor::CreateInterstitialAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> UnityAdsImplEditor::CreateRewardedAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}

}  // namespace Internal
