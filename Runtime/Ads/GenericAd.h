#pragma once
// The per-format policy on top of every configured ad stack: capped loads with background
// retries; for banners the flip from the caller's frame (origin bottom-left, y up) to the native
// one (origin top-left, y down); for full-screen ads a display cap, a connectivity probe, one
// short chance for a running load, and a reload after every show.

#include <memory>
#include <string>

#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/IAd.h"

namespace Ovra::Internal {

class GenericAd : public ObserverManager<AdObserver>, public virtual IAd {
public:
    GenericAd(std::shared_ptr<IAd> ad, std::shared_ptr<ICapper> loadCapper, std::shared_ptr<IRetrier> loadRetrier);
    ~GenericAd() override;

    void Destroy() override;
    bool IsLoaded() const override { return _ad->IsLoaded(); }
    // One capped attempt; a failure starts the background retries, a success ends them.
    Engine::Task<bool> Load() override;

    ICapper& LoadCapper() const { return *_loadCapper; }
    IRetrier& LoadRetrier() const { return *_loadRetrier; }

private:
    Engine::Task<bool> LoadInternal();

    std::shared_ptr<IAd> _ad;
    std::shared_ptr<ICapper> _loadCapper;
    std::shared_ptr<IRetrier> _loadRetrier;
    ObserverHandle _handle;
};

class GenericBannerAd final : public GenericAd, public virtual IBannerAd {
public:
    // Reads the view height once, now; a later change of the view is not followed.
    GenericBannerAd(std::shared_ptr<IBannerAd> ad, std::shared_ptr<ICapper> loadCapper,
                    std::shared_ptr<IRetrier> loadRetrier);

    bool IsVisible() const override { return _banner->IsVisible(); }
    void SetVisible(bool visible) override { _banner->SetVisible(visible); }
    Engine::Vec2 Anchor() const override;
    void SetAnchor(Engine::Vec2 anchor) override;
    Engine::Vec2 Position() const override;
    void SetPosition(Engine::Vec2 position) override;
    Engine::Vec2 Size() const override { return _banner->Size(); }
    void SetSize(Engine::Vec2 size) override { _banner->SetSize(size); }

    const std::shared_ptr<IBannerAd>& Inner() const { return _banner; }

private:
    std::shared_ptr<IBannerAd> _banner;
    int _screenHeight;
};

class GenericFullScreenAd final : public GenericAd, public virtual IFullScreenAd {
public:
    // Any highly available public host serves for the reachability probe.
    static constexpr const char* ProbeHost = "www.google.com";
    static constexpr float ProbeTimeOut = 0.5f;
    static constexpr double LoadGraceSeconds = 0.3;

    GenericFullScreenAd(std::shared_ptr<IFullScreenAd> ad, std::shared_ptr<ICapper> displayCapper,
                        std::shared_ptr<ICapper> loadCapper, std::shared_ptr<IRetrier> loadRetrier);

    Engine::Task<AdResult> Show() override;

    ICapper& DisplayCapper() const { return *_displayCapper; }
    const std::shared_ptr<IFullScreenAd>& Inner() const { return _fullScreen; }

private:
    static Engine::Task<bool> TestConnection(float timeOut);

    std::shared_ptr<IFullScreenAd> _fullScreen;
    std::shared_ptr<ICapper> _displayCapper;
};

}  // namespace Ovra::Internal
