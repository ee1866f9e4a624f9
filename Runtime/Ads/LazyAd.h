#pragma once
// Holders that exist before the real ad stacks: the service hands them out at once and binds
// the real stack into them once the networks have started. The banner holder remembers what
// the game set and pushes it into the bound banner; the full-screen holders share one display
// capper so that no two full-screen ads overlap or follow each other too closely.

#include <memory>
#include <optional>

#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/IAd.h"

namespace Ovra::Internal {

class LazyBannerAd final : public ObserverManager<AdObserver>, public virtual IBannerAd {
public:
    LazyBannerAd() = default;
    ~LazyBannerAd() override;

    bool IsVisible() const override { return _visible; }
    void SetVisible(bool visible) override;
    // The remembered value, not the bound banner's.
    Engine::Vec2 Anchor() const override { return _anchor; }
    void SetAnchor(Engine::Vec2 anchor) override;
    Engine::Vec2 Position() const override { return _position; }
    void SetPosition(Engine::Vec2 position) override;
    // The remembered size once set; else the bound banner's; else (0, 0).
    Engine::Vec2 Size() const override;
    void SetSize(Engine::Vec2 size) override;
    void Destroy() override;
    bool IsLoaded() const override { return _ad && _ad->IsLoaded(); }
    Engine::Task<bool> Load() override;

    const std::shared_ptr<IBannerAd>& Ad() const { return _ad; }
    // Binds the banner, pushes the remembered state (visibility, anchor, position, any size)
    // and starts one load in the background. A banner bound before is let go, not destroyed.
    void SetAd(std::shared_ptr<IBannerAd> ad);

private:
    std::shared_ptr<IBannerAd> _ad;
    bool _visible = false;
    Engine::Vec2 _anchor{};
    Engine::Vec2 _position{};
    std::optional<Engine::Vec2> _size;
    ObserverHandle _handle;
};

class LazyFullScreenAd final : public ObserverManager<AdObserver>, public virtual IFullScreenAd {
public:
    explicit LazyFullScreenAd(std::shared_ptr<ICapper> displayCapper);
    ~LazyFullScreenAd() override;

    // NotInitialized while unbound; Capped while the shared capper blocks; otherwise the bound
    // ad's answer, with the capper locked during the show and capped after it.
    Engine::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() const override { return _ad && _ad->IsLoaded(); }
    Engine::Task<bool> Load() override;

    const std::shared_ptr<IFullScreenAd>& Ad() const { return _ad; }
    // Binds the ad and starts one load in the background.
    void SetAd(std::shared_ptr<IFullScreenAd> ad);

private:
    std::shared_ptr<IFullScreenAd> _ad;
    std::shared_ptr<ICapper> _displayCapper;
    ObserverHandle _handle;
};

}  // namespace Ovra::Internal
