/*
 * Stands in for ads that are bound later. Banner setters store the value first and forward it if
 * an ad is bound; SetAd replays the stored values, then starts a load. Events of the bound ad are
 * dispatched again with the holder as their sender. A full-screen show must find an ad bound and
 * the capper open before it locks the capper and runs.
 */
#include "Runtime/Ads/LazyAd.h"

#include <stdexcept>
#include <utility>

#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

LazyBannerAd::~LazyBannerAd() = default;

void LazyBannerAd::SetVisible(bool visible) {
    _visible = visible;
    if (_ad) _ad->SetVisible(visible);
}

void LazyBannerAd::SetAnchor(Engine::Vec2 anchor) {
    _anchor = anchor;
    if (_ad) _ad->SetAnchor(anchor);
}

void LazyBannerAd::SetPosition(Engine::Vec2 position) {
    _position = position;
    if (_ad) _ad->SetPosition(position);
}

Engine::Vec2 LazyBannerAd::Size() const {
    if (_size) return *_size;
    if (_ad) return _ad->Size();
    return {};
}

void LazyBannerAd::SetSize(Engine::Vec2 size) {
    _size = size;
    if (_ad) _ad->SetSize(size);
}

void LazyBannerAd::Destroy() {
    if (_ad) _ad->Destroy();
    _handle.Clear();
}

Engine::Task<bool> LazyBannerAd::Load() {
    if (!_ad) return Engine::FromResult(false);
    return _ad->Load();
}

void LazyBannerAd::SetAd(std::shared_ptr<IBannerAd> ad) {
    _handle.Clear();
    if (!ad) {
        _ad.reset();
        return;
    }
    // Not a shared pointer: one held by the ad's own observer would keep the ad alive through
    // itself.
    IBannerAd* inner = ad.get();
    _handle.Bind(*ad).AddObserver(AdObserver{
        [this, inner] {
            // A freshly loaded native banner shows only after being shown again.
            if (_visible) {
                inner->SetVisible(false);
                inner->SetVisible(true);
            }
            DispatchLoaded(*this);
        },
        [this](const AdLoadResult& result) { DispatchLoadResult(*this, result); },
        [this] { DispatchClicked(*this); },
    });
    _ad = std::move(ad);
    _ad->SetVisible(_visible);
    _ad->SetAnchor(_anchor);
    _ad->SetPosition(_position);
    // Skipped while no size was set, since pushing (0, 0) would replace the size the banner came
    // with.
    if (_size) _ad->SetSize(*_size);
    std::shared_ptr<IBannerAd> bound = _ad;
    Utils::NoAwait([bound] { return bound->Load(); });
}

LazyFullScreenAd::LazyFullScreenAd(std::shared_ptr<ICapper> displayCapper) : _displayCapper(std::move(displayCapper)) {
    // Checks the member because the parameter has been moved from; Show calls the capper without a
    // null check.
    if (!_displayCapper) throw std::invalid_argument("LazyFullScreenAd needs a display capper");
}

LazyFullScreenAd::~LazyFullScreenAd() = default;

Engine::Task<AdResult> LazyFullScreenAd::Show() {
    if (!_ad) co_return AdResult::NotInitialized;
    if (_displayCapper->IsCapped()) co_return AdResult::Capped;
    // Local copies keep both objects alive while the show is suspended, even if SetAd rebinds or
    // the holder goes away; no member is read after the await.
    std::shared_ptr<ICapper> capper = _displayCapper;
    std::shared_ptr<IFullScreenAd> inner = _ad;
    // Released however the show ends (an answer, a failure, or a show that is dropped
    // unanswered): otherwise every full-screen format would stay locked out for good.
    struct Release {
        std::shared_ptr<ICapper> capper;
        ~Release() {
            try {
                capper->Unlock();
                capper->Cap();
            } catch (...) {
            }
        }
    };
    capper->Lock();
    AdResult result = AdResult::Failed;
    {
        // Built after Lock, so a Lock that throws releases nothing. The scope closes before
        // co_return, so Unlock and Cap have run before the answer goes out, even when it is
        // Failed.
        Release release{capper};
        result = co_await inner->Show();
    }
    co_return result;
}

void LazyFullScreenAd::Destroy() {
    if (_ad) _ad->Destroy();
    _handle.Clear();
}

Engine::Task<bool> LazyFullScreenAd::Load() {
    if (!_ad) return Engine::FromResult(false);
    return _ad->Load();
}

void LazyFullScreenAd::SetAd(std::shared_ptr<IFullScreenAd> ad) {
    _handle.Clear();
    if (!ad) {
        _ad.reset();
        return;
    }
    // Subscribed before the load starts, so that an immediate answer is not missed.
    BindForwarding(_handle, *ad, *this);
    _ad = std::move(ad);
    std::shared_ptr<IFullScreenAd> bound = _ad;
    Utils::NoAwait([bound] { return bound->Load(); });
}

}  // namespace Ovra::Internal
