#pragma once
// Guards a native ad against double loads and against shows while it is not ready.
// The guard keeps its own record of loaded/loading/showing; events pass through unchanged.

#include <memory>

#include "Runtime/Ads/IAd.h"

namespace Ovra::Internal {

class GuardedAd : public ObserverManager<AdObserver>, public virtual IAd {
public:
    explicit GuardedAd(std::shared_ptr<IAd> ad);
    ~GuardedAd() override;

    void Destroy() override;
    // The guard's own record, not the inner ad's answer.
    bool IsLoaded() const override { return _isLoaded; }
    // Lets one load through at a time; answers true at once while known loaded.
    Engine::Task<bool> Load() override;
    virtual bool IsDisplaying() const = 0;
    bool IsLoading() const { return _isLoading; }

protected:
    std::shared_ptr<IAd> _ad;
    ObserverHandle _handle;
    bool _isLoading = false;
    bool _isLoaded = false;
};

class GuardedBannerAd final : public GuardedAd, public virtual IBannerAd {
public:
    explicit GuardedBannerAd(std::shared_ptr<IBannerAd> ad);

    // A banner is never counted as showing.
    bool IsDisplaying() const override { return false; }
    bool IsVisible() const override { return _banner->IsVisible(); }
    void SetVisible(bool visible) override { _banner->SetVisible(visible); }
    Engine::Vec2 Anchor() const override { return _banner->Anchor(); }
    void SetAnchor(Engine::Vec2 anchor) override { _banner->SetAnchor(anchor); }
    Engine::Vec2 Position() const override { return _banner->Position(); }
    void SetPosition(Engine::Vec2 position) override { _banner->SetPosition(position); }
    Engine::Vec2 Size() const override { return _banner->Size(); }
    void SetSize(Engine::Vec2 size) override { _banner->SetSize(size); }

private:
    std::shared_ptr<IBannerAd> _banner;
};

class GuardedFullScreenAd final : public GuardedAd, public virtual IFullScreenAd {
public:
    explicit GuardedFullScreenAd(std::shared_ptr<IFullScreenAd> ad);

    bool IsDisplaying() const override { return _displaying; }
    // Refuses with Failed unless loaded and idle; afterwards the ad counts as not loaded.
    Engine::Task<AdResult> Show() override;

private:
    std::shared_ptr<IFullScreenAd> _fullScreen;
    bool _displaying = false;
};

}  // namespace Ovra::Internal
