#pragma once
// Full-screen ads that live on the native side, and the one displayer all of them share: only
// one full-screen ad can be on screen at a time, whatever its network.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Runtime/Ads/IAd.h"
#include "Runtime/Ads/NativeAdLoader.h"
#include "Runtime/Ads/NativeMessages.h"
#include "Runtime/Bridge/Logger.h"
#include "Runtime/Bridge/MessageBridge.h"
#include "Runtime/Core/AsyncHelper.h"

namespace Ovra::Internal {

// The pending show of the process. Each show belongs to the ad that started it (an owner id
// from NewOwner); only that ad's notices end it. A show from another ad while one is pending
// sends nothing and, when the pending one ends, answers Failed: it was never on screen, and it
// must not take over another ad's result (an interstitial's close is no reward).
// The show time-out (unscaled seconds) is for a show that never starts: one whose ad the network
// has not reported opened by then ends as Failed. Once opened, a show waits for its close or
// failed-to-show notice however long the ad plays (a rewarded video may run for minutes).
class AdDisplayer final : public IAsyncHelper<AdResult> {
public:
    using OwnerId = std::uint64_t;
    static constexpr OwnerId kNoOwner = 0;
    // Long enough for any network to put an ad on screen.
    static constexpr double kDefaultShowTimeout = 120.0;

    AdDisplayer() = default;
    AdDisplayer(const AdDisplayer&) = delete;
    AdDisplayer& operator=(const AdDisplayer&) = delete;

    // A new owner id, never 0 and never reused.
    OwnerId NewOwner() { return ++_lastOwner; }

    // Starts `owner`'s show (runs `send`) when nothing is pending. A `send` that throws is
    // logged and ends the show as Failed at once.
    Engine::Task<AdResult> Show(OwnerId owner, const std::function<void()>& send);
    bool IsShowing() const { return _source.has_value(); }
    bool IsShowing(OwnerId owner) const { return _source.has_value() && _owner == owner; }
    OwnerId Owner() const { return _source ? _owner : kNoOwner; }
    // The network put `owner`'s pending show on screen: the show time-out no longer ends it.
    // Answers whether `owner` has the pending show.
    bool Opened(OwnerId owner);
    // The pending show was reported opened.
    bool IsOpened() const { return _source.has_value() && _opened; }
    // Ends the pending show if `owner` started it; answers whether it did.
    bool Resolve(OwnerId owner, AdResult result);

    double ShowTimeout() const { return _showTimeout; }
    void SetShowTimeout(double seconds) { _showTimeout = seconds; }

    // The plain helper contract, for a show without an owner.
    bool IsProcessing() const override { return IsShowing(); }
    Engine::Task<AdResult> Process(std::function<void()> processor, std::function<void(const AdResult&)> finalizer) override;
    // Ends whatever show is pending.
    void Resolve(AdResult result) override;

private:
    Engine::Task<AdResult> Open(OwnerId owner, std::function<void(const AdResult&)> finalizer,
                                const std::function<void()>& send);
    Engine::Task<AdResult> WaitThenFail(Engine::Task<AdResult> pending);
    void StartTimeout();

    std::optional<Engine::TaskCompletionSource<AdResult>> _source;
    std::function<void(const AdResult&)> _finalizer;
    OwnerId _owner = kNoOwner;
    OwnerId _lastOwner = kNoOwner;
    bool _opened = false;
    // Tells a time-out which show it was started for.
    std::uint64_t _showSerial = 0;
    double _showTimeout = kDefaultShowTimeout;
    std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

// The process-wide holder of the shared displayer; made on first use, never released.
class MediationManager {
public:
    static MediationManager& Instance();
    const std::shared_ptr<class AdDisplayer>& AdDisplayer() const { return _adDisplayer; }

private:
    MediationManager() = default;
    std::shared_ptr<class AdDisplayer> _adDisplayer = std::make_shared<class AdDisplayer>();
};

// Turns the payload of a close notice into the show's result.
using AdResultParser = std::function<AdResult(const std::string& payload)>;

class ResultParsers {
public:
    // App-open and interstitial ads: any close is a completed show.
    static AdResult AlwaysCompleted(const std::string&) { return AdResult::Completed; }
    // Rewarded kinds: completed only when the payload says the reward was earned ("true").
    static AdResult RewardEarned(const std::string& payload) {
        return payload == "true" ? AdResult::Completed : AdResult::Canceled;
    }
};

class DefaultFullScreenAd final : public ObserverManager<AdObserver>, public virtual IFullScreenAd {
public:
    // Registers the ad's six notice handlers; throws the bridge's error when one is taken.
    DefaultFullScreenAd(std::string prefix, std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                        std::shared_ptr<AdDisplayer> displayer, std::function<void()> destroyer,
                        AdResultParser resultParser, std::string network, std::string adId);
    ~DefaultFullScreenAd() override;

    // Through the shared displayer; Failed once destroyed.
    Engine::Task<AdResult> Show() override;
    // Once; a show of this ad still pending ends as Failed.
    void Destroy() override;
    bool IsLoaded() const override;
    // At most one load pending; false when no notice comes within the load time-out.
    Engine::Task<bool> Load() override;
    double LoadTimeOut() const { return _loader.TimeOut(); }
    void SetLoadTimeOut(double seconds) { _loader.SetTimeOut(seconds); }

    void OnLoaded();
    void OnFailedToLoad(std::int32_t code, const std::string& message);
    void OnFailedToShow(std::int32_t code, const std::string& message);
    void OnOpened();
    void OnClicked();
    void OnClosed(AdResult result);

    const std::string& AdId() const { return _adId; }
    const std::string& Prefix() const { return _prefix; }
    bool IsDestroyed() const { return _destroyed; }

private:
    std::string Describe(const char* member, const char* flagName, bool flag) const;
    void DeregisterHandlers() noexcept;
    void OnLoadTimedOut();

    std::string _prefix;
    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::shared_ptr<AdDisplayer> _displayer;
    std::function<void()> _destroyer;
    AdResultParser _resultParser;
    std::string _network;
    std::string _adId;
    MessageHelper _messageHelper;
    NativeAdLoader _loader;
    AdDisplayer::OwnerId _owner;
    bool _destroyed = false;
    bool _handlersRegistered = false;
};

}  // namespace Ovra::Internal
