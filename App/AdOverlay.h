#pragma once
// What the stand-in ad networks have on screen, drawn over the game: a full-screen ad as a
// plain panel saying it is a test advertisement, with its close button (greyed with a
// countdown until it works), and each banner as a strip at its place. The player's taps go
// back to the networks: the close button closes the ad, elsewhere on the panel is a click on
// the ad, and a tap on a banner is a click on that banner.

#include <memory>

#include "Engine/Component.h"
#include "Engine/Video/Canvas.h"
#include "Engine/World.h"
#include "Native/Ads/SimulatedAdNetworks.h"
#include "Native/Platform/NativeSettings.h"

namespace Tolvar {

class AdOverlay : public Engine::Component {
public:
    // Above everything the game draws.
    static constexpr int Layer = 1 << 20;

    // `nativeView`: the size of the native view the banners are placed in, in pixels.
    AdOverlay(std::weak_ptr<Native::Ads::SimulatedAdNetworks> networks, Native::PixelSize nativeView);

    // Whether a full-screen ad covers the game; the game then takes no Escape.
    bool IsShowingFullScreen() const;
    // A tap at a point in reference pixels; answers whether it landed on an ad.
    bool HandleClick(Engine::Vec2 point);
    // Whether a press at this point is the ad's (the game's interface then does not get it).
    bool TakesPointerAt(Engine::Vec2 point) const;

    // Where things are, in reference pixels.
    static Engine::Rect CloseButtonRect();
    Engine::Rect BannerRect(const Native::Ads::BannerView& banner) const;

protected:
    int RenderLayer() const override { return Layer; }
    void Awake() override;
    void OnDestroy() override;
    void Update(double deltaTime) override;
    void Render(Engine::ICanvas& canvas) override;

private:
    Engine::Vec2 ToNative(Engine::Vec2 point) const;
    void DrawBanner(Engine::ICanvas& canvas, const Native::Ads::BannerView& banner) const;
    void DrawFullScreen(Engine::ICanvas& canvas, const Native::Ads::FullScreenView& view) const;

    std::weak_ptr<Native::Ads::SimulatedAdNetworks> _networks;
    Native::PixelSize _nativeView;
};

// The overlay on an object of its own, kept across scene loads.
AdOverlay& AddAdOverlay(Engine::World& world, std::weak_ptr<Native::Ads::SimulatedAdNetworks> networks,
                        Native::PixelSize nativeView);

}  // namespace Tolvar
