// The game's advertising as the application composes it: the shipped configuration over the
// native side stand-in and its simulated networks, the overlay that draws their screen and
// takes the player's taps, and the title screen's key, on a headless host with a hand-stepped
// clock.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "App/AdOverlay.h"
#include "App/AdsSetup.h"
#include "App/TitleScene.h"
#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Video/Video.h"
#include "Native/Ads/SimulatedAdNetworks.h"
#include "Native/Platform/NativeSide.h"

using namespace Tolvar;
using Engine::Vec2;
using ShowResult = IAdsManager::ShowResult;

namespace {

constexpr int OutputWidth = 960;
constexpr int OutputHeight = 540;
constexpr double FrameTime = 1.0 / 30.0;
const Engine::Color Slate = Engine::Color::Hex("#2b2f3a");
const Engine::Color NeutralBlue = Engine::Color::Hex("#3f7fd1");
const Engine::Color LightText = Engine::Color::Hex("#f4f1ea");

// The application's composition: host, off-screen video, advertising, overlay, title scene.
struct AppRun {
    explicit AppRun(AppAdsOptions options = {}, std::filesystem::path assetsRoot = {}) {
        host = std::make_unique<Engine::Host>(Engine::HostOptions{.clock = clock, .assetsRoot = assetsRoot});
        video = Engine::CreateHeadlessVideo(host->GetResources(), {.width = OutputWidth, .height = OutputHeight});
        host->SetVideo(video);
        options.view = {OutputWidth, OutputHeight};
        ads = std::make_unique<AppAds>(*host, std::move(options));
        overlay = &AddAdOverlay(host->GetWorld(), *ads);
        RegisterTitleScene(host->GetWorld(), ads->Ads());
        host->GetWorld().LoadScene(TitleSceneName);
        Step();
        title = host->GetWorld().FindComponent<TitleScreen>();
    }
    ~AppRun() {
        ads.reset();
        host.reset();
    }

    // One frame after the native thread has handed over what it was given.
    void Step(double seconds = FrameTime) {
        if (ads && ads->Side()) {
            EXPECT_TRUE(ads->Side()->WaitIdle(5.0));
        }
        clock->Advance(seconds);
        host->Frame();
    }
    // Frames until `done` holds, for at most `seconds` of game time; answers whether it held.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
        for (double t = 0; t < seconds; t += FrameTime) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += FrameTime) Step();
    }

    std::shared_ptr<Native::Ads::SimulatedAdNetworks> Networks() const { return ads->Networks().lock(); }
    std::optional<Native::Ads::FullScreenView> Shown() const {
        auto networks = Networks();
        return networks ? networks->Screen().fullScreen : std::nullopt;
    }
    // Started, and the first rewarded ad of the configuration loaded.
    void WaitUntilReady() {
        ASSERT_TRUE(StepUntil([&] { return ads->Initialization().IsDone(); }));
        ASSERT_TRUE(ads->Initialization().Result());
        ASSERT_TRUE(StepUntil([&] { return Networks()->IsLoaded("AdMob", "rewarded", "tolvar-test-rewarded-1"); }));
    }
    void Tap(Vec2 point) {
        host->GetInput().PushPointer({Engine::PointerEvent::Type::Down, 0, point});
        host->GetInput().PushPointer({Engine::PointerEvent::Type::Up, 0, point});
        Step();
    }
    void Press(std::int32_t key) {
        host->GetInput().PushKey({key, true, false});
        host->GetInput().PushKey({key, false, false});
        Step();
    }
    // The output pixel under a point given in reference pixels.
    Engine::Color PixelAt(Vec2 reference) const {
        auto pixel = video->ReadPixel(static_cast<int>(reference.x * OutputWidth / Engine::ICanvas::ReferenceWidth),
                                      static_cast<int>(reference.y * OutputHeight / Engine::ICanvas::ReferenceHeight));
        EXPECT_TRUE(pixel.has_value());
        return pixel.value_or(Engine::Color{});
    }

    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::unique_ptr<Engine::Host> host;
    std::shared_ptr<Engine::IVideo> video;
    std::unique_ptr<AppAds> ads;
    AdOverlay* overlay = nullptr;
    TitleScreen* title = nullptr;
};

bool Near(Engine::Color a, Engine::Color b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Text(Engine::Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A folder with no assets in it, removed again at the end.
struct EmptyAssets {
    EmptyAssets() {
        path = std::filesystem::temp_directory_path() / ("tolvar_no_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~EmptyAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

}  // namespace

// The player presses the key on the title, the ad covers the game, its close button works
// only after the wait, and closing it then earns the reward.
TEST(AppAds, ARewardedTestAdIsWatchedToItsEndFromTheTitle) {
    AppRun run;
    ASSERT_NE(run.title, nullptr);
    ASSERT_TRUE(run.ads->IsStackRunning());
    run.WaitUntilReady();

    run.Press(TitleScreen::WatchAdKey);
    EXPECT_TRUE(run.title->IsWatching());
    ASSERT_TRUE(run.StepUntil([&] { return run.overlay->IsShowingFullScreen(); }, 2.0));
    auto shown = run.Shown();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, "Test advertisement");
    EXPECT_EQ(shown->closeLabel, "Close");
    EXPECT_FALSE(shown->closeEnabled);
    EXPECT_GT(shown->closeEnabledIn, 0.0);

    // The close button does nothing yet; Escape is not for the game while the ad is up.
    Vec2 close = AdOverlay::CloseButtonRect().Center();
    run.Tap(close);
    EXPECT_TRUE(run.overlay->IsShowingFullScreen());
    EXPECT_TRUE(run.title->IsWatching());

    run.Run(shown->closeEnabledIn + 0.5);
    ASSERT_TRUE(run.Shown().has_value());
    EXPECT_TRUE(run.Shown()->closeEnabled);
    EXPECT_TRUE(run.title->IsWatching());

    run.Tap(close);
    ASSERT_TRUE(run.StepUntil([&] { return !run.title->IsWatching(); }, 2.0));
    EXPECT_FALSE(run.overlay->IsShowingFullScreen());
    EXPECT_EQ(run.title->Message(), TitleScreen::RewardEarned);
    // The answer stays a few seconds, then the title is plain again.
    run.Run(TitleScreen::MessageSeconds + 0.5);
    EXPECT_EQ(run.title->Message(), "");
}

// Taps on the panel before the close button works are clicks on the ad, not its end; the
// service answers success once the ad is closed after the wait.
TEST(AppAds, TapsBeforeTheCloseButtonWorksDoNotEndTheShow) {
    AppRun run;
    run.WaitUntilReady();
    auto show = run.ads->Ads()->ShowRewardedAd();
    ASSERT_TRUE(run.StepUntil([&] { return run.overlay->IsShowingFullScreen(); }, 2.0));

    const Vec2 taps[] = {{100.0f, 100.0f}, {960.0f, 380.0f}, {1800.0f, 1000.0f}, AdOverlay::CloseButtonRect().Center()};
    for (Vec2 tap : taps) {
        EXPECT_TRUE(run.overlay->HandleClick(tap)) << tap.x << "," << tap.y;
        run.Step();
        EXPECT_TRUE(run.overlay->IsShowingFullScreen()) << tap.x << "," << tap.y;
        EXPECT_FALSE(show.IsDone()) << tap.x << "," << tap.y;
    }

    run.Run(run.Shown()->closeEnabledIn + 0.5);
    EXPECT_TRUE(run.overlay->HandleClick(AdOverlay::CloseButtonRect().Center()));
    ASSERT_TRUE(run.StepUntil([&] { return show.IsDone(); }, 2.0));
    EXPECT_EQ(show.Result(), (ShowResult{true, std::nullopt}));
    EXPECT_FALSE(run.overlay->IsShowingFullScreen());
}

// A configuration that is missing or cannot be read leaves the game running without ads: every
// show answers a failure with its message, and nothing covers the title.
TEST(AppAds, AConfigurationThatCannotBeReadLeavesTheGameRunningWithoutAds) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        bool withoutAssets;
    };
    const Case cases[] = {
        {"not json", std::string("{not json"), false},
        {"empty", std::string(""), false},
        {"network without its app id", std::string(R"({"networks":[{"network":"unity_ads"}]})"), false},
        {"missing resource", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyAssets empty;
        Engine::LogCapture logs;
        AppRun run({.configText = c.text}, c.withoutAssets ? empty.path : std::filesystem::path());
        ASSERT_NE(run.title, nullptr);
        ASSERT_TRUE(run.StepUntil([&] { return run.ads->Initialization().IsDone(); }));
        EXPECT_TRUE(run.ads->Initialization().Result());
        EXPECT_GT(logs.Count(Engine::LogLevel::Error), 0u);

        auto show = run.ads->Ads()->ShowRewardedAd();
        ASSERT_TRUE(run.StepUntil([&] { return show.IsDone(); }, 2.0));
        EXPECT_EQ(show.Result(), (ShowResult{false, std::string("Failed to watch ad")}));

        run.Press(TitleScreen::WatchAdKey);
        ASSERT_TRUE(run.StepUntil([&] { return !run.title->IsWatching(); }, 2.0));
        EXPECT_EQ(run.title->Message(), "Failed to watch ad");
        run.Run(1.0);
        EXPECT_FALSE(run.overlay->IsShowingFullScreen());
        EXPECT_TRUE(run.Networks()->Screen().banners.empty());
    }
}

// The title shows the banner as a strip at the top centre, and a tap on it is the banner's.
TEST(AppAds, TheTitlesBannerIsAStripAtTheTopCentreThatTakesTaps) {
    AppRun run;
    run.WaitUntilReady();
    ASSERT_TRUE(run.StepUntil([&] { return !run.Networks()->Screen().banners.empty(); }));
    auto banners = run.Networks()->Screen().banners;
    ASSERT_EQ(banners.size(), 1u);
    Engine::Rect strip = run.overlay->BannerRect(banners[0]);
    EXPECT_NEAR(strip.x + strip.w / 2, Engine::ICanvas::ReferenceWidth / 2, 2.0f);
    EXPECT_NEAR(strip.y, 0.0f, 2.0f);
    EXPECT_GT(strip.w, strip.h);
    EXPECT_GT(strip.h, 20.0f);

    EXPECT_TRUE(run.overlay->HandleClick(strip.Center()));
    EXPECT_FALSE(run.overlay->HandleClick({strip.x + strip.w / 2, strip.y + strip.h + 10.0f}));
    run.Step();
    EXPECT_TRUE(Near(run.PixelAt({strip.x + 20.0f, strip.Center().y}), LightText))
        << Text(run.PixelAt({strip.x + 20.0f, strip.Center().y}));
}

// Drawn into the off-screen canvas: the panel hides the game, the close button is greyed while
// it waits and in full colour once it works, and the frame can be written as a picture.
TEST(AppAds, TheOverlayDrawsHeadless) {
    AppRun run;
    run.WaitUntilReady();
    auto show = run.ads->Ads()->ShowRewardedAd();
    ASSERT_TRUE(run.StepUntil([&] { return run.overlay->IsShowingFullScreen(); }, 2.0));
    Engine::LogCapture logs;
    run.Step();
    Engine::Rect button = AdOverlay::CloseButtonRect();
    Vec2 buttonEdge{button.x + 15.0f, button.y + button.h / 2};
    Vec2 panel{200.0f, 900.0f};
    Vec2 bannerPlace{Engine::ICanvas::ReferenceWidth / 2, 10.0f};  // the banner is under the panel
    EXPECT_TRUE(Near(run.PixelAt(panel), Slate)) << Text(run.PixelAt(panel));
    EXPECT_TRUE(Near(run.PixelAt(bannerPlace), Slate)) << Text(run.PixelAt(bannerPlace));
    Engine::Color greyed = run.PixelAt(buttonEdge);
    EXPECT_FALSE(Near(greyed, Slate)) << Text(greyed);
    EXPECT_FALSE(Near(greyed, NeutralBlue)) << Text(greyed);

    auto shot = std::filesystem::temp_directory_path() / ("tolvar_ad_overlay_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(run.video->SaveScreenshot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
    std::filesystem::remove(shot);

    run.Run(run.Shown()->closeEnabledIn + 0.5);
    EXPECT_TRUE(Near(run.PixelAt(buttonEdge), NeutralBlue)) << Text(run.PixelAt(buttonEdge));
    EXPECT_EQ(logs.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(logs.Count(Engine::LogLevel::Warning), 0u);
}

// The game may stop at any point of the advertising's life: starting, a show asked for, an ad
// on screen. The stack goes down without a crash, a pending show gets its answer (an ad on
// screen as cancelled), and frames that still run afterwards find nothing broken.
TEST(AppAds, StoppingAtAnyPointTakesTheStackDownCleanly) {
    struct Case {
        const char* name;
        double runFor;   // game seconds before the show is asked for; negative: no show
        double thenFor;  // game seconds after it
        bool onScreen;
    };
    const Case cases[] = {
        {"while starting", -1.0, 0.0, false},
        {"show asked for while starting", 0.0, 0.1, false},
        {"show asked for, not on screen yet", 3.0, 0.0, false},
        {"ad on screen", 3.0, 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppRun run;
        Engine::Task<ShowResult> show;
        if (c.runFor >= 0.0) {
            run.Run(c.runFor);
            show = run.ads->Ads()->ShowRewardedAd();
            run.Run(c.thenFor);
        }
        EXPECT_EQ(run.overlay->IsShowingFullScreen(), c.onScreen);
        run.ads.reset();
        if (show.IsValid()) {
            // Whatever it was waiting for, the show has its answer: a failure.
            ASSERT_TRUE(show.IsDone());
            EXPECT_FALSE(show.Result().first);
            if (c.onScreen) {
                EXPECT_EQ(show.Result(), (ShowResult{false, std::string("Canceled")}));
            }
        }
        EXPECT_FALSE(run.overlay->IsShowingFullScreen());
        EXPECT_FALSE(run.overlay->HandleClick(AdOverlay::CloseButtonRect().Center()));
        run.Press(TitleScreen::WatchAdKey);
        run.Run(3.0);
        EXPECT_EQ(run.title->Message(), "");
    }
}
