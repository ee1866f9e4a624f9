#pragma once
// What the ad-network plug-ins share: the banner-size enumerations, the JSON records of the
// banner requests, and the table of ads by ad id with its create and destroy flows.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Engine/Task.h"
#include "Runtime/Ads/IAd.h"
#include "Runtime/Ads/NativeAdLoader.h"
#include "Runtime/Ads/NativeFullScreenAd.h"
#include "Runtime/Bridge/Logger.h"
#include "Runtime/Bridge/MessageBridge.h"
#include "Runtime/Core/Json.h"

namespace Ovra {

enum class AdMobBannerAdSize : std::int32_t { Normal = 0, Large = 1, Smart = 2, MediumRectangle = 3 };
enum class FacebookBannerAdSize : std::int32_t {
    BannerHeight50 = 0,
    BannerHeight90 = 1,
    Interstitial = 2,
    RectangleHeight250 = 3,
};
enum class IronSourceBannerAdSize : std::int32_t { Banner = 0, Large = 1, Rectangle = 2 };
enum class UnityBannerAdSize : std::int32_t { Normal = 0 };

// The enumerator's name for debug lines; the decimal value for one without a name.
std::string SizeName(AdMobBannerAdSize size);
std::string SizeName(FacebookBannerAdSize size);
std::string SizeName(IronSourceBannerAdSize size);
std::string SizeName(UnityBannerAdSize size);

namespace Internal {

struct CreateBannerAdRequest {
    std::string adId;
    std::int32_t adSize = 0;
    OVRA_JSON_FIELDS(CreateBannerAdRequest, adId, adSize)
};

struct GetBannerAdSizeResponse {
    std::int32_t width = 0;
    std::int32_t height = 0;
    OVRA_JSON_FIELDS(GetBannerAdSizeResponse, width, height)
};

// Reads a size reply; missing keys are 0. A reply that cannot be read is logged and gives (0, 0).
GetBannerAdSizeResponse ReadBannerAdSize(const std::string& reply, ILogger& logger, std::string_view context);

// The kinds of ad a plug-in hands out; an ad id is held as one kind (and one banner size) only.
enum class AdKind { Banner, AppOpen, Interstitial, RewardedInterstitial, Rewarded };
const char* AdKindName(AdKind kind);

// The ads a plug-in handed out, by ad id, each its guarded wrapper. A destroy the native side
// refuses still drops the entry (the object is dead); the id is kept as not destroyed natively,
// and the destroy is asked again before the id is created anew and at release.
class AdTable : public std::enable_shared_from_this<AdTable> {
public:
    struct Tags {
        std::string name;          // "AdMob": starts the debug lines
        std::string network;       // "ad_mob": in every load result
        std::string createBanner;  // "AdMobBridgeCreateBannerAd"
        std::string bannerSize;    // "AdMobBridgeGetBannerAdSize"
        std::string destroyAd;     // "AdMobBridgeDestroyAd"
    };

    AdTable(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
            std::shared_ptr<AdDisplayer> displayer, Tags tags);

    // The held banner for the id and size, or a new one (create message, size query).
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, std::int32_t sizeValue,
                                              const std::string& sizeName, const std::string& prefix);
    // The held full-screen ad of that kind, or a new one (create message under `createTag`).
    std::shared_ptr<IFullScreenAd> CreateFullScreenAd(const std::string& adId, AdKind kind,
                                                      const std::string& createTag, const std::string& prefix,
                                                      AdResultParser parser);
    // The ad's destroyer: the native destroy, and the entry gone whatever the answer.
    bool DestroyAd(const std::string& adId);
    // Release: destroys every held ad once, then asks again for refused destroys.
    void DestroyAll();

    // The load time-out of the ads made from now on.
    double LoadTimeOut() const { return _loadTimeOut; }
    void SetLoadTimeOut(double seconds) { _loadTimeOut = seconds; }

    bool Holds(const std::string& adId) const { return _ads.contains(adId); }
    std::size_t Size() const { return _ads.size(); }
    const std::set<std::string>& NotDestroyedNatively() const { return _orphans; }

private:
    struct Held {
        AdKind kind;
        std::int32_t bannerSize;
        std::shared_ptr<IAd> ad;
    };
    // Whether the id is free for a create message (a refused destroy asked once more).
    bool ClaimId(const std::string& adId);
    std::function<void()> Destroyer(const std::string& adId);

    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::shared_ptr<AdDisplayer> _displayer;
    Tags _tags;
    std::map<std::string, Held> _ads;
    std::set<std::string> _orphans;
    double _loadTimeOut = NativeAdLoader::kDefaultTimeOut;
};

// What a plug-in whose ads all live in one table holds: its bridge, logger, destroyer and table.
struct AdTablePlugin {
    AdTablePlugin(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                  std::function<void()> destroyer, AdTable::Tags tags);
    // Release: destroys every held ad, then runs the destroyer once.
    void Release();

    std::shared_ptr<IMessageBridge> bridge;
    std::shared_ptr<ILogger> logger;
    std::function<void()> destroyer;
    std::shared_ptr<AdTable> ads;
};

// Whether an asynchronous reply is exactly "true". Takes the reply task only (never the bridge),
// so a call that is never answered does not keep the bridge alive through its waiter.
Engine::Task<bool> ReplyIsTrue(Engine::Task<std::string> reply);

// Runs a plug-in's destroyer once, after which it is gone.
inline void RunOnce(std::function<void()>& destroyer) {
    auto action = std::move(destroyer);
    destroyer = nullptr;
    if (action) action();
}

}  // namespace Internal
}  // namespace Ovra
