/*
 * Drives a DefaultAdsManager from configuration text to shown ads, over a network whose start and
 * shows are finished by hand. The factory passed by the fixture stores the network it makes, so a
 * test can reach the fake ads behind the manager. Getters work before Initialize, but the ads
 * behind them are built only once the start task completes; Make therefore comes first, then
 * StartNetworks, before a test relies on bound ads. Results are checked on two sides: the AdResult
 * given to the caller and the event texts kept by the recording analytics.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AdTestSupport.h"
#include "Engine/Log.h"
#include "Runtime/Services/AdsManager.h"

using namespace AdTest;
using Ovra::AdFormat;
using Ovra::AdNetwork;
using Ovra::DefaultAdsManager;
using namespace Ovra::Internal;

namespace {

// A network whose ads load at once and whose shows are answered by hand; it notes every ad made.
class LoadingNetwork final : public INetworkConfig {
public:
    explicit LoadingNetwork(AdNetwork network) : network(network) {}
    // The returned task stays pending until a test completes `start`, which holds the manager
    // between asking for a start and building the ads.
    Engine::Task<void> Initialize() override {
        ++starts;
        return start.GetTask();
    }
    AdNetwork Network() const override { return network; }
    void AddTestDevice(const std::string& hash) override { hashes.push_back(hash); }
    void OpenTestSuite() override { ++suites; }
    // loadAnswer is set before the ad is handed out, so its very first load succeeds. No
    // showAnswer is set, so a full-screen show stays pending until ResolveShow unless the test
    // supplies one.
    std::shared_ptr<Ovra::IAd> CreateAd(AdFormat format, const std::string& id) override {
        if (AdsConfigUtils::IsBannerFormat(format)) {
            auto ad = std::make_shared<FakeBannerAd>(id);
            ad->loadAnswer = true;
            banners.push_back(ad);
            return ad;
        }
        auto ad = std::make_shared<FakeFullScreenAd>(id);
        ad->loadAnswer = true;
        fullScreens.push_back(ad);
        return ad;
    }
    double StartTimeOut() const override { return 30.0; }

    std::shared_ptr<FakeFullScreenAd> FullScreen(const std::string& id) const {
        for (const auto& ad : fullScreens) {
            if (ad->name == id) return ad;
        }
        return nullptr;
    }

    AdNetwork network;
    int starts = 0;
    int suites = 0;
    std::vector<std::string> hashes;
    TaskCompletionSource<void> start;
    std::vector<std::shared_ptr<FakeBannerAd>> banners;
    std::vector<std::shared_ptr<FakeFullScreenAd>> fullScreens;
};

// Rewarded interstitial and app open have no entry, and FormatWithoutAnEntryStaysUnbound depends
// on that. Each id equals its format's name, so FullScreen("rewarded") finds the rewarded ad.
const char* Config = R"({"networks":[{"network":"ad_mob"}],"ads":[
    {"format":"banner","instance":{"network":"ad_mob","id":"banner"}},
    {"format":"interstitial","instance":{"network":"ad_mob","id":"interstitial"}},
    {"format":"rewarded","instance":{"network":"ad_mob","id":"rewarded"}}]})";

struct LibraryAdsFixture : ::testing::Test {
    ClockHost h;
    PlatformScope platform;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<LoadingNetwork> network;
    std::unique_ptr<DefaultAdsManager> ads;

    void Make(const std::string& text = Config) {
        // The lambda captures the fixture and overwrites `network` at each call, so with several
        // network entries just the last would be reachable. Until the manager calls it, `network`
        // is null.
        ads = std::make_unique<DefaultAdsManager>(text, analytics, [this](const NetworkEntry& entry) {
            network = std::make_shared<LoadingNetwork>(entry.network);
            return network;
        });
    }
    void StartNetworks() {
        // The network exists by the time Initialize returns. Completing `start` then builds and
        // loads the ads within that call, so tests can assert straight afterwards without moving
        // the clock.
        ads->Initialize();
        network->start.TrySetResult();
    }
};

}  // namespace

TEST_F(LibraryAdsFixture, BeforeBindingShowsAnswerNotInitializedAndTheBannerKeepsItsSettings) {
    Make();
    EXPECT_TRUE(ads->IsConfigValid());
    EXPECT_EQ(ads->InterstitialAd()->Show().Result(), AdResult::NotInitialized);
    EXPECT_EQ(analytics->events, std::vector<std::string>{"ovra_ad format=interstitial result=not_initialized"});
    // Set while no banner exists: the value has to be held and applied when the ad is built, as
    // the check on banners[0]->visible shows.
    ads->BannerAd()->SetVisible(true);
    auto init = ads->Initialize();
    EXPECT_EQ(network->starts, 1);
    EXPECT_FALSE(init.IsDone());
    EXPECT_TRUE(network->banners.empty());  // nothing is built before every network has started
    network->start.TrySetResult();
    ASSERT_TRUE(init.IsDone());
    EXPECT_TRUE(init.Result());
    ASSERT_EQ(network->banners.size(), 1u);
    EXPECT_TRUE(network->banners[0]->visible);
    EXPECT_EQ(network->banners[0]->loadCalls, 1);
}

TEST_F(LibraryAdsFixture, GettersAnswerTheSameObjectsBeforeAndAfterInitialisation) {
    Make();
    auto interstitial = ads->InterstitialAd();
    auto banner = ads->BannerAd();
    EXPECT_NE(ads->BannerAd(), ads->RectangleAd());
    EXPECT_NE(ads->RewardedAd(), ads->RewardedInterstitialAd());
    StartNetworks();
    EXPECT_EQ(ads->InterstitialAd(), interstitial);
    EXPECT_EQ(ads->BannerAd(), banner);
    // Both tasks share one state, so a repeated Initialize answers with the existing run.
    EXPECT_EQ(ads->Initialize().StatePtr(), ads->Initialize().StatePtr());
}

TEST_F(LibraryAdsFixture, FormatWithoutAnEntryStaysUnbound) {
    Make();
    StartNetworks();
    EXPECT_EQ(ads->RewardedInterstitialAd()->Show().Result(), AdResult::NotInitialized);
    EXPECT_EQ(ads->AppOpenAd()->Show().Result(), AdResult::NotInitialized);
    h.Run(1.0);
    EXPECT_EQ(ads->RewardedInterstitialAd()->Show().Result(), AdResult::NotInitialized);
}

TEST_F(LibraryAdsFixture, AShowOfOneFormatBlocksTheOthersUntilShortlyAfterItEnds) {
    Make();
    StartNetworks();
    auto interstitial = network->FullScreen("interstitial");
    auto rewarded = network->FullScreen("rewarded");
    ASSERT_TRUE(interstitial && rewarded);
    EXPECT_TRUE(ads->InterstitialAd()->IsLoaded());
    auto show = ads->InterstitialAd()->Show();
    ASSERT_EQ(interstitial->showCalls, 1);
    // Refused while the interstitial is showing. The refusal is answered at once, so its event
    // comes before the interstitial's, although that show began first.
    EXPECT_EQ(ads->RewardedAd()->Show().Result(), AdResult::Capped);
    interstitial->ResolveShow(AdResult::Completed);
    EXPECT_EQ(show.Result(), AdResult::Completed);
    // The block outlasts the show for a moment: still capped right after the end, free 0.15 s
    // later.
    EXPECT_EQ(ads->RewardedAd()->Show().Result(), AdResult::Capped);
    h.Run(0.15);
    rewarded->showAnswer = AdResult::Canceled;
    EXPECT_EQ(ads->RewardedAd()->Show().Result(), AdResult::Canceled);
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"ovra_ad format=rewarded result=capped",
                                                           "ovra_ad format=interstitial result=completed",
                                                           "ovra_ad format=rewarded result=capped",
                                                           "ovra_ad format=rewarded result=canceled"}));
}

TEST_F(LibraryAdsFixture, TestDevicesAndTheSuiteReachTheNetworks) {
    Make();
    StartNetworks();
    ads->AddTestDevice("hash");
    ads->OpenTestSuite();
    EXPECT_EQ(network->hashes, std::vector<std::string>{"hash"});
    EXPECT_EQ(network->suites, 1);
    ads->Destroy();  // does nothing
    EXPECT_TRUE(ads->InterstitialAd()->IsLoaded());
}

// A text that cannot be read is logged, and the game runs on without ads.
TEST_F(LibraryAdsFixture, MalformedConfigurationIsLoggedAndLeavesEveryFormatUnbound) {
    Engine::LogCapture logs;
    Make(R"({"networks":[{"network":"unity_ads"}]})");  // "app_id" missing
    EXPECT_FALSE(ads->IsConfigValid());
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error, "running without ads"));
    auto init = ads->Initialize();
    ASSERT_TRUE(init.IsDone());
    // True means that initialisation ran to its end, not that ads exist; a caller has to ask
    // IsConfigValid to tell the difference.
    EXPECT_TRUE(init.Result());
    EXPECT_EQ(ads->RewardedAd()->Show().Result(), AdResult::NotInitialized);
    ads->BannerAd()->SetVisible(true);
    EXPECT_TRUE(ads->BannerAd()->IsVisible());
}

TEST_F(LibraryAdsFixture, AFormatThatFailsToBuildLeavesTheOthersBound) {
    Ovra::Platform::Reset();  // the banner's generic layer cannot read the view: it fails to build
    Engine::LogCapture logs;
    Make();
    StartNetworks();
    ASSERT_TRUE(ads->Initialize().IsDone());
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error, "building format"));
    EXPECT_TRUE(ads->InterstitialAd()->IsLoaded());
}

TEST(LibraryAdsService, OneArgumentConstructorSendsAdEventsToTheLogOnly) {
    ClockHost h;
    DefaultAdsManager ads("{}");
    EXPECT_TRUE(ads.IsConfigValid());
    // With no network to wait for, the task is complete without any clock step.
    EXPECT_TRUE(ads.Initialize().Result());
    EXPECT_EQ(ads.RewardedAd()->Show().Result(), AdResult::NotInitialized);
}
