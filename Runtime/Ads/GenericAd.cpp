/*
 * Decides when the wrapped ad may load or show. Load and the retry loop both go through
 * LoadInternal, so one load capper limits them together, and a full-screen Show starts its loads
 * through Load as well. The coroutines take a life token first and test it after a wait before
 * they touch members, because the layer can be destroyed while they are suspended.
 */
#include "Runtime/Ads/GenericAd.h"

#include <stdexcept>
#include <utility>

#include "Engine/Host.h"
#include "Runtime/Bridge/Platform.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

GenericAd::GenericAd(std::shared_ptr<IAd> ad, std::shared_ptr<ICapper> loadCapper,
                     std::shared_ptr<IRetrier> loadRetrier)
    : _ad(std::move(ad)), _loadCapper(std::move(loadCapper)), _loadRetrier(std::move(loadRetrier)) {
    if (!_ad || !_loadCapper || !_loadRetrier) throw std::invalid_argument("GenericAd needs an ad, a capper and a retrier");
    BindForwarding(_handle, *_ad, *this);
}

GenericAd::~GenericAd() {
    // A retry loop still pausing must not come back to this layer.
    _loadRetrier->Stop();
}

void GenericAd::Destroy() {
    _ad->Destroy();
    _handle.Clear();
    _loadRetrier->Stop();
}

// A capped call answers false without reaching the ad, and Load treats that like a failed load.
// The cap is taken before the outcome is known, so failed attempts use it too.
Engine::Task<bool> GenericAd::LoadInternal() {
    if (_loadCapper->IsCapped()) return Engine::FromResult(false);
    _loadCapper->Cap();
    return _ad->Load();
}

Engine::Task<bool> GenericAd::Load() {
    auto alive = LifeToken();
    std::shared_ptr<IRetrier> retrier = _loadRetrier;
    bool result = co_await LoadInternal();
    if (alive.expired()) co_return result;
    if (result) {
        retrier->Stop();
    } else {
        // The processor tests the token because a pause can outlast the layer. It calls
        // LoadInternal, not Load, so a failed retry does not ask for another loop.
        Utils::NoAwait([this, alive, retrier] {
            return retrier->Process([this, alive]() -> Engine::Task<bool> {
                if (alive.expired()) return Engine::FromResult(false);
                return LoadInternal();
            });
        });
    }
    co_return result;
}

GenericBannerAd::GenericBannerAd(std::shared_ptr<IBannerAd> ad, std::shared_ptr<ICapper> loadCapper,
                                 std::shared_ptr<IRetrier> loadRetrier)
    : GenericAd(ad, std::move(loadCapper), std::move(loadRetrier)),
      _banner(std::move(ad)),
      _screenHeight(Platform::GetViewSize().second) {}

// The flip is its own inverse, so getter and setter share one formula: an anchor y of 0.25 becomes
// 0.75 in either direction.
Engine::Vec2 GenericBannerAd::Anchor() const {
    auto a = _banner->Anchor();
    return {a.x, 1.0f - a.y};
}

void GenericBannerAd::SetAnchor(Engine::Vec2 anchor) { _banner->SetAnchor({anchor.x, 1.0f - anchor.y}); }

Engine::Vec2 GenericBannerAd::Position() const {
    auto p = _banner->Position();
    return {p.x, static_cast<float>(_screenHeight) - p.y};
}

// With a view height of 1920, a y of 100 is passed on as 1820, and Position turns 1820 back into
// 100.
void GenericBannerAd::SetPosition(Engine::Vec2 position) {
    _banner->SetPosition({position.x, static_cast<float>(_screenHeight) - position.y});
}

GenericFullScreenAd::GenericFullScreenAd(std::shared_ptr<IFullScreenAd> ad, std::shared_ptr<ICapper> displayCapper,
                                         std::shared_ptr<ICapper> loadCapper, std::shared_ptr<IRetrier> loadRetrier)
    : GenericAd(ad, std::move(loadCapper), std::move(loadRetrier)),
      _fullScreen(std::move(ad)),
      _displayCapper(std::move(displayCapper)) {
    if (!_displayCapper) throw std::invalid_argument("GenericFullScreenAd needs a display capper");
}

Engine::Task<bool> GenericFullScreenAd::TestConnection(float timeOut) {
    return Platform::TestConnection(ProbeHost, timeOut);
}

Engine::Task<AdResult> GenericFullScreenAd::Show() {
    if (_displayCapper->IsCapped()) co_return AdResult::Capped;
    auto alive = LifeToken();
    std::shared_ptr<IFullScreenAd> inner = _fullScreen;
    std::shared_ptr<ICapper> displayCapper = _displayCapper;
    if (inner->IsLoaded()) {
        if (!co_await TestConnection(ProbeTimeOut)) co_return AdResult::NoInternet;
    } else {
        // Not awaited: the outcome is read from IsLoaded after the wait, so a slower load means
        // NotLoaded for this show but still runs on for a later one.
        Utils::NoAwait([this] { return Load(); });
        // The wait lasts the grace period and at least until the probe has answered.
        auto grace = Engine::Delay(LoadGraceSeconds);
        auto probe = TestConnection(ProbeTimeOut);
        co_await grace;
        bool online = co_await probe;
        if (!online) co_return AdResult::NoInternet;
    }
    if (alive.expired()) co_return AdResult::NotLoaded;
    if (!inner->IsLoaded()) co_return AdResult::NotLoaded;
    AdResult result = co_await inner->Show();
    // Reloads whatever result came back, whereas only a completed show uses up the display cap.
    if (!alive.expired()) Utils::NoAwait([this] { return Load(); });
    if (result == AdResult::Completed) displayCapper->Cap();
    co_return result;
}

}  // namespace Ovra::Internal
