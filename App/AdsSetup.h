#pragma once
// The game's advertising on the desktop: the phone's native side stand-in with its bridge and
// plug-in manager, the stand-in ad networks answering the ad plug-ins, the remote
// configuration's "ads_config" and the game's ads service over them, composed at start-up.
//
// Whatever goes wrong here (a missing or malformed configuration, a part that fails to start)
// is logged and the game runs on; shows then answer a failure with its message.

#include <memory>
#include <optional>
#include <string>

#include "Engine/Host.h"
#include "Engine/Task.h"
#include "Game/Services/AdsManager.h"
#include "Native/Ads/AdSimSettings.h"
#include "Native/Platform/NativeSettings.h"

namespace Native {
class NativeSide;
}
namespace Native::Ads {
class SimulatedAdNetworks;
}

namespace Tolvar {

struct AppAdsOptions {
    // The ads configuration text; none: the resource ConfigResource.
    std::optional<std::string> configText;
    // How the stand-in networks behave. The defaults fill every request and earn the reward,
    // and a rewarded ad's close button works after a few seconds.
    Native::Ads::AdSimSettings networks;
    // The native view in pixels (the window's output); banners are placed in it.
    Native::PixelSize view{1920, 1080};
    // The player's preferences: the audio switches, the muting note and the store's items
    // ("remove_ads"). None: kept in memory for this run.
    std::shared_ptr<Engine::IKeyValueStore> storage;
};

class AppAds {
public:
    static constexpr const char* ConfigResource = "Configs/ads_config_android";

    // Composes the stack on `host` (which must outlive this) and starts the ads service.
    explicit AppAds(Engine::Host& host, AppAdsOptions options = {});
    // Ends an ad still on screen (its show answers cancelled), then takes the stack down while
    // the host is still there.
    ~AppAds();
    AppAds(const AppAds&) = delete;
    AppAds& operator=(const AppAds&) = delete;

    // The game's ads service, valid while this lives. Without a working stack it answers every
    // show with a failure; none only if even that could not be made (logged).
    std::shared_ptr<IAdsManager> Ads() const { return _ads; }
    // The stand-in networks, for drawing what is on screen; none when the stack did not start.
    std::weak_ptr<Native::Ads::SimulatedAdNetworks> Networks() const { return _networks; }
    // The native side; none when the stack did not start.
    Native::NativeSide* Side() const { return _native.get(); }
    Native::PixelSize ViewSize() const { return _view; }
    // The ads service's start-up (invalid when it could not be started).
    const Engine::Task<bool>& Initialization() const { return _initialization; }
    // Whether the native side and the stand-in networks are running.
    bool IsStackRunning() const { return _networks != nullptr; }

private:
    void Compose(Engine::Host& host, const AppAdsOptions& options);
    void TearDown();
    // Destroys the library's ads: loads and shows still waiting end as failed.
    void DestroyLibraryAds();

    Native::PixelSize _view;
    std::shared_ptr<Native::NativeSide> _native;
    std::shared_ptr<Native::Ads::SimulatedAdNetworks> _networks;
    bool _ownsPlugins = false;
    std::shared_ptr<DefaultAdsManager> _ads;
    Engine::Task<bool> _initialization;
};

}  // namespace Tolvar
