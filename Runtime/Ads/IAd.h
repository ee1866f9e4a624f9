#pragma once
// The ad object model: every ad, native or layer, is one of these interfaces, and every
// layer wraps exactly one inner ad of the same kind (a waterfall wraps several).
//
// Calling order: build, optionally AddObserver, Load (possibly repeatedly), Show or place the
// banner, and finally Destroy. Everything runs on the engine thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Task.h"
#include "Engine/Transform.h"
#include "Runtime/Core/Observer.h"
#include "Runtime/Services/AdTypes.h"

namespace Ovra {

enum class AdNetwork : std::int32_t {
    AdMob = 0,
    FacebookAds = 1,
    IronSource = 2,
    UnityAds = 3,
    Null = 4,
};

// Report of one load started through Load.
struct AdLoadResult {
    std::string Network;                      // network identifier, such as "ad_mob"
    bool Result = false;                      // the load succeeded
    std::int32_t ErrorCode = 0;               // native error code; 0 on success
    std::optional<std::string> ErrorMessage;  // native error message; absent on success
};

// Observer record; any callback may be left empty and is then skipped.
struct AdObserver {
    std::function<void()> OnLoaded;                           // an ad became loaded
    std::function<void(const AdLoadResult&)> OnLoadResult;    // a load requested through Load ended
    std::function<void()> OnClicked;                          // the user tapped the ad
};

class IAd : public virtual IObserverManager<AdObserver> {
public:
    ~IAd() override = default;
    // Releases the ad, its observer bindings and its pending background work.
    virtual void Destroy() = 0;
    // Whether the ad can be shown now.
    virtual bool IsLoaded() const = 0;
    // Loads the ad; true when an ad is ready at the end.
    virtual Engine::Task<bool> Load() = 0;
};

// Above the generic layer the values are view pixels with the origin at the bottom-left, y up;
// the anchor is a fraction of the banner's size from its bottom-left corner. Below it they are
// in the native frame (origin top-left, y down, anchor from the top-left corner).
// Changing the anchor or the size keeps the position (the anchor point) fixed.
class IBannerAd : public virtual IAd {
public:
    ~IBannerAd() override = default;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual Engine::Vec2 Anchor() const = 0;
    virtual void SetAnchor(Engine::Vec2 anchor) = 0;
    virtual Engine::Vec2 Position() const = 0;
    virtual void SetPosition(Engine::Vec2 position) = 0;
    // Width and height in pixels.
    virtual Engine::Vec2 Size() const = 0;
    virtual void SetSize(Engine::Vec2 size) = 0;
};

class IFullScreenAd : public virtual IAd {
public:
    ~IFullScreenAd() override = default;
    // Answers once the ad has closed or has failed to show.
    virtual Engine::Task<AdResult> Show() = 0;
};

// A waterfall of ads of one kind.
template <typename T>
class IMultiAd {
public:
    virtual ~IMultiAd() = default;
    virtual void AddItem(std::shared_ptr<T> item) = 0;
};

// Raising an event on an ad's own observers; skips observers without that callback.
inline void DispatchLoaded(IObserverManager<AdObserver>& ad) {
    ad.DispatchEvent([](const AdObserver& o) {
        if (o.OnLoaded) o.OnLoaded();
    });
}
inline void DispatchLoadResult(IObserverManager<AdObserver>& ad, const AdLoadResult& result) {
    ad.DispatchEvent([&result](const AdObserver& o) {
        if (o.OnLoadResult) o.OnLoadResult(result);
    });
}
inline void DispatchClicked(IObserverManager<AdObserver>& ad) {
    ad.DispatchEvent([](const AdObserver& o) {
        if (o.OnClicked) o.OnClicked();
    });
}

// Binds through `handle` one observer to `inner` that passes its three events on to `outer`'s
// observers unchanged. `outer` must outlive the binding (it clears `handle` when it goes).
inline void BindForwarding(ObserverHandle& handle, IObserverManager<AdObserver>& inner,
                           IObserverManager<AdObserver>& outer) {
    IObserverManager<AdObserver>* self = &outer;
    handle.Bind(inner).AddObserver(AdObserver{
        [self] { DispatchLoaded(*self); },
        [self](const AdLoadResult& result) { DispatchLoadResult(*self, result); },
        [self] { DispatchClicked(*self); },
    });
}

}  // namespace Ovra
