/*
 * Keeps loads and shows of one ad from overlapping. A successful Load sets the loaded flag, a
 * full-screen Show consumes it, and each refuses to start while the other is running. The busy
 * flags are set before the wait, so a second call arriving meanwhile is turned away.
 */
#include "Runtime/Ads/GuardedAd.h"

#include <stdexcept>
#include <utility>

namespace Ovra::Internal {

GuardedAd::GuardedAd(std::shared_ptr<IAd> ad) : _ad(std::move(ad)) {
    if (!_ad) throw std::invalid_argument("GuardedAd needs an inner ad");
    BindForwarding(_handle, *_ad, *this);
}

GuardedAd::~GuardedAd() = default;

void GuardedAd::Destroy() {
    _ad->Destroy();
    _handle.Clear();
}

Engine::Task<bool> GuardedAd::Load() {
    if (_isLoaded) co_return true;
    if (IsDisplaying() || _isLoading) co_return false;
    _isLoading = true;
    auto alive = LifeToken();
    auto inner = _ad;  // kept for the wait, in case this guard goes first
    bool result = false;
    try {
        result = co_await inner->Load();
    } catch (...) {
        // Without this reset, a load that throws would leave the guard refusing every later load.
        if (!alive.expired()) _isLoading = false;
        throw;
    }
    if (alive.expired()) co_return result;
    _isLoading = false;
    _isLoaded = result;
    co_return result;
}

GuardedBannerAd::GuardedBannerAd(std::shared_ptr<IBannerAd> ad) : GuardedAd(ad), _banner(std::move(ad)) {}

GuardedFullScreenAd::GuardedFullScreenAd(std::shared_ptr<IFullScreenAd> ad)
    : GuardedAd(ad), _fullScreen(std::move(ad)) {}

Engine::Task<AdResult> GuardedFullScreenAd::Show() {
    if (!_isLoaded || _isLoading || _displaying) co_return AdResult::Failed;
    // Cleared before the show starts, so the ad needs a new load even when the show fails or
    // throws.
    _isLoaded = false;
    _displaying = true;
    auto alive = LifeToken();
    auto inner = _fullScreen;
    AdResult result = AdResult::Failed;
    try {
        result = co_await inner->Show();
    } catch (...) {
        if (!alive.expired()) _displaying = false;
        throw;
    }
    if (!alive.expired()) _displaying = false;
    co_return result;
}

}  // namespace Ovra::Internal
