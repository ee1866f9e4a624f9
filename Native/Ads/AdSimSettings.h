#pragma once
// How the desktop's stand-in ad networks behave: one settings object with a behaviour per
// network, format and ad id (the most specific one that is set wins) and the connectivity.

#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace Native::Ads {

// Network names, as the plug-ins call themselves.
namespace Network {
inline constexpr const char* AdMob = "AdMob";
inline constexpr const char* FacebookAds = "FacebookAds";
inline constexpr const char* IronSource = "IronSource";
inline constexpr const char* UnityAds = "UnityAds";
inline constexpr const char* AdColony = "AdColony";
}  // namespace Network

// Formats as the native side knows them. Unity Ads' full-screen placements do not say which
// kind they are: they are "placement".
namespace Format {
inline constexpr const char* Banner = "banner";
inline constexpr const char* AppOpen = "app_open";
inline constexpr const char* Interstitial = "interstitial";
inline constexpr const char* RewardedInterstitial = "rewarded_interstitial";
inline constexpr const char* Rewarded = "rewarded";
inline constexpr const char* Placement = "placement";
}  // namespace Format

enum class Connectivity { On, Off, Slow };

// Codes the stand-in reports.
inline constexpr int kNetworkErrorCode = 2;
inline constexpr const char* kNetworkErrorMessage = "Network error";
inline constexpr int kNotLoadedErrorCode = 4;
inline constexpr const char* kNotLoadedErrorMessage = "Ad not loaded";
inline constexpr int kBusyErrorCode = 5;
inline constexpr const char* kBusyErrorMessage = "Another ad is showing";

struct AdBehaviour {
    // Initialisation of the network (read for the network with no format and no id).
    bool initializes = true;
    double initializeDelay = 0.2;
    // Loads: fill, or a failure with this code and message.
    bool fill = true;
    int errorCode = 3;
    std::string errorMessage = "No fill";
    double loadDelay = 0.5;
    // Shows: a failure with this code and message instead of the ad.
    bool failShow = false;
    int showErrorCode = 1;
    std::string showErrorMessage = "Failed to show";
    // Seconds before the close button of a rewarded kind (and of a Unity placement) works;
    // other kinds can be closed at once.
    double rewardedCloseDelay = 5.0;
    // Whether waiting out a rewarded ad earns the reward.
    bool rewardEarned = true;
    // The ad reports one click as soon as it is on screen.
    bool clickOnShow = false;
    // None: the ad stays until closed. Else it closes itself this many seconds after it
    // appeared (never before its close button works).
    std::optional<double> autoCloseAfter;
    // Create and destroy messages answer "false".
    bool refuseCreate = false;
    bool refuseDestroy = false;
    // Requests are taken and never answered (no callback, no notice, no ad on screen).
    bool neverAnswer = false;
};

// An empty part matches everything.
struct AdKey {
    std::string network;
    std::string format;
    std::string adId;
    bool operator<(const AdKey& o) const {
        return std::tie(network, format, adId) < std::tie(o.network, o.format, o.adId);
    }
};

struct AdSimSettings {
    // Whether the device is on line is the native side's one switch (NativeSettings::online,
    // which its connection test answers): the networks apply Off to the side and read on or off
    // from it. Slow is the networks' own: on line, with every delay longer.
    Connectivity connectivity = Connectivity::On;
    // Added to every delay while the connection is slow.
    double slowExtraDelay = 3.0;
    AdBehaviour defaults;
    std::map<AdKey, AdBehaviour> behaviours;

    void Set(AdKey key, AdBehaviour behaviour) { behaviours[std::move(key)] = std::move(behaviour); }
    // The most specific behaviour set: the ad id counts most, then the format, then the network.
    AdBehaviour For(const std::string& network, const std::string& format, const std::string& adId) const {
        for (int mask = 7; mask >= 0; --mask) {
            AdKey key{(mask & 1) ? network : "", (mask & 2) ? format : "", (mask & 4) ? adId : ""};
            if (((mask & 1) && network.empty()) || ((mask & 2) && format.empty()) || ((mask & 4) && adId.empty())) {
                continue;
            }
            if (auto it = behaviours.find(key); it != behaviours.end()) return it->second;
        }
        return defaults;
    }
    double Delay(double seconds) const {
        return seconds + (connectivity == Connectivity::Slow ? slowExtraDelay : 0.0);
    }
};

}  // namespace Native::Ads
