#pragma once
// The game's interface over the real start-up: a host with a hand-stepped clock and a headless
// 1920 x 1080 picture, the game's scenes and dialogs, and all fifteen services composed by the
// start-up over the simulated native side (ad networks that fill and reward, the test store,
// a connection that can be switched off). Screens are driven through `ui`, as a person would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "Engine/Audio/SilentAudio.h"
#include "Engine/Host.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UiCanvas.h"
#include "Engine/UI/UiDriver.h"
#include "Engine/Video/Video.h"
#include "Game/Services/GamePlatform.h"
#include "Game/Services/ServiceUtils.h"
#include "Game/UI/GameUi.h"
#include "Native/Ads/SimulatedAdNetworks.h"
#include "Native/Firebase/App.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/AdsManager.h"

namespace TolvarTest {

struct UiFixtureOptions {
    std::shared_ptr<Engine::IKeyValueStore> storage;
    Tolvar::GamePlatformOptions platform;
};

class UiFixture : public ::testing::Test {
protected:
    explicit UiFixture(UiFixtureOptions options = {}) { StartGame(std::move(options)); }
    ~UiFixture() override { StopGame(); }

    // A fresh game over `storage` (the same store again is a restart).
    void StartGame(UiFixtureOptions options) {
        storage = options.storage ? options.storage : std::make_shared<Engine::MemoryStore>();
        clock = std::make_shared<Engine::ManualClock>();
        // The clips are not needed to hear nothing, only to count what was played.
        auto audio = std::make_shared<Engine::SilentAudio>(Engine::Resources(Engine::Resources::DefaultRoot()));
        audio->SetAcceptMissingFiles(true);
        sound = audio.get();
        host = std::make_unique<Engine::Host>(
            Engine::HostOptions{.clock = clock, .storage = storage, .audio = audio});
        // Drawn only for screenshots: frames without a picture are many times faster.
        video = Engine::CreateHeadlessVideo(host->GetResources(), {.width = 1920, .height = 1080});
        Tolvar::RegisterGameUi(host->GetWorld());
        ui = std::make_unique<Engine::UiDriver>(*host, clock.get());
        Tolvar::GamePlatformOptions platformOptions = options.platform;
        platformOptions.storage = storage;
        platformOptions.dataDirectory = std::filesystem::path{};
        platform = std::make_unique<Tolvar::GamePlatform>(*host, platformOptions);
        // Each frame sees everything the native side's thread has answered by then, however
        // busy the machine: the hand-stepped clock alone does not wait for that thread.
        idleHook = host->AddFrameHook([p = platform.get()] { p->Side().WaitIdle(5.0); });
        Ovra::Utils::NoAwait([this] { return Tolvar::ServiceUtils::StartUp(*platform); });
        ASSERT_TRUE(ui->RunUntil([this] { return platform->IsStartedUp(); }, 20.0)) << "the start-up did not end";
    }

    void StopGame() {
        if (host && idleHook) host->RemoveFrameHook(idleHook);
        idleHook = 0;
        ui.reset();
        platform.reset();
        host.reset();
        video.reset();
        Ovra::ServiceLocator::Reset();
    }

    void Restart() {
        auto kept = storage;
        StopGame();
        StartGame({.storage = kept});
    }

    // Loads a scene and runs until it stands (its dialogs and timers started).
    void Load(const std::string& scene) {
        host->GetWorld().LoadScene(scene);
        ASSERT_TRUE(ui->RunUntil([&] { return host->GetWorld().SceneName() == scene; }, 2.0)) << scene;
        ui->Frames(2);
    }

    // The current scene's canvas (dialogs are shown over it).
    Engine::Object& Canvas() {
        for (auto* canvas : host->GetWorld().FindComponents<Engine::UiCanvas>())
            if (!canvas->GetObject().IsKeptAcrossLoads()) return canvas->GetObject();
        throw std::logic_error("no canvas in the scene");
    }

    template <typename T>
    std::shared_ptr<T> Service() {
        return Ovra::ServiceLocator::Resolve<T>();
    }

    std::shared_ptr<Native::Ads::SimulatedAdNetworks> Networks() { return platform->Networks().lock(); }

    // Waits out a rewarded or interstitial test ad and closes it.
    bool WatchAd(double maxSeconds = 15.0) {
        auto networks = Networks();
        if (!networks) return false;
        if (!ui->RunUntil([&] { return networks->Screen().fullScreen.has_value(); }, maxSeconds)) return false;
        bool closed = ui->RunUntil([&] { return networks->CloseFullScreen(); }, maxSeconds);
        ui->Frames(3);
        return closed;
    }

    // How many analytics events of this name (and click name, for "track_click") were sent.
    int Events(const std::string& name, const std::string& button = {}) {
        int n = 0;
        for (const auto& e : platform->FirebaseApp()->GetAnalytics().RecentEvents()) {
            if (e.name != name) continue;
            if (button.empty()) {
                ++n;
                continue;
            }
            for (const auto& p : e.parameters)
                if (auto* text = std::get_if<std::string>(&p.value); p.name == "button" && text && *text == button) ++n;
        }
        return n;
    }

    int Sounds(const std::string& clipPath) {
        int n = 0;
        for (const auto& c : sound->Calls())
            if (c.kind == Engine::AudioCall::Kind::OneShot && c.path.find(clipPath) != std::string::npos) ++n;
        return n;
    }

    // Writes a screenshot when TOLVAR_SCREENSHOTS names a folder.
    void Shot(const std::string& name) {
        const char* dir = std::getenv("TOLVAR_SCREENSHOTS");
        if (!dir || !*dir) return;
        host->SetVideo(video);
        ui->Screenshot(std::string(dir) + "/" + name + ".png");
        host->SetVideo(nullptr);
    }

    std::shared_ptr<Engine::IKeyValueStore> storage;
    std::shared_ptr<Engine::ManualClock> clock;
    Engine::SilentAudio* sound = nullptr;
    std::unique_ptr<Engine::Host> host;
    std::shared_ptr<Engine::IVideo> video;
    std::unique_ptr<Engine::UiDriver> ui;
    std::unique_ptr<Tolvar::GamePlatform> platform;
    int idleHook = 0;
};

// --- Helpers for the settings, rate, feedback and offer dialogs' tests --------------------------

// Lines the log manager wrote that contain `fragment` (a handler's member name, a message).
inline int LogLines(const Tolvar::GamePlatform& platform, const std::string& fragment) {
    int n = 0;
    for (const auto& line : platform.FirebaseApp()->GetCrashlytics().RecentLines())
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

// How often the analytics screen `name` was announced.
inline int ScreenViews(const Tolvar::GamePlatform& platform, const std::string& name) {
    int n = 0;
    for (const auto& e : platform.FirebaseApp()->GetAnalytics().RecentEvents()) {
        if (e.name != Native::Firebase::Analytics::EventScreenView) continue;
        for (const auto& p : e.parameters)
            if (auto* text = std::get_if<std::string>(&p.value);
                p.name == Native::Firebase::Analytics::ParameterScreenName && text && *text == name)
                ++n;
    }
    return n;
}

// A bare canvas over the menu's picture, named "Screen": dialogs stand on it whatever the
// scenes do.
inline Engine::ObjectHandle MakeBackdrop(Engine::Host& host) {
    Engine::Object& canvas = host.GetWorld().CreateObject("Screen");
    canvas.AddComponent<Engine::UiCanvas>();
    Engine::Object& background = host.GetWorld().CreateObject("Background", &canvas);
    background.AddComponent<Engine::RectTransform>().Stretch();
    auto& picture = background.AddComponent<Engine::Image>();
    picture.sprite = "Sprites/UI/Backgrounds/menu";
    picture.raycastTarget = false;
    return canvas.Handle();
}

// Runs until the first rewarded advertisement has loaded (a moment after the start).
inline bool LetRewardedAdLoad(Engine::UiDriver& ui, const Tolvar::GamePlatform& platform) {
    return ui.RunUntil(
        [&] {
            const auto& game = platform.Services().adsManager;
            const auto& library = game ? game->Library() : nullptr;
            return library && library->RewardedAd() && library->RewardedAd()->IsLoaded();
        },
        15.0);
}

// Files a stand-in under interface I while it lives, then puts the real service back (neither
// is destroyed). What resolves I meanwhile keeps the stand-in.
template <typename I>
class SwappedService {
public:
    explicit SwappedService(std::shared_ptr<I> standIn)
        : _real(Ovra::ServiceLocator::Resolve<I>()), _standIn(std::move(standIn)) {
        Ovra::ServiceLocator::Withdraw(_real);
        Ovra::ServiceLocator::Provide(_standIn);
    }
    ~SwappedService() {
        Ovra::ServiceLocator::Withdraw(_standIn);
        Ovra::ServiceLocator::Provide(_real);
    }
    SwappedService(const SwappedService&) = delete;
    SwappedService& operator=(const SwappedService&) = delete;

private:
    std::shared_ptr<I> _real;
    std::shared_ptr<I> _standIn;
};

}  // namespace TolvarTest
