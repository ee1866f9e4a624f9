#pragma once
// Placeholder ads where no real one can be made: no native side, no events; loads and shows
// take one second and end at random, like a slow and unreliable network.

#include "Runtime/Ads/IAd.h"

namespace Ovra {

class NullAd : public ObserverManager<AdObserver>, public virtual IAd {
public:
    NullAd() = default;
    void Destroy() override {}
    // Never loaded, also after a load that answered true.
    bool IsLoaded() const override { return false; }
    // After one second: true or false with equal chance.
    Engine::Task<bool> Load() override;
};

// Keeps the native banner's geometry: the stored position is the banner's corner.
class NullBannerAd final : public NullAd, public virtual IBannerAd {
public:
    NullBannerAd() = default;
    bool IsVisible() const override { return _isVisible; }
    void SetVisible(bool visible) override { _isVisible = visible; }
    Engine::Vec2 Anchor() const override { return _anchor; }
    void SetAnchor(Engine::Vec2 anchor) override;
    Engine::Vec2 Position() const override;
    void SetPosition(Engine::Vec2 position) override;
    Engine::Vec2 Size() const override { return _size; }
    void SetSize(Engine::Vec2 size) override;

private:
    Engine::Vec2 _anchor{};
    Engine::Vec2 _position{};
    Engine::Vec2 _size{};
    bool _isVisible = false;
};

class NullFullScreenAd final : public NullAd, public virtual IFullScreenAd {
public:
    NullFullScreenAd() = default;
    // After one second, a random result (never Capped).
    Engine::Task<AdResult> Show() override;
};

}  // namespace Ovra
