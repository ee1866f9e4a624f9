// The simulated advertisements as the application shows them: the game's services composed by
// the start-up over the native side stand-in and its networks, and the overlay that draws their
// screen and takes the player's taps, on a headless host with a hand-stepped clock.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "App/AdOverlay.h"
#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Video/Video.h"
#include "Game/Services/GamePlatform.h"
#include "Game/Services/ServiceUtils.h"
#include "Native/Ads/SimulatedAdNetworks.h"
#include "Native/Platform/NativeSide.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"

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

// The application's composition: host, off-screen video, the platform and the start-up's
// services, the overlay.
struct AppRun {
    AppRun() {
        host = std::make_unique<Engine::Host>(Engine::HostOptions{.clock = clock});
        video = Engine::CreateHeadlessVideo(host->GetResources(), {.width = OutputWidth, .height = OutputHeight});
        host->SetVideo(video);
        platform = std::make_unique<GamePlatform>(
            *host, GamePlatformOptions{.dataDirectory = std::filesystem::path{}, .view = {OutputWidth, OutputHeight}});
        overlay = &AddAdOverlay(host->GetWorld(), platform->Networks(), platform->ViewSize());
        Ovra::Utils::NoAwait([this] { return ServiceUtils::StartUp(*platform); });
        EXPECT_TRUE(StepUntil([&] { return platform->IsStartedUp(); }, 10.0));
        ads = Ovra::ServiceLocator::Resolve<IAdsManager>();
    }
    ~AppRun() {
        ads.reset();
        platform.reset();
        host.reset();
        Ovra::ServiceLocator::Reset();
    }

    // One frame after the native thread has handed over what it was given.
    void Step(double seconds = FrameTime) {
        if (platform) {
            EXPECT_TRUE(platform->Side().WaitIdle(5.0));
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

    std::shared_ptr<Native::Ads::SimulatedAdNetworks> Networks() const { return platform->Networks().lock(); }
    std::optional<Native::Ads::FullScreenView> Shown() const {
        auto networks = Networks();
        return networks ? networks->Screen().fullScreen : std::nullopt;
    }
    // Started, and the first rewarded ad of the configuration loaded.
    void WaitUntilReady() {
        ASSERT_TRUE(platform->IsStartedUp());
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
    std::unique_ptr<GamePlatform> platform;
    std::shared_ptr<IAdsManager> ads;
    AdOverlay* overlay = nullptr;
};

bool Near(Engine::Color a, Engine::Color b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Text(Engine::Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace

// Taps on the panel before the close button works are clicks on the ad, not its end; the
// service answers success once the ad is closed after the wait.
TEST(AdOverlay, TapsBeforeTheCloseButtonWorksDoNotEndTheShow) {
    AppRun run;
    run.WaitUntilReady();
    auto show = run.ads->ShowRewardedAd();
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

// A banner at the top is a strip at the top centre, and a tap on it is the banner's.
TEST(AdOverlay, ABannerAtTheTopIsAStripAtTheTopCentreThatTakesTaps) {
    AppRun run;
    run.WaitUntilReady();
    run.ads->SetBannerPosition(IAdsManager::Position::CenterTop);
    run.ads->SetBannerAdVisible(true);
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
TEST(AdOverlay, TheOverlayDrawsHeadless) {
    AppRun run;
    run.WaitUntilReady();
    auto show = run.ads->ShowRewardedAd();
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
TEST(AdOverlay, StoppingAtAnyPointTakesTheStackDownCleanly) {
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
            show = run.ads->ShowRewardedAd();
            run.Run(c.thenFor);
        }
        EXPECT_EQ(run.overlay->IsShowingFullScreen(), c.onScreen);
        run.ads.reset();
        run.platform.reset();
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
        run.Run(3.0);
    }
}
