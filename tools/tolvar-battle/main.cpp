// Runs one whole battle headless and prints one JSON line about it:
//
//   tolvar-battle --level 3 --seed 7 [--mode campaign|boss|zombie] [--both-automatic]
//                 [--max-seconds 900] [--attack-after SECONDS] [--boosters SECONDS]
//                 [--screenshots DIR --every 10]
//
// --boosters makes the left side use one booster every SECONDS of battle time, every kind in
// turn; the line then counts the uses that were accepted and refused.
// The battle runs on in-memory storage, battle time advancing by fixed frames of 1/60 s, until
// it is completed (its end wait included) or the time limit is reached. The same arguments give
// the same line, apart from "wall_ms".

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Storage.h"
#include "Engine/Video/Video.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/World/BattleView.h"
#include "Game/Battle/World/BattleViewPainter.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Services/LevelManager.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Services/RemoteConfigManager.h"

namespace {

using namespace Tolvar;

// The level as loaded, except that the player's side may train what the opponent trains
// (its caps and weights), so that a commander on the left has something to buy.
class BothAutomaticLevel final : public ILevelConfig {
public:
    explicit BothAutomaticLevel(std::shared_ptr<ILevelConfig> level) : _level(std::move(level)) {
        const UnitMap& own = _level->Units(Faction::Ally);
        const UnitMap& foe = _level->Units(Faction::Foe);
        for (const auto& [type, data] : own) _ally.Add(type, data);
        for (const auto& [type, data] : foe) {
            if (!IsTrainable(type)) continue;
            UnitData& mine = _ally.Add(type);
            mine.MaxUnits = data.MaxUnits;
            mine.SpawnWeight = data.SpawnWeight;
        }
    }

    int BasicGold() const override { return _level->BasicGold(); }
    int TowerSkill() const override { return _level->TowerSkill(); }
    GameMode Mode() const override { return _level->Mode(); }
    const std::string& Bg1() const override { return _level->Bg1(); }
    const std::string& Bg2() const override { return _level->Bg2(); }
    const std::string& Bg3() const override { return _level->Bg3(); }
    const std::string& Bg4() const override { return _level->Bg4(); }
    bool HasSun() const override { return _level->HasSun(); }
    const std::string& Sun() const override { return _level->Sun(); }
    Engine::Vec2 SunRiseFrom() const override { return _level->SunRiseFrom(); }
    Engine::Vec2 SunRiseTo() const override { return _level->SunRiseTo(); }
    bool HasSnow() const override { return _level->HasSnow(); }
    bool HasDesert() const override { return _level->HasDesert(); }
    bool HasUnlockCharacter() const override { return _level->HasUnlockCharacter(); }
    SoldierType UnlockCharacter() const override { return _level->UnlockCharacter(); }
    SoldierType StatueType() const override { return _level->StatueType(); }
    Tolvar::StatueSkin StatueSkin() const override { return _level->StatueSkin(); }
    bool HasTutorial() const override { return _level->HasTutorial(); }
    Tolvar::BossType BossType() const override { return _level->BossType(); }
    int BossHealth() const override { return _level->BossHealth(); }
    int BossDamage() const override { return _level->BossDamage(); }
    bool HasBoss() const override { return _level->HasBoss(); }
    int InitMiner() const override { return _level->InitMiner(); }
    float DelayAttackDefenseMode() const override { return _level->DelayAttackDefenseMode(); }
    float TimeAttackDefenseMode() const override { return _level->TimeAttackDefenseMode(); }
    float DelaySpawnDefenseMode() const override { return _level->DelaySpawnDefenseMode(); }
    bool ZombieMode() const override { return _level->ZombieMode(); }
    const UnitMap& Units(Faction faction) const override {
        return faction == Faction::Ally ? _ally : _level->Units(faction);
    }
    const std::vector<SoldierType>& UnlockedCharacters() const override { return _level->UnlockedCharacters(); }

private:
    std::shared_ptr<ILevelConfig> _level;
    UnitMap _ally;
};

// Counts the fixed steps: the entity manager runs every activity once per step.
class StepCounter final : public IActivity {
public:
    void ProcessUpdate(float) override { ++steps; }
    long long steps = 0;
};

nlohmann::ordered_json Trained(const DefaultFactionManager* side) {
    nlohmann::ordered_json kinds = nlohmann::ordered_json::object();
    if (!side) return kinds;
    for (SoldierType type : DefaultBuySoldierManager::TrainableKinds)
        if (int n = side->TrainedCount(type)) kinds[std::string(*EnumText(type))] = n;
    return kinds;
}

// Every kind the side brought into the battle (trained, initial, booster, reinforcement, boss).
nlohmann::ordered_json Spawned(const DefaultFactionManager* side) {
    nlohmann::ordered_json kinds = nlohmann::ordered_json::object();
    if (!side) return kinds;
    for (const auto& entry : OvraEnumNames(SoldierType{}))
        if (int n = side->SpawnedCount(entry.value)) kinds[std::string(entry.name)] = n;
    return kinds;
}

double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Runs one battle headless and prints one JSON line about it"};
    int level = 1;
    std::string mode = "campaign";
    std::uint32_t seed = 1;
    bool bothAutomatic = false;
    double maxSeconds = 900.0;
    std::string screenshots;
    double every = 10.0;
    bool verbose = false;
    double attackAfter = -1.0;
    double boostersEvery = -1.0;
    app.add_option("--level", level, "Level number")->check(CLI::PositiveNumber);
    app.add_option("--mode", mode, "Play mode")->check(CLI::IsMember({"campaign", "boss", "zombie"}));
    app.add_option("--seed", seed, "Seed of the battle's random source");
    app.add_flag("--both-automatic", bothAutomatic, "Let the automatic commander run the left side too");
    app.add_option("--max-seconds", maxSeconds, "Battle-time limit in seconds")->check(CLI::PositiveNumber);
    app.add_option("--screenshots", screenshots, "Folder for PNGs of the drawn battle");
    app.add_option("--every", every, "Battle seconds between screenshots")->check(CLI::PositiveNumber);
    app.add_option("--attack-after", attackAfter, "Battle seconds after which the left side is ordered to attack");
    app.add_option("--boosters", boostersEvery, "Battle seconds between two boosters used by the left side")
        ->check(CLI::PositiveNumber);
    app.add_flag("--verbose", verbose, "Write the log to stderr");
    CLI11_PARSE(app, argc, argv);

    const auto wallStart = std::chrono::steady_clock::now();
    const std::optional<double> attackAfterGiven = attackAfter >= 0.0 ? std::optional<double>(attackAfter) : std::nullopt;
    Engine::Log::SetStderr(verbose);

    constexpr double frame = 1.0 / 60.0;
    auto clock = std::make_shared<Engine::ManualClock>();
    auto store = std::make_shared<Engine::MemoryStore>();
    Engine::Host host(Engine::HostOptions{.clock = clock, .storage = store, .seed = seed});

    auto dataManager = std::make_shared<Ovra::DefaultDataManager>(store);
    auto levelManager = std::make_shared<DefaultLevelManager>(dataManager);
    levelManager->Initialize();
    const PlayMode playMode = mode == "boss" ? PlayMode::Boss : mode == "zombie" ? PlayMode::Zombie : PlayMode::Campaign;
    levelManager->SetMode(playMode);
    // The saved progress the battle reads (skins, reinforcements) is that of a player at this level.
    levelManager->SetCurrentCampaignLevel(level);
    if (playMode == PlayMode::Boss) levelManager->SetCurrentBossLevel(level);
    if (playMode == PlayMode::Zombie) levelManager->SetCurrentZombieLevel(level);

    LevelViewSetup setup;
    setup.seed = seed;
    setup.dataManager = dataManager;
    setup.levelManager = levelManager;
    setup.remoteConfigManager = std::make_shared<Ovra::NullRemoteConfigManager>(Ovra::RemoteDefaults{});
    if (bothAutomatic)
        setup.adaptLevel = [](std::shared_ptr<ILevelConfig> config) -> std::shared_ptr<ILevelConfig> {
            return std::make_shared<BothAutomaticLevel>(std::move(config));
        };

    Engine::Object& root = host.GetWorld().CreateObject("LevelView");
    LevelView& view = root.AddComponent<LevelView>(setup);
    StepCounter counter;
    view.EntityManager().AddActivity(counter);

    std::optional<Faction> winner;
    std::optional<CompleteReason> reason;
    Ovra::ObserverHandle handle;
    handle.Bind(*view.EntityManager().StateManager())
        .AddObserver(StateObserver{.Completed = [&](Faction w, CompleteReason r) {
            winner = w;
            reason = r;
        }});
    if (bothAutomatic) view.LeftSide()->StrategyManager()->SetIsAuto(true);
    view.LoadLevel(level);
    if (!view.LevelConfig()) {
        std::cerr << "tolvar-battle: level " << level << " cannot be loaded\n";
        return 2;
    }

    std::unique_ptr<Engine::IVideo> video;
    std::unique_ptr<BattleViewPainter> painter;
    if (!screenshots.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(screenshots, ec);
        video = Engine::CreateHeadlessVideo(host.GetResources(), Engine::VideoOptions{.width = 1280, .height = 720});
        if (!video) {
            std::cerr << "tolvar-battle: the headless video cannot start\n";
            return 3;
        }
        painter = std::make_unique<BattleViewPainter>(view);
    }
    int shot = 0;
    auto takeShot = [&](double battleTime) {
        video->BeginFrame();
        painter->Draw(*video, static_cast<float>(battleTime));
        char name[64];
        std::snprintf(name, sizeof name, "battle-%04d.png", shot++);
        video->SaveScreenshot(std::filesystem::path(screenshots) / name);
        video->Present();
    };

    long long frames = 0;
    double battleTime = 0.0;
    double nextBooster = boostersEvery;
    int boosterIndex = 0;
    int boostersAccepted = 0;
    int boostersRefused = 0;
    const auto boosterKinds = OvraEnumNames(BoosterType{});
    double nextShot = 0.0;
    if (video) {
        takeShot(0.0);
        nextShot = every;
    }
    while (view.GetState() != LevelView::State::Completed && battleTime < maxSeconds) {
        clock->Advance(frame);
        host.Frame();
        ++frames;
        battleTime = static_cast<double>(frames) * frame;
        if (attackAfter >= 0.0 && battleTime + 1e-9 >= attackAfter) {
            // A player who orders the attack once; the commander (if any) may order otherwise later.
            view.EntityManager().LeftFactionManager()->SetMode(AttackMode::ATTACK);
            attackAfter = -1.0;
        }
        if (boostersEvery > 0.0 && battleTime + 1e-9 >= nextBooster && view.GetState() == LevelView::State::Playing) {
            const BoosterType type = boosterKinds[static_cast<size_t>(boosterIndex) % boosterKinds.size()].value;
            ++boosterIndex;
            nextBooster += boostersEvery;
            if (IBoosterManager* boosters = view.EntityManager().LeftFactionManager()->BoosterManager())
                (boosters->Use(type, 1) ? boostersAccepted : boostersRefused) += 1;
        }
        if (video && battleTime + 1e-9 >= nextShot) {
            takeShot(battleTime);
            nextShot += every;
        }
    }
    if (video) takeShot(battleTime);

    nlohmann::ordered_json line;
    line["level"] = level;
    line["mode"] = mode;
    line["seed"] = seed;
    line["both_automatic"] = bothAutomatic;
    line["attack_after"] = attackAfterGiven ? nlohmann::ordered_json(*attackAfterGiven) : nlohmann::ordered_json();
    line["winner"] = winner ? nlohmann::ordered_json(std::string(*EnumText(*winner))) : nlohmann::ordered_json();
    line["reason"] = reason ? std::string(*EnumText(*reason)) : std::string("TimeLimit");
    line["battle_seconds"] = Rounded(battleTime);
    line["frames"] = frames;
    line["steps"] = counter.steps;
    line["trained"] = {{"Ally", Trained(view.LeftSide())}, {"Foe", Trained(view.RightSide())}};
    line["spawned"] = {{"Ally", Spawned(view.LeftSide())}, {"Foe", Spawned(view.RightSide())}};
    if (boostersEvery > 0.0) line["boosters"] = {{"accepted", boostersAccepted}, {"refused", boostersRefused}};
    line["screenshots"] = shot;
    line["wall_ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wallStart)
                          .count();
    std::cout << line.dump() << std::endl;
    return 0;
}
