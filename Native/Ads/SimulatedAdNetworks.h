#pragma once
// The desktop's stand-in for the ad networks' native code (AdMob, Facebook Audience Network,
// ironSource, Unity Ads, AdColony). It answers every bridge message their plug-ins send:
// replies at once, notices and asynchronous answers later (on the engine clock), sent from
// the native user-interface thread and so handed to the engine thread like a phone's.
//
// A full-screen ad being shown and the visible banners are kept as "what is on screen", for
// the application to draw (a plain panel saying it is a test advertisement, with a close
// button; a strip at the banner's place) and to forward the player's close and clicks to.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Native/Ads/AdSimSettings.h"

namespace Native {
class NativeSide;
}

namespace Native::Ads {

// A banner on screen, in native view pixels (origin top-left, y down).
struct BannerView {
    std::string network;
    std::string adId;
    std::string text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The full-screen ad on screen.
struct FullScreenView {
    std::string network;
    std::string format;
    std::string adId;
    std::string title;
    std::string text;
    std::string closeLabel;
    bool closeEnabled = false;
    // Seconds until the close button works (0 once it does).
    double closeEnabledIn = 0.0;
};

struct AdScreen {
    std::optional<FullScreenView> fullScreen;
    std::vector<BannerView> banners;  // in creation order
};

class SimulatedAdNetworks {
public:
    static constexpr const char* kTitle = "Test advertisement";
    static constexpr const char* kCloseLabel = "Close";

    // Registers the networks' handlers on the side's bridge.
    explicit SimulatedAdNetworks(std::shared_ptr<NativeSide> side, AdSimSettings settings = {});
    // Takes every handler back; answers still on their way are dropped.
    ~SimulatedAdNetworks();
    SimulatedAdNetworks(const SimulatedAdNetworks&) = delete;
    SimulatedAdNetworks& operator=(const SimulatedAdNetworks&) = delete;

    // Read when a request is made; changeable at any time. The connectivity is shared with the
    // side: Settings() answers the side's on or off, and setting it (here, in SetSettings, or
    // Off at construction) switches the side, so the connection test answers as the networks do.
    AdSimSettings Settings() const;
    void SetSettings(AdSimSettings settings);
    void SetBehaviour(AdKey key, AdBehaviour behaviour);
    void SetConnectivity(Connectivity connectivity);

    AdScreen Screen() const;
    // The close button of the full-screen ad; false when there is none or it does not work yet.
    bool CloseFullScreen();
    // A tap on the full-screen ad; false when there is none.
    bool ClickFullScreen();
    // A tap at a point of the view (native pixels): answers whether it hit a banner on screen.
    bool ClickAt(int x, int y);

    // --- inspection, for tests and tools ---
    bool IsInitialized(const std::string& network) const;
    // Whether the ad exists natively and is loaded (IronSource's full-screen ads by format with
    // an empty id; Unity placements under the format "placement").
    bool IsLoaded(const std::string& network, const std::string& format, const std::string& adId) const;
    bool Exists(const std::string& network, const std::string& adId) const;
    std::size_t AdCount(const std::string& network) const;
    std::vector<std::string> TestDevices(const std::string& network) const;
    bool TestSuiteOpened() const;
    bool DebugMode() const;

    struct Core;

private:
    std::shared_ptr<Core> _core;
};

}  // namespace Native::Ads
