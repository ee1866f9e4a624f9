#pragma once
// A banner that lives on the native side and is driven by its own bridge messages: loads,
// visibility, position and size go out; loaded, failed and clicked notices come in and become
// the load answer and the observer events.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Runtime/Ads/IAd.h"
#include "Runtime/Ads/NativeAdLoader.h"
#include "Runtime/Ads/NativeMessages.h"
#include "Runtime/Bridge/Logger.h"
#include "Runtime/Bridge/MessageBridge.h"
#include "Runtime/Core/AsyncHelper.h"
#include "Runtime/Core/Json.h"

namespace Ovra::Internal {

// Keeps the banner's geometry on this side and places the native banner by its top-left
// corner (native frame: origin top-left, y down). Nothing is ever read back from native.
class BannerAdHelper {
public:
    struct SetPositionTopLeftRequest {
        std::int32_t x = 0;
        std::int32_t y = 0;
        OVRA_JSON_FIELDS(SetPositionTopLeftRequest, x, y)
    };
    struct SetSizeRequest {
        std::int32_t width = 0;
        std::int32_t height = 0;
        OVRA_JSON_FIELDS(SetSizeRequest, width, height)
    };

    BannerAdHelper(std::shared_ptr<IMessageBridge> bridge, MessageHelper helper, std::int32_t width,
                   std::int32_t height);

    bool IsVisible() const { return _visible; }
    void SetVisible(bool visible);
    Engine::Vec2 Anchor() const { return _anchor; }
    void SetAnchor(Engine::Vec2 anchor);
    // The anchor point: corner + anchor x size.
    Engine::Vec2 Position() const;
    void SetPosition(Engine::Vec2 position);
    Engine::Vec2 Size() const { return _size; }
    void SetSize(Engine::Vec2 size);
    bool IsLoaded() const;
    void Load();

private:
    void PlaceCorner(Engine::Vec2 corner);

    std::shared_ptr<IMessageBridge> _bridge;
    MessageHelper _helper;
    bool _visible = false;
    Engine::Vec2 _anchor{};
    Engine::Vec2 _position{};  // the banner's top-left corner
    Engine::Vec2 _size{};
};

class DefaultBannerAd final : public ObserverManager<AdObserver>, public virtual IBannerAd {
public:
    // Registers the ad's three notice handlers; throws the bridge's error when one is taken.
    DefaultBannerAd(std::string prefix, std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                    std::function<void()> destroyer, std::string network, std::string adId, std::int32_t width,
                    std::int32_t height);
    // An ad dropped without Destroy still gives its handler names back.
    ~DefaultBannerAd() override;

    bool IsVisible() const override { return _helper.IsVisible(); }
    void SetVisible(bool visible) override;
    Engine::Vec2 Anchor() const override { return _helper.Anchor(); }
    void SetAnchor(Engine::Vec2 anchor) override;
    Engine::Vec2 Position() const override { return _helper.Position(); }
    void SetPosition(Engine::Vec2 position) override;
    Engine::Vec2 Size() const override { return _helper.Size(); }
    void SetSize(Engine::Vec2 size) override;

    // Once; later calls do nothing.
    void Destroy() override;
    // One synchronous bridge call per read; false once destroyed.
    bool IsLoaded() const override;
    // At most one load pending; callers meanwhile share its answer. False once destroyed; false
    // when no notice comes within the load time-out.
    Engine::Task<bool> Load() override;
    double LoadTimeOut() const { return _loader.TimeOut(); }
    void SetLoadTimeOut(double seconds) { _loader.SetTimeOut(seconds); }

    void OnLoaded();
    void OnFailedToLoad(std::int32_t code, const std::string& message);
    void OnClicked();

    const std::string& AdId() const { return _adId; }
    const std::string& Prefix() const { return _prefix; }
    bool IsDestroyed() const { return _destroyed; }

private:
    std::string Describe(const char* member) const;
    void DeregisterHandlers() noexcept;
    void OnLoadTimedOut();

    std::string _prefix;
    std::shared_ptr<IMessageBridge> _bridge;
    std::function<void()> _destroyer;
    std::shared_ptr<ILogger> _logger;
    std::string _network;
    std::string _adId;
    MessageHelper _messageHelper;
    BannerAdHelper _helper;
    NativeAdLoader _loader;
    bool _destroyed = false;
    bool _handlersRegistered = false;
};

}  // namespace Ovra::Internal
