/*
 * Runs a native full-screen ad over a message bridge and lets one show at a time be pending among
 * the ads that share a displayer. An ad registers handlers for its notices when constructed; its
 * loads go through its own loader, its shows through the shared displayer under the ad's owner id.
 * Notices come back over the bridge: opened keeps the time-out from ending the show, while closed
 * or failed-to-show resolves it. Destroy and the destructor both take the handlers off and end a
 * show still pending, so a waiting caller gets an answer.
 */
#include "Runtime/Ads/NativeFullScreenAd.h"

#include <exception>
#include <sstream>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

// --- AdDisplayer ---

Engine::Task<AdResult> AdDisplayer::Show(OwnerId owner, const std::function<void()>& send) {
    if (_source) {
        // A repeated call from the ad whose show is pending joins that show: it gets the same task
        // and `send` does not run again.
        if (_owner == owner) return _source->GetTask();
        // If ad 1 is showing and ad 2 asks, ad 2 gets Failed once ad 1's show ends, even when that
        // one ends as Completed.
        return WaitThenFail(_source->GetTask());
    }
    return Open(owner, {}, send);
}

Engine::Task<AdResult> AdDisplayer::Process(std::function<void()> processor,
                                            std::function<void(const AdResult&)> finalizer) {
    // While a show is pending the caller only gets that show's task: the processor does not run
    // and the finalizer is dropped.
    if (_source) return _source->GetTask();
    return Open(kNoOwner, std::move(finalizer), processor);
}

Engine::Task<AdResult> AdDisplayer::Open(OwnerId owner, std::function<void(const AdResult&)> finalizer,
                                         const std::function<void()>& send) {
    _source.emplace();
    _owner = owner;
    _opened = false;
    _finalizer = std::move(finalizer);
    ++_showSerial;
    // Copied: sending may end the show at once, which clears `_source`.
    auto task = _source->GetTask();
    // Started before sending. If `send` ends the show at once, the timer later finds no source or
    // another serial and does nothing.
    StartTimeout();
    if (send) {
        try {
            send();
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("Ad displayer: the show message failed: ") + e.what());
            // Checked because `send` may have ended this show, and let another ad's begin, before
            // it threw; the plain Resolve ends whichever show is pending.
            if (IsShowing(owner)) Resolve(AdResult::Failed);
        }
    }
    return task;
}

// The task is taken by value so that the coroutine frame holds its own while suspended; a
// reference would outlive the caller's temporary.
Engine::Task<AdResult> AdDisplayer::WaitThenFail(Engine::Task<AdResult> pending) {
    co_await pending;
    co_return AdResult::Failed;
}

void AdDisplayer::StartTimeout() {
    // With no current host there is no loop to time on, and a time-out of zero or less turns the
    // limit off; the show then waits for a notice however long that takes.
    if (!Engine::Host::HasCurrent() || _showTimeout <= 0) return;
    std::weak_ptr<const int> alive = _life;
    std::uint64_t serial = _showSerial;
    Engine::CurrentLoop().Delay(_showTimeout).OnDone([this, alive, serial] {
        // The life token is tested first, since `this` may be gone. The serial stops an old timer
        // from ending a newer show: with 120 s, show 1 starts at 0 s and closes at 10 s, show 2
        // starts at 20 s; the timer firing at 120 s carries serial 1, finds 2 and returns, leaving
        // show 2 its own timer at 140 s.
        if (alive.expired() || !_source || _showSerial != serial || _opened) return;
        std::ostringstream line;
        line << "Ad displayer: the ad was not reported opened within " << _showTimeout
             << " s; the show ends as failed";
        Engine::Log::Error(line.str());
        Resolve(AdResult::Failed);
    });
}

bool AdDisplayer::Opened(OwnerId owner) {
    if (!IsShowing(owner)) return false;
    _opened = true;
    return true;
}

bool AdDisplayer::Resolve(OwnerId owner, AdResult result) {
    // A notice from an ad that does not own the pending show stops here, so a late close cannot
    // end another ad's show.
    if (!IsShowing(owner)) return false;
    Resolve(result);
    return true;
}

// Does nothing when no show is pending, so a second notice for the same show has no effect.
void AdDisplayer::Resolve(AdResult result) {
    if (!_source) return;
    // Cleared before the callbacks run, so they may start the next show at once.
    auto source = std::move(*_source);
    _source.reset();
    auto finalizer = std::move(_finalizer);
    _finalizer = nullptr;
    _owner = kNoOwner;
    _opened = false;
    // Runs before the task completes, so code awaiting the show finds the finalizer's work done.
    if (finalizer) finalizer(result);
    source.TrySetResult(result);
}

MediationManager& MediationManager::Instance() {
    // A function-local static is built by the first call, and C++ makes concurrent first callers
    // wait for it.
    static MediationManager instance;
    return instance;
}

// --- DefaultFullScreenAd ---

DefaultFullScreenAd::DefaultFullScreenAd(std::string prefix, std::shared_ptr<IMessageBridge> bridge,
                                         std::shared_ptr<ILogger> logger, std::shared_ptr<AdDisplayer> displayer,
                                         std::function<void()> destroyer, AdResultParser resultParser,
                                         std::string network, std::string adId)
    : _prefix(std::move(prefix)),
      _bridge(std::move(bridge)),
      _logger(std::move(logger)),
      _displayer(std::move(displayer)),
      _destroyer(std::move(destroyer)),
      _resultParser(std::move(resultParser)),
      _network(std::move(network)),
      _adId(std::move(adId)),
      _messageHelper(_prefix, _adId),
      _owner(_displayer->NewOwner()) {
    _logger->Debug("DefaultFullScreenAd: constructor: prefix = " + _prefix + " id = " + _adId);
    // Handlers hold only a weak token, so they do not keep the ad alive; one called after the ad
    // is gone returns before touching `this`.
    std::weak_ptr<const void> alive = LifeToken();
    auto guarded = [this, alive](auto action) -> MessageHandler {
        return [this, alive, action](const std::string& message) {
            if (!alive.expired()) action(this, message);
        };
    };
    using Self = DefaultFullScreenAd;
    // Payloads are decoded here, so the On... methods receive a code and message or a result, not
    // raw text.
    const std::pair<std::string, MessageHandler> handlers[] = {
        {_messageHelper.OnLoaded(), guarded([](Self* self, const std::string&) { self->OnLoaded(); })},
        {_messageHelper.OnFailedToLoad(), guarded([](Self* self, const std::string& message) {
             auto failure = ReadFailure(message, *self->_logger, "DefaultFullScreenAd: OnFailedToLoad");
             self->OnFailedToLoad(failure.code, failure.message);
         })},
        {_messageHelper.OnFailedToShow(), guarded([](Self* self, const std::string& message) {
             auto failure = ReadFailure(message, *self->_logger, "DefaultFullScreenAd: OnFailedToShow");
             self->OnFailedToShow(failure.code, failure.message);
         })},
        {_messageHelper.OnClicked(), guarded([](Self* self, const std::string&) { self->OnClicked(); })},
        {_messageHelper.OnOpened(), guarded([](Self* self, const std::string&) { self->OnOpened(); })},
        {_messageHelper.OnClosed(), guarded([](Self* self, const std::string& message) {
             // Without a parser, any close counts as Completed.
             self->OnClosed(self->_resultParser ? self->_resultParser(message) : AdResult::Completed);
         })},
    };
    std::size_t registered = 0;
    try {
        for (const auto& [tag, handler] : handlers) {
            _bridge->RegisterHandler(handler, tag);
            ++registered;
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handlers already taken are
        // removed here. If the third registration throws, `registered` is 2 and the first two tags
        // are removed.
        for (std::size_t i = 0; i < registered; ++i) _bridge->DeregisterHandler(handlers[i].first);
        throw;
    }
    _handlersRegistered = true;
}

// After Destroy both steps find nothing to do: the handlers are off and the owner has no pending
// show. The destroyer callback is not run here, only by Destroy.
DefaultFullScreenAd::~DefaultFullScreenAd() {
    DeregisterHandlers();
    // Nothing can end this ad's show once it is gone.
    if (_displayer) _displayer->Resolve(_owner, AdResult::Failed);
}

void DefaultFullScreenAd::DeregisterHandlers() noexcept {
    if (!_handlersRegistered) return;
    // Cleared before the loop so that a nested or later call does not remove the tags twice.
    _handlersRegistered = false;
    for (const auto& tag : {_messageHelper.OnLoaded(), _messageHelper.OnFailedToLoad(), _messageHelper.OnFailedToShow(),
                            _messageHelper.OnClicked(), _messageHelper.OnOpened(), _messageHelper.OnClosed()}) {
        // Each tag has its own try, so an error on one is logged and the rest are still removed.
        try {
            _bridge->DeregisterHandler(tag);
        } catch (const std::exception& e) {
            Engine::Log::Warning(e.what());
        }
    }
}

std::string DefaultFullScreenAd::Describe(const char* member, const char* flagName, bool flag) const {
    return std::string("DefaultFullScreenAd: ") + member + ": prefix = " + _prefix + " id = " + _adId + " " +
           flagName + " = " + FlagText(flag);
}

bool DefaultFullScreenAd::IsLoaded() const {
    // A destroyed ad answers false without a call over the bridge.
    return !_destroyed && Utils::ToBool(_bridge->Call(_messageHelper.IsLoaded(), ""));
}

Engine::Task<bool> DefaultFullScreenAd::Load() {
    _logger->Debug(Describe("Load", "loading", _loader.IsProcessing()));
    if (_destroyed) return Engine::FromResult(false);
    return _loader.Process(
        [this] {
            try {
                _bridge->Call(_messageHelper.Load(), "");
            } catch (const std::exception& e) {
                _logger->Error("DefaultFullScreenAd: Load: prefix = " + _prefix + " id = " + _adId +
                               " failed to send: " + e.what());
                // A load that could not be sent answers false at once instead of waiting for the
                // time-out.
                _loader.Resolve(false);
            }
        },
        [this] { OnLoadTimedOut(); });
}

void DefaultFullScreenAd::OnLoadTimedOut() {
    _logger->Warn("DefaultFullScreenAd: Load: prefix = " + _prefix + " id = " + _adId + ": " + _loader.TimedOutText());
    // Observers see a time-out as a failed load with its own code and message, in the same form as
    // a failure the network reports.
    DispatchLoadResult(*this, AdLoadResult{_network, false, kLoadTimedOutErrorCode, kLoadTimedOutErrorMessage});
}

Engine::Task<AdResult> DefaultFullScreenAd::Show() {
    _logger->Debug(Describe("Show", "displaying", _displayer->IsShowing()));
    if (_destroyed) return Engine::FromResult(AdResult::Failed);
    // The message needs no life check: the displayer runs it within this call and does not keep
    // it.
    return _displayer->Show(_owner, [this] { _bridge->Call(_messageHelper.Show(), ""); });
}

void DefaultFullScreenAd::OnLoaded() {
    _logger->Debug(Describe("OnLoaded", "loading", _loader.IsProcessing()));
    // The load result goes out only when a load was waiting, but the loaded event below goes out
    // for every notice, including one that arrives with no load pending.
    if (_loader.IsProcessing()) {
        _loader.Resolve(true);
        DispatchLoadResult(*this, AdLoadResult{_network, true, 0, std::nullopt});
    }
    DispatchLoaded(*this);
}

void DefaultFullScreenAd::OnFailedToLoad(std::int32_t code, const std::string& message) {
    _logger->Debug(Describe("OnFailedToLoad", "loading", _loader.IsProcessing()) + " message = " + message);
    // With no load pending the notice is only logged, so observers get no failure for a load they
    // are not waiting on.
    if (!_loader.IsProcessing()) return;
    _loader.Resolve(false);
    DispatchLoadResult(*this, AdLoadResult{_network, false, code, message});
}

void DefaultFullScreenAd::OnFailedToShow(std::int32_t, const std::string& message) {
    _logger->Debug(Describe("OnFailedToShow", "displaying", _displayer->IsShowing()) + " message = " + message);
    // The code is not used; callers see just Failed, and the message goes to the log.
    _displayer->Resolve(_owner, AdResult::Failed);
}

void DefaultFullScreenAd::OnOpened() {
    _logger->Debug(Describe("OnOpened", "displaying", _displayer->IsShowing(_owner)));
    _displayer->Opened(_owner);
}

void DefaultFullScreenAd::OnClicked() {
    _logger->Debug("DefaultFullScreenAd: OnClicked: prefix = " + _prefix + " id = " + _adId);
    DispatchClicked(*this);
}

void DefaultFullScreenAd::OnClosed(AdResult result) {
    _logger->Debug(Describe("OnClosed", "displaying", _displayer->IsShowing()));
    _displayer->Resolve(_owner, result);
}

// The flag is set first, so a call made from any callback below returns at once and new loads and
// shows are refused. Handlers come off before the pending load and show are ended, and the
// destroyer runs last.
void DefaultFullScreenAd::Destroy() {
    if (_destroyed) return;
    _destroyed = true;
    _logger->Debug("DefaultFullScreenAd: Destroy: prefix = " + _prefix + " id = " + _adId);
    DeregisterHandlers();
    _loader.Resolve(false);
    _displayer->Resolve(_owner, AdResult::Failed);
    // Moved to a local so the callable stays valid while it runs, even if it drops the ad; no
    // member is touched afterwards.
    auto destroyer = std::move(_destroyer);
    _destroyer = nullptr;
    if (destroyer) destroyer();
}

}  // namespace Ovra::Internal
