/*
 * Runs one banner, one interstitial and one rewarded ad for the whole network, where the other
 * plug-ins keep a table by ad id. The plug-in registers eleven bridge handlers and passes each
 * notice to the current full-screen ad, which settles a pending load or, through the shared
 * displayer, a pending show. Ads point back at the plug-in weakly, while the plug-in holds each
 * full-screen ad twice: bare for the notices, wrapped for the callers. Destroy stops the notices,
 * destroys the ads, retries a refused banner and runs the destroyer last.
 */
#include "Runtime/Ads/Networks/IronSource.h"

#include <exception>
#include <iterator>
#include <type_traits>

#include "Engine/Log.h"
#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/NativeBannerAd.h"
#include "Runtime/Ads/NullAd.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

// --- IronSourceInterstitialAd ---

IronSourceInterstitialAd::IronSourceInterstitialAd(std::shared_ptr<AdDisplayer> displayer,
                                                   std::weak_ptr<IronSource> plugin, std::string network,
                                                   std::string adId)
    : _displayer(std::move(displayer)),
      _plugin(std::move(plugin)),
      _network(std::move(network)),
      _adId(std::move(adId)),
      _owner(_displayer->NewOwner()) {}

// Asks the native side on each call and stores no flag. A destroyed ad, or one whose plug-in is
// gone, gives false without a message.
bool IronSourceInterstitialAd::IsLoaded() const {
    auto plugin = _plugin.lock();
    return !_destroyed && plugin && plugin->HasInterstitialAd();
}

// The load message carries no id, as the network has a single interstitial. The task ends through
// OnLoaded, OnFailedToLoad, the time-out or Destroy.
Engine::Task<bool> IronSourceInterstitialAd::Load() {
    auto plugin = _plugin.lock();
    if (_destroyed || !plugin) return Engine::FromResult(false);
    return _loader.Process(
        [this, plugin] {
            // No notice will follow a request that was never sent, so the load is ended here
            // instead of waiting for the time-out.
            try {
                plugin->LoadInterstitialAd();
            } catch (const std::exception& e) {
                plugin->_logger->Error(std::string("IronSource: LoadInterstitialAd failed to send: ") + e.what());
                _loader.Resolve(false);
            }
        },
        [this] {
            // Only this callback locks the plug-in anew: it needs the logger alone, and the result
            // is dispatched even when the plug-in has gone.
            if (auto plugin = _plugin.lock()) plugin->_logger->Warn("IronSource: LoadInterstitialAd: " + _loader.TimedOutText());
            DispatchLoadResult(*this, AdLoadResult{_network, false, kLoadTimedOutErrorCode, kLoadTimedOutErrorMessage});
        });
}

// The task is settled later by the notices, which name this ad by _owner. The closure holds the
// plug-in and a copy of the id, so it does not depend on this object when it runs.
Engine::Task<AdResult> IronSourceInterstitialAd::Show() {
    auto plugin = _plugin.lock();
    if (_destroyed || !plugin) return Engine::FromResult(AdResult::Failed);
    return _displayer->Show(_owner, [plugin, id = _adId] { plugin->ShowInterstitialAd(id); });
}

void IronSourceInterstitialAd::OnLoaded() {
    // The load result belongs to a load in progress only. An ad that arrives at another time still
    // raises the loaded event below.
    if (_loader.IsProcessing()) {
        _loader.Resolve(true);
        DispatchLoadResult(*this, AdLoadResult{_network, true, 0, std::nullopt});
    }
    DispatchLoaded(*this);
}

// A failure without a load in progress, such as one that comes after the time-out, is dropped, so
// a load does not get two results.
void IronSourceInterstitialAd::OnFailedToLoad(std::int32_t code, const std::string& message) {
    if (!_loader.IsProcessing()) return;
    _loader.Resolve(false);
    DispatchLoadResult(*this, AdLoadResult{_network, false, code, message});
}

void IronSourceInterstitialAd::OnFailedToShow() { _displayer->Resolve(_owner, AdResult::Failed); }

void IronSourceInterstitialAd::OnOpened() { _displayer->Opened(_owner); }

void IronSourceInterstitialAd::OnClicked() { DispatchClicked(*this); }

// Any close counts as completed, since an interstitial has no reward to earn.
void IronSourceInterstitialAd::OnClosed() { _displayer->Resolve(_owner, AdResult::Completed); }

// The flag is set first, so a call that comes back here during the steps below returns at once. A
// waiting load then ends as false and a waiting show as Failed, so no caller is left awaiting a
// destroyed ad.
void IronSourceInterstitialAd::Destroy() {
    if (_destroyed) return;
    _destroyed = true;
    _loader.Resolve(false);
    _displayer->Resolve(_owner, AdResult::Failed);
    // Comes last because the plug-in drops its references to this ad here; no member may be used
    // afterwards.
    if (auto plugin = _plugin.lock()) plugin->DestroyInterstitialAd(_adId);
}

// --- IronSourceRewardedAd ---

IronSourceRewardedAd::IronSourceRewardedAd(std::shared_ptr<AdDisplayer> displayer, std::weak_ptr<IronSource> plugin,
                                           std::string network, std::string adId)
    : _displayer(std::move(displayer)),
      _plugin(std::move(plugin)),
      _network(std::move(network)),
      _adId(std::move(adId)),
      _owner(_displayer->NewOwner()) {}

bool IronSourceRewardedAd::IsLoaded() const {
    auto plugin = _plugin.lock();
    return !_destroyed && plugin && plugin->HasRewardedAd();
}

// Sends nothing and finishes at once with the present availability. After a false, the loaded
// event tells when an ad has arrived.
Engine::Task<bool> IronSourceRewardedAd::Load() { return Engine::FromResult(IsLoaded()); }

Engine::Task<AdResult> IronSourceRewardedAd::Show() {
    auto plugin = _plugin.lock();
    if (_destroyed || !plugin) return Engine::FromResult(AdResult::Failed);
    return _displayer->Show(_owner, [plugin, id = _adId] { plugin->ShowRewardedAd(id); });
}

// There is no pending load to settle, as Load never waits; the notice only raises the event.
void IronSourceRewardedAd::OnLoaded() { DispatchLoaded(*this); }

void IronSourceRewardedAd::OnFailedToShow() { _displayer->Resolve(_owner, AdResult::Failed); }

void IronSourceRewardedAd::OnOpened() { _displayer->Opened(_owner); }

void IronSourceRewardedAd::OnClicked() { DispatchClicked(*this); }

// The reward decides the result: closed with a reward gives Completed, closed early gives
// Canceled, and Failed stays for a show that did not happen.
void IronSourceRewardedAd::OnClosed(bool rewarded) {
    _displayer->Resolve(_owner, rewarded ? AdResult::Completed : AdResult::Canceled);
}

// Same order as for the interstitial, but with no load to end: flag, pending show, then the
// plug-in's references.
void IronSourceRewardedAd::Destroy() {
    if (_destroyed) return;
    _destroyed = true;
    _displayer->Resolve(_owner, AdResult::Failed);
    if (auto plugin = _plugin.lock()) plugin->DestroyRewardedAd(_adId);
}

// --- IronSource ---

const std::array<const char*, 11>& IronSource::CallbackTags() {
    // The order must match the member table in the constructor, where the same index picks the
    // method for a tag.
    static const std::array<const char*, 11> tags = {
        kOnInterstitialAdLoaded,   kOnInterstitialAdFailedToLoad, kOnInterstitialAdFailedToShow,
        kOnInterstitialAdOpened,   kOnInterstitialAdClicked,      kOnInterstitialAdClosed,
        kOnRewardedAdLoaded,       kOnRewardedAdFailedToShow,     kOnRewardedAdOpened,
        kOnRewardedAdClicked,      kOnRewardedAdClosed,
    };
    return tags;
}

IronSource::IronSource(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                       std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    _logger->Debug("IronSource: constructor");
    _network = kNetwork;
    _displayer = MediationManager::Instance().AdDisplayer();
    using Member = void (IronSource::*)(const std::string&);
    // Entry i handles tag i of CallbackTags. Swapping two entries still compiles and would send
    // notices to the wrong method.
    static constexpr Member members[] = {
        &IronSource::OnInterstitialAdLoaded,       &IronSource::OnInterstitialAdFailedToLoad,
        &IronSource::OnInterstitialAdFailedToShow, &IronSource::OnInterstitialAdOpened,
        &IronSource::OnInterstitialAdClicked,      &IronSource::OnInterstitialAdClosed,
        &IronSource::OnRewardedAdLoaded,           &IronSource::OnRewardedAdFailedToShow,
        &IronSource::OnRewardedAdOpened,           &IronSource::OnRewardedAdClicked,
        &IronSource::OnRewardedAdClosed,
    };
    // Compares the lengths only, 11 and 11; the order is left to the maintainer. The cvref is
    // stripped because CallbackTags returns a const reference, for which tuple_size is not
    // defined.
    static_assert(std::size(members) == std::tuple_size_v<std::remove_cvref_t<decltype(CallbackTags())>>);
    // The handlers capture a bare this, so each first checks this weak token and drops a message
    // that arrives once _life has gone.
    std::weak_ptr<const int> alive = _life;
    const auto& tags = CallbackTags();
    std::size_t registered = 0;
    try {
        // The counter goes up only after a registration has succeeded, so it always equals the
        // number of handlers to take back.
        for (; registered < tags.size(); ++registered) {
            Member member = members[registered];
            _bridge->RegisterHandler(
                [this, alive, member](const std::string& message) {
                    if (!alive.expired()) (this->*member)(message);
                },
                tags[registered]);
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so this is the only place to undo the
        // work. If the third registration throws, registered is 2 and tags 0 and 1 are removed.
        for (std::size_t i = 0; i < registered; ++i) _bridge->DeregisterHandler(tags[i]);
        throw;
    }
    _handlersRegistered = true;
}

IronSource::~IronSource() { DeregisterHandlers(); }

// Runs from both Destroy and the destructor. The flag is cleared before the loop, so the second
// run does nothing and cannot remove handlers that a newer plug-in may have registered under the
// same tags.
void IronSource::DeregisterHandlers() noexcept {
    if (!_handlersRegistered) return;
    _handlersRegistered = false;
    for (const char* tag : CallbackTags()) {
        // One try per tag: a failure is logged and the remaining tags are still taken off the
        // bridge.
        try {
            _bridge->DeregisterHandler(tag);
        } catch (const std::exception& e) {
            Engine::Log::Warning(e.what());
        }
    }
}

Engine::Task<bool> IronSource::Initialize(const std::string& appKey) {
    return ReplyIsTrue(_bridge->CallAsync(kInitialize, appKey));
}

// Goes in the order held banner, refused destroy, create message, size query. The banner is stored
// only at the end, so each early null leaves no banner behind.
std::shared_ptr<IBannerAd> IronSource::CreateBannerAd(const std::string& adId, IronSourceBannerAdSize adSize) {
    _logger->Debug("IronSource: CreateBannerAd: id = " + adId + " size = " + SizeName(adSize));
    auto sizeValue = static_cast<std::int32_t>(adSize);
    if (_bannerAd) {
        // The id is not compared: a request for another id at the same size gets the existing
        // banner, which keeps its first id.
        if (_bannerSize == sizeValue) return _bannerAd;
        // The network shows one banner; a rectangle must not come back as that banner.
        _logger->Warn("IronSource: CreateBannerAd: a banner of size " +
                      SizeName(static_cast<IronSourceBannerAdSize>(_bannerSize)) + " exists; no ad");
        return nullptr;
    }
    // An earlier banner may still be held natively although its object is gone. Its destroy must
    // succeed before a new one is created, and the id sent is the old one, not adId.
    if (_undestroyedBanner) {
        if (!Utils::ToBool(_bridge->Call(kDestroyAd, *_undestroyedBanner))) {
            _logger->Error("IronSource: CreateBannerAd: the banner id = " + *_undestroyedBanner +
                           " is still held natively (its destroy was refused); not created");
            return nullptr;
        }
        _undestroyedBanner.reset();
    }
    if (!Utils::ToBool(_bridge->Call(kCreateBannerAd, Json::Serialize(CreateBannerAdRequest{adId, sizeValue})))) {
        return nullptr;
    }
    auto size = ReadBannerAdSize(_bridge->Call(kGetBannerAdSize, std::to_string(sizeValue)), *_logger,
                                 "IronSource: CreateBannerAd");
    // The plug-in holds the banner and the banner holds this closure, so a strong pointer would
    // form a cycle and neither would be freed.
    std::weak_ptr<IronSource> weak = weak_from_this();
    auto banner = std::make_shared<DefaultBannerAd>(
        "IronSourceBannerAd", _bridge, _logger,
        [weak, adId] {
            if (auto self = weak.lock()) self->DestroyBannerAd(adId);
        },
        _network, adId, size.width, size.height);
    banner->SetLoadTimeOut(_loadTimeOut);
    _bannerAd = std::make_shared<GuardedBannerAd>(banner);
    // Kept next to the banner for the comparison on the next request; it means something only
    // while _bannerAd is set.
    _bannerSize = sizeValue;
    return _bannerAd;
}

// Called by the banner's own closure. The object is kept in a local until the end, so it outlives
// its Destroy call, while the plug-in already counts as having no banner.
bool IronSource::DestroyBannerAd(const std::string& adId) {
    _logger->Debug("IronSource: DestroyBannerAd: id = " + adId);
    if (!_bannerAd) return false;
    // Forgotten whatever the answer: the object has already let go of its handlers.
    auto dead = std::move(_bannerAd);
    _bannerAd = nullptr;
    bool destroyed = false;
    try {
        destroyed = Utils::ToBool(_bridge->Call(kDestroyAd, adId));
    } catch (const std::exception& e) {
        _logger->Error("IronSource: DestroyBannerAd: id = " + adId + " failed to send: " + e.what());
    }
    if (!destroyed) {
        _logger->Error("IronSource: DestroyBannerAd: id = " + adId + " was refused natively; asked again later");
        // Covers a refusal as well as a failed send. The next CreateBannerAd or the release asks
        // again for this id.
        _undestroyedBanner = adId;
    }
    return destroyed;
}

// No create message is needed; the object only stands for the network's single interstitial. While
// it exists, a call with another id returns the same object, and the first id is the one sent when
// showing.
std::shared_ptr<IFullScreenAd> IronSource::CreateInterstitialAd(const std::string& adId) {
    _logger->Debug("IronSource: CreateInterstitialAd: id = " + adId);
    if (_sharedInterstitialAd) return _sharedInterstitialAd;
    _interstitialAd = std::make_shared<IronSourceInterstitialAd>(_displayer, weak_from_this(), _network, adId);
    _interstitialAd->SetLoadTimeOut(_loadTimeOut);
    // Callers get the wrapper, while the bare ad stays in _interstitialAd for the bridge notices
    // to reach directly.
    _sharedInterstitialAd = std::make_shared<GuardedFullScreenAd>(_interstitialAd);
    return _sharedInterstitialAd;
}

// Works like the interstitial, without a load time-out because its Load does not wait.
std::shared_ptr<IFullScreenAd> IronSource::CreateRewardedAd(const std::string& adId) {
    if (_sharedRewardedAd) return _sharedRewardedAd;
    _rewardedAd = std::make_shared<IronSourceRewardedAd>(_displayer, weak_from_this(), _network, adId);
    _sharedRewardedAd = std::make_shared<GuardedFullScreenAd>(_rewardedAd);
    return _sharedRewardedAd;
}

// Only forgets the ad, with no message to the native side. Later notices then find no ad, and the
// next create makes a new object.
bool IronSource::DestroyInterstitialAd(const std::string& adId) {
    _logger->Debug("IronSource: DestroyInterstitialAd: id = " + adId);
    if (!_sharedInterstitialAd) return false;
    _interstitialAd = nullptr;
    _sharedInterstitialAd = nullptr;
    return true;
}

bool IronSource::DestroyRewardedAd(const std::string& adId) {
    _logger->Debug("IronSource: DestroyRewardedAd: id = " + adId);
    if (!_sharedRewardedAd) return false;
    _rewardedAd = nullptr;
    _sharedRewardedAd = nullptr;
    return true;
}

// The payload is empty because availability belongs to the network, not to an ad id; only the show
// messages below carry an id.
bool IronSource::HasInterstitialAd() { return Utils::ToBool(_bridge->Call(kHasInterstitialAd, "")); }
void IronSource::LoadInterstitialAd() { _bridge->Call(kLoadInterstitialAd, ""); }
void IronSource::ShowInterstitialAd(const std::string& adId) { _bridge->Call(kShowInterstitialAd, adId); }
bool IronSource::HasRewardedAd() { return Utils::ToBool(_bridge->Call(kHasRewardedAd, "")); }
void IronSource::ShowRewardedAd(const std::string& adId) { _bridge->Call(kShowRewardedAd, adId); }

void IronSource::OnInterstitialAdLoaded(const std::string&) {
    // The local copy keeps the ad alive through the call, even if a listener destroys it and the
    // member is cleared meanwhile. The other notices do the same.
    if (auto ad = _interstitialAd) ad->OnLoaded();
}

void IronSource::OnInterstitialAdFailedToLoad(const std::string& message) {
    auto failure = ReadFailure(message, *_logger, "IronSource: OnInterstitialAdFailedToLoad");
    if (auto ad = _interstitialAd) ad->OnFailedToLoad(failure.code, failure.message);
}

// The ad is told only that the show failed, so the waiting caller gets Failed without the code or
// message.
void IronSource::OnInterstitialAdFailedToShow(const std::string& message) {
    auto failure = ReadFailure(message, *_logger, "IronSource: OnInterstitialAdFailedToShow");
    (void)failure;
    if (auto ad = _interstitialAd) ad->OnFailedToShow();
}

void IronSource::OnInterstitialAdOpened(const std::string&) {
    if (auto ad = _interstitialAd) ad->OnOpened();
}

void IronSource::OnInterstitialAdClicked(const std::string&) {
    if (auto ad = _interstitialAd) ad->OnClicked();
}

void IronSource::OnInterstitialAdClosed(const std::string&) {
    // Without an interstitial of ours, the close belongs to no show of ours: a show of
    // another network must wait for its own notice.
    if (auto ad = _interstitialAd) {
        ad->OnClosed();
    } else {
        _logger->Warn("IronSource: OnInterstitialAdClosed without an interstitial; ignored");
    }
}

void IronSource::OnRewardedAdLoaded(const std::string&) {
    if (auto ad = _rewardedAd) ad->OnLoaded();
}

void IronSource::OnRewardedAdFailedToShow(const std::string& message) {
    auto failure = ReadFailure(message, *_logger, "IronSource: OnRewardedAdFailedToShow");
    (void)failure;
    if (auto ad = _rewardedAd) ad->OnFailedToShow();
}

void IronSource::OnRewardedAdOpened(const std::string&) {
    if (auto ad = _rewardedAd) ad->OnOpened();
}

void IronSource::OnRewardedAdClicked(const std::string&) {
    if (auto ad = _rewardedAd) ad->OnClicked();
}

// The message is the reward flag: "true" ends the show as Completed, another answer as Canceled.
// Without an ad nothing is resolved, so a show of another network is left alone.
void IronSource::OnRewardedAdClosed(const std::string& message) {
    if (auto ad = _rewardedAd) {
        ad->OnClosed(Utils::ToBool(message));
    } else {
        _logger->Warn("IronSource: OnRewardedAdClosed without a rewarded ad; ignored");
    }
}

// Holds itself through self, because the destroyer at the end may drop the last outside reference.
void IronSource::Destroy() {
    auto self = weak_from_this().lock();
    // Done before the ads are destroyed, so a late notice cannot reach an ad that is being taken
    // down. The destructor's own call then finds the flag cleared.
    DeregisterHandlers();
    // Through the wrappers, so each layer lets go of its own bindings.
    if (auto banner = _bannerAd) banner->Destroy();
    // Each Destroy comes back into this plug-in and clears the member; the local copy keeps the
    // wrapper valid until its call returns.
    if (auto interstitial = _sharedInterstitialAd) interstitial->Destroy();
    if (auto rewarded = _sharedRewardedAd) rewarded->Destroy();
    // Set by an older refusal or by the banner destroyed a few lines up; in the second case the
    // same id is asked twice in a row. An exception is caught, so the destroyer still runs.
    if (_undestroyedBanner) {
        try {
            if (Utils::ToBool(_bridge->Call(kDestroyAd, *_undestroyedBanner))) _undestroyedBanner.reset();
        } catch (const std::exception& e) {
            _logger->Error(std::string("IronSource: DestroyBannerAd failed to send: ") + e.what());
        }
        if (_undestroyedBanner) {
            _logger->Error("IronSource: the banner id = " + *_undestroyedBanner + " is still held natively at release");
        }
    }
    // Emptied before it is called, so a second Destroy does not run it again.
    RunOnce(_destroyer);
}

// Unlike the native class, which shares one ad per kind, each call here returns a separate
// placeholder.
std::shared_ptr<IBannerAd> IronSourceImplEditor::CreateBannerAd(const std::string&, IronSourceBannerAdSize) {
    return std::make_shared<NullBannerAd>();
}
std::shared_ptr<IFullScreenAd> IronSourceImplEditor::CreateInterstitialAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> IronSourceImplEditor::CreateRewardedAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}

}  // namespace Internal
