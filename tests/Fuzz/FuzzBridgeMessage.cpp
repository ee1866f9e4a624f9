// Payloads from the native side as the library receives them: the replies to its synchronous
// calls and the tagged messages that come in (notices to the ads, answers to asynchronous
// calls), over the real plug-ins of every ad network, the attribution plug-ins and the
// platform queries.
//
// The input is lines. A line "<text" is the reply to the next synchronous call (when none is
// left, every call answers "true", so that each ad is made); any other line "tag message" is
// a message that comes in under the tag (up to the first blank), then a frame runs. Answers to
// asynchronous calls come under the call's tag and number ("AdMobBridgeInitialize0").

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Task.h"
#include "Runtime/Ads/Networks/AdColony.h"
#include "Runtime/Ads/Networks/AdMob.h"
#include "Runtime/Ads/Networks/FacebookAds.h"
#include "Runtime/Ads/Networks/IronSource.h"
#include "Runtime/Ads/Networks/UnityAds.h"
#include "Runtime/Bridge/Attribution.h"
#include "Runtime/Bridge/Logger.h"
#include "Runtime/Bridge/MessageBridge.h"
#include "Runtime/Bridge/Platform.h"
#include "FuzzSupport.h"

namespace {

using namespace Ovra;
using namespace Ovra::Internal;

// The native side as far as the library sees it: it answers what the input says.
class ScriptedTransport final : public IMessageBridgeImpl {
public:
    explicit ScriptedTransport(std::shared_ptr<std::deque<std::string>> replies) : _replies(std::move(replies)) {}
    std::string Call(const std::string&, const std::string&) override {
        if (_replies->empty()) return "true";
        std::string reply = std::move(_replies->front());
        _replies->pop_front();
        return reply;
    }

private:
    std::shared_ptr<std::deque<std::string>> _replies;
};

struct Incoming {
    std::string tag;
    std::string message;
};

void Split(std::string_view input, std::deque<std::string>& replies, std::vector<Incoming>& incoming) {
    while (!input.empty()) {
        const auto end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (line.starts_with('<')) {
            replies.emplace_back(line.substr(1));
        } else {
            const auto blank = line.find(' ');
            incoming.push_back({std::string(line.substr(0, blank)),
                                blank == std::string_view::npos ? std::string() : std::string(line.substr(blank + 1))});
        }
    }
}

// What the library holds while messages come in: plug-ins, their ads and the waiting calls.
struct Library {
    std::vector<std::shared_ptr<IPlugin>> plugins;
    std::vector<std::shared_ptr<IAd>> ads;
    std::vector<Engine::Task<bool>> waits;
    std::vector<Engine::Task<std::string>> texts;
    std::vector<Engine::Task<InstallReferrer>> referrers;
    std::vector<Engine::Task<AuthorizationStatus>> authorizations;

    void Keep(std::shared_ptr<IBannerAd> ad) {
        if (!ad) return;
        waits.push_back(ad->Load());
        ads.push_back(std::move(ad));
    }
    void Keep(std::shared_ptr<IFullScreenAd> ad) {
        if (!ad) return;
        waits.push_back(ad->Load());
        ads.push_back(std::move(ad));
    }
};

void StartPlugins(Library& library, const std::shared_ptr<IMessageBridge>& bridge, const std::shared_ptr<ILogger>& logger) {
    auto adMob = std::make_shared<AdMob>(bridge, logger, nullptr);
    library.waits.push_back(adMob->Initialize());
    library.Keep(adMob->CreateBannerAd("admob-banner", AdMobBannerAdSize::Normal));
    library.Keep(adMob->CreateAppOpenAd("admob-app-open"));
    library.Keep(adMob->CreateInterstitialAd("admob-interstitial"));
    library.Keep(adMob->CreateRewardedInterstitialAd("admob-rewarded-interstitial"));
    library.Keep(adMob->CreateRewardedAd("admob-rewarded"));
    library.plugins.push_back(adMob);

    auto facebook = std::make_shared<FacebookAds>(bridge, logger, nullptr);
    library.waits.push_back(facebook->Initialize());
    library.Keep(facebook->CreateBannerAd("facebook-banner", FacebookBannerAdSize::BannerHeight50));
    library.Keep(facebook->CreateInterstitialAd("facebook-interstitial"));
    library.Keep(facebook->CreateRewardedAd("facebook-rewarded"));
    library.plugins.push_back(facebook);

    auto ironSource = std::make_shared<IronSource>(bridge, logger, nullptr);
    library.waits.push_back(ironSource->Initialize("iron-source-key"));
    library.Keep(ironSource->CreateBannerAd("iron-source-banner", IronSourceBannerAdSize::Banner));
    library.Keep(ironSource->CreateInterstitialAd("iron-source-interstitial"));
    library.Keep(ironSource->CreateRewardedAd("iron-source-rewarded"));
    library.plugins.push_back(ironSource);

    auto unity = std::make_shared<UnityAds>(bridge, logger, nullptr);
    library.waits.push_back(unity->Initialize("unity-game", false));
    library.Keep(unity->CreateBannerAd("unity-banner", UnityBannerAdSize::Normal));
    library.Keep(unity->CreateInterstitialAd("unity-interstitial"));
    library.Keep(unity->CreateRewardedAd("unity-rewarded"));
    library.plugins.push_back(unity);

    auto adColony = std::make_shared<AdColony>(bridge, logger, nullptr);
    library.waits.push_back(adColony->Initialize("adcolony-app", {"zone-1", "zone-2"}));
    library.plugins.push_back(adColony);

    auto adjust = std::make_shared<Adjust>(bridge, logger, nullptr);
    library.texts.push_back(adjust->GetAdvertisingIdentifier());
    (void)adjust->GetDeviceIdentifier();
    library.plugins.push_back(adjust);
    auto appsFlyer = std::make_shared<AppsFlyer>(bridge, logger, nullptr);
    (void)appsFlyer->GetDeviceId();
    library.plugins.push_back(appsFlyer);
}

void AskPlatform(Library& library, const std::shared_ptr<IMessageBridge>& bridge) {
    PlatformImplNative platform(bridge);
    (void)platform.IsApplicationInstalled("com.example.app");
    (void)platform.GetApplicationId();
    (void)platform.GetVersionName();
    (void)platform.GetApplicationSignatures("SHA1");
    (void)platform.GetSha1Signature();
    (void)platform.IsInstantApp();
    (void)platform.IsTablet();
    try {
        (void)platform.GetDensity();
    } catch (const std::invalid_argument&) {
        // Documented: a reply that is not a number.
    }
    (void)platform.GetViewSize();
    (void)platform.GetScreenSize();
    (void)platform.GetSafeInset();
    library.texts.push_back(platform.GetDeviceId());
    library.waits.push_back(platform.TestConnection("example.com", 1.0f));
    library.referrers.push_back(platform.GetInstallReferrer());
    library.authorizations.push_back(platform.RequestTrackingAuthorization());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TolvarFuzz::QuietLog();
    TolvarFuzz::TheHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto replies = std::make_shared<std::deque<std::string>>();
    std::vector<Incoming> incoming;
    Split(std::string_view(reinterpret_cast<const char*>(data), size), *replies, incoming);

    auto bridge = std::make_shared<MessageBridge>(
        [replies](InboundCallback) { return std::make_unique<ScriptedTransport>(replies); });
    auto logger = std::make_shared<Logger>("ovra");
    {
        Library library;
        StartPlugins(library, bridge, logger);
        AskPlatform(library, bridge);
        for (const auto& message : incoming) {
            bridge->CallCpp(message.tag, message.message);
            TolvarFuzz::TheHost().Frame();
        }
        // As the library's shut-down: waiting requests are answered, then the plug-ins go.
        bridge->AnswerPendingCalls();
        TolvarFuzz::Settle();
    }
    bridge->DropHandlers();
    return 0;
}
