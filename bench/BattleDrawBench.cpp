// One drawn frame of a running battle at 1920 x 1080 through SDL's software renderer into the
// headless back end's surface (no PNG written), at 10, 50 and 100 living units a side: the whole
// field (statue to statue) under the battle screen's HUD; the battle screen with its own camera
// on the melee; and the whole field alone, as the battle tool draws it. The battle moves on
// between frames, outside the timing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <memory>

#include "Engine/Audio/SilentAudio.h"
#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Storage.h"
#include "Engine/UI/UiDriver.h"
#include "Engine/Video/Video.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/View/BattleViewPainter.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Services/GamePlatform.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/ServiceUtils.h"
#include "Game/UI/BattleCamera.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/SceneSwitch.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "bench/BenchArmies.h"

namespace {

using namespace Tolvar;

constexpr int Width = 1920, Height = 1080;
constexpr int Level = 10;

// The game started as the splash starts it, then a battle of the campaign as the map opens one.
struct BattleScreen {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::shared_ptr<Engine::MemoryStore> store = std::make_shared<Engine::MemoryStore>();
    std::unique_ptr<Engine::Host> host;
    std::unique_ptr<Engine::UiDriver> ui;
    std::unique_ptr<GamePlatform> platform;
    std::unique_ptr<Engine::IVideo> video;
    LevelView* view = nullptr;
    int perSide = 0;
    int idleHook = 0;
    bool ready = false;

    explicit BattleScreen(int units) : perSide(units) {
        Engine::Log::SetStderr(false);
        auto audio = std::make_shared<Engine::SilentAudio>(Engine::Resources(Engine::Resources::DefaultRoot()));
        audio->SetAcceptMissingFiles(true);
        host = std::make_unique<Engine::Host>(Engine::HostOptions{.clock = clock, .storage = store, .audio = audio});
        video = Engine::CreateHeadlessVideo(host->GetResources(), {.width = Width, .height = Height});
        RegisterGameUi(host->GetWorld());
        ui = std::make_unique<Engine::UiDriver>(*host, clock.get());
        GamePlatformOptions options;
        options.storage = store;
        options.dataDirectory = std::filesystem::path{};
        platform = std::make_unique<GamePlatform>(*host, options);
        idleHook = host->AddFrameHook([p = platform.get()] { p->Side().WaitIdle(5.0); });
        Ovra::Utils::NoAwait([this] { return ServiceUtils::StartUp(*platform); });
        if (!video || !ui->RunUntil([this] { return platform->IsStartedUp(); }, 20.0)) return;

        auto levels = Ovra::ServiceLocator::Resolve<ILevelManager>();
        levels->SetCurrentCampaignLevel(Level);
        levels->SetMode(PlayMode::Campaign);
        Ovra::Utils::NoAwait([] { return SceneSwitch::ToLevel(Level, 0.3f); });
        if (!ui->RunUntil([this] { return Scene() && !SceneSwitch::IsSwitching(); }, 5.0)) return;
        ui->RunFor(0.3);
        (void)ui->Press("UnlockCharacterDialog/Panel/Ok");
        ui->RunFor(0.3);
        view = Scene()->levelView.Get();
        if (!view) return;
        // The commanders stay out of it: the armies are set up here.
        view->LeftSide()->StrategyManager()->SetIsAuto(false);
        view->RightSide()->StrategyManager()->SetIsAuto(false);
        for (int i = 0; i < 30; ++i) Step();
        // Orders given again reach the units spawned, whatever the screen ordered before.
        for (DefaultFactionManager* side : {view->LeftSide(), view->RightSide()}) {
            side->SetMode(AttackMode::DEFENSE);
            side->SetMode(AttackMode::ATTACK);
        }
        // Let the armies meet so that the drawn frames have fights, arrows and labels in them.
        for (int i = 0; i < 600; ++i) Step();
        // The camera on the melee, where a player looks, rather than on the home statue.
        if (auto* camera = host->GetWorld().FindComponent<BattleCamera>()) {
            float sum = 0.0f;
            int n = 0;
            for (Soldier* s : view->EntityManager().FindEntities<Soldier>())
                if (s->SoldierType() != SoldierType::Statue && s->CurState() != SoldierState::DIE)
                    sum += s->GetObject().WorldPosition().x, ++n;
            camera->focus = {};
            Engine::Object& object = camera->GetObject();
            object.SetLocalPosition({n ? sum / static_cast<float>(n) : 0.0f, object.LocalPosition().y});
            Step();
        }
        ready = true;
    }

    ~BattleScreen() {
        if (host && idleHook) host->RemoveFrameHook(idleHook);
        ui.reset();
        platform.reset();
        host.reset();
        video.reset();
        Ovra::ServiceLocator::Reset();
    }

    LevelScene* Scene() {
        if (host->GetWorld().SceneName() != "LevelScene") return nullptr;
        return host->GetWorld().FindComponent<LevelScene>();
    }

    void TopUp() { TolvarBench::TopUpArmies(*view, perSide, TolvarBench::SwordsAndBows); }

    // One host frame without a picture, then the armies topped up again.
    void Step() {
        ui->Frames(1);
        TopUp();
    }
};

// With TOLVAR_SCREENSHOTS naming a folder, the first frame drawn is written there, to compare
// pictures before and after a change of the drawing.
void MaybeWrite(Engine::IVideo& video, const char* name, int units) {
    const char* dir = std::getenv("TOLVAR_SCREENSHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    video.SaveScreenshot(std::filesystem::path(dir) / (std::string(name) + "-" + std::to_string(units) + ".png"));
}

// What the last frame sent to SDL, beside the size of the battle.
void Count(benchmark::State& state, const Engine::IVideo::DrawStats& stats) {
    state.counters["units_per_side"] = static_cast<double>(state.range(0));
    state.counters["geometry_calls"] = stats.geometryCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["rect_calls"] = stats.rectCalls;
    state.counters["rects"] = stats.rects;
}

enum class Framing {
    WholeFieldWithHud,  // the whole field, statue to statue, under the battle screen's HUD
    PlayerView,         // the battle screen as it stands: its own camera on the melee, the HUD
    WholeField,         // the whole field alone, as the battle tool's screenshots draw it
};

void DrawFrames(benchmark::State& state, Framing framing, const char* name) {
    BattleScreen screen(static_cast<int>(state.range(0)));
    if (!screen.ready) {
        state.SkipWithError("the battle screen did not start");
        return;
    }
    Engine::World& world = screen.host->GetWorld();
    BattleCamera* camera = world.FindComponent<BattleCamera>();
    // The screen's camera steps aside when the field is framed whole.
    if (camera && framing != Framing::PlayerView) camera->SetEnabled(false);
    BattleViewPainter painter(*screen.view);
    float time = 0.0f;
    auto draw = [&] {
        screen.video->BeginFrame();
        if (framing != Framing::PlayerView) painter.Draw(*screen.video, time);
        if (framing != Framing::WholeField) world.Render(*screen.video);
    };
    // The first frame decodes every picture and opens every font: once a battle, not a frame.
    draw();
    screen.video->Present();
    Engine::IVideo::DrawStats stats;
    bool written = false;
    for (auto _ : state) {
        draw();
        state.PauseTiming();
        if (!written) MaybeWrite(*screen.video, name, screen.perSide), written = true;
        state.ResumeTiming();
        screen.video->Present();
        state.PauseTiming();
        stats = screen.video->FrameStats();
        screen.Step();
        time += 1.0f / 60.0f;
        state.ResumeTiming();
    }
    Count(state, stats);
}

void BM_BattleDraw(benchmark::State& state) { DrawFrames(state, Framing::WholeFieldWithHud, "battle"); }
void BM_BattleDrawPlayerView(benchmark::State& state) { DrawFrames(state, Framing::PlayerView, "player-view"); }
void BM_BattlefieldDraw(benchmark::State& state) { DrawFrames(state, Framing::WholeField, "battlefield"); }

}  // namespace

BENCHMARK(BM_BattleDraw)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleDrawPlayerView)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattlefieldDraw)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
