/*
 * Supplies battle surroundings at two depths. For a single manager, FakeSide answers with plain
 * stored values and BareBattle advances nothing but the scheduler, so a test can age timers
 * without a world. For whole battles, BattleScene builds a LevelView inside a host and moves it
 * frame by frame on a clock that the test advances. PatchedLevel makes altered level definitions,
 * which can be assigned to BattleScene::level.
 */
#pragma once
// Shared pieces of the battle-control tests: a side that only keeps its numbers, and a battle
// hub with the real stat sheet and scheduler.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Resources.h"
#include "Engine/Storage.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/LevelView.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Services/LevelManager.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Services/RemoteConfigManager.h"
#include "Game/Battle/Control/BuySoldierManager.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Battle/World/ScheduleManager.h"
#include "Game/Data/ConfigManager.h"

namespace Tolvar::Testing {

// TOLVAR_TEST_ASSETS is a macro that must be defined where this header is compiled; it names the
// asset root for the loaders here.
inline std::shared_ptr<DefaultConfigManager> LoadStatSheet() {
    return DefaultConfigManager::Load(Engine::Resources(TOLVAR_TEST_ASSETS));
}

// A side that keeps its gold, population and order, and counts what it is asked to do.
class FakeSide : public Ovra::ObserverManager<FactionObserver>, public IFactionManager {
public:
    // The entity manager is kept as a plain pointer and not owned, so it must outlive the side. It
    // may be null, in which case EntityManager() returns null too.
    explicit FakeSide(IEntityManager* entityManager = nullptr, Tolvar::Faction faction = Tolvar::Faction::Foe)
        : _entityManager(entityManager), _faction(faction) {}

    Tolvar::Faction Faction() const override { return _faction; }
    void SetFaction(Tolvar::Faction faction) override { _faction = faction; }
    // Parts this side doesn't model, such as the statue, strategy and skill managers, come back as
    // null, and setting them has no effect. Code tested against it must not rely on them.
    Tolvar::Statue* Statue() const override { return nullptr; }
    void SetStatue(Tolvar::Statue*) override {}
    bool IsAuto() const override { return false; }
    void SetIsAuto(bool) override {}
    AttackMode Mode() const override { return _mode; }
    void SetMode(AttackMode mode) override {
        // BOSS is final: once entered, later changes are dropped. Repeating the current mode is
        // dropped as well, so modes lists real changes and leaves out the initial DEFENSE.
        if (mode == _mode || _mode == AttackMode::BOSS) return;
        _mode = mode;
        modes.push_back(mode);
    }
    int Money() const override { return _money; }
    void SetMoney(int money) override {
        // Setting the same amount logs nothing. A new side has 0 gold, so SetMoney(0) on it leaves
        // no entry, and the expected traces depend on that.
        if (money == _money) return;
        _money = money;
        log.push_back("money " + std::to_string(money));
    }
    int CountSoldier() const override { return _count; }
    // Stored without a log entry, unlike gold, and without a range check, so a test can start at
    // whatever population it needs.
    void SetCountSoldier(int count) override { _count = count; }
    int CountSoliderGoHomeComplete() const override { return 0; }
    void SetCountSoliderGoHomeComplete(int) override {}
    Engine::Vec2 HomePos() const override { return {}; }
    void SetHomePos(Engine::Vec2) override {}
    Engine::Vec2 FencePos() const override { return {}; }
    void SetFencePos(Engine::Vec2) override {}
    IEntityManager* EntityManager() const override { return _entityManager; }
    IBuySoldierManager* BuySoldierManager() const override { return _buy.get(); }
    // The side shares ownership of a manager set here. A queue that merely points at this side
    // doesn't show up in BuySoldierManager().
    void SetBuySoldierManager(std::shared_ptr<IBuySoldierManager> manager) override { _buy = std::move(manager); }
    IStrategyManager* StrategyManager() const override { return nullptr; }
    void SetStrategyManager(std::shared_ptr<IStrategyManager>) override {}
    Tolvar::RearrangeSoldier* RearrangeSoldier() const override { return nullptr; }
    void SetRearrangeSoldier(std::shared_ptr<Tolvar::RearrangeSoldier>) override {}
    Tolvar::SkillManager* SkillManager() const override { return nullptr; }
    IBoosterManager* BoosterManager() const override { return nullptr; }
    void ResetGame() override {}
    void EndGame(Tolvar::Faction) override {}
    float Power() override { return power; }
    void SortSoldier() override {}
    void OnStatueDie() override {}
    void DefenseTimeout() override { ++defenseTimeouts; }
    void OnBossDie() override {}
    bool CallReinforcements() override { return false; }

    // Set directly by a test; Power() returns it as it is.
    float power = 0.0f;
    int defenseTimeouts = 0;
    std::vector<AttackMode> modes;
    // Public so that a fixture can add its own entries between the gold entries and get one
    // ordered trace.
    std::vector<std::string> log;

private:
    IEntityManager* _entityManager;
    Tolvar::Faction _faction;
    AttackMode _mode = AttackMode::DEFENSE;
    int _money = 0;
    int _count = 0;
    std::shared_ptr<IBuySoldierManager> _buy;
};

// A battle hub with the real stat sheet and a scheduler, and no world objects.
struct BareBattle {
    // The stat sheet and scheduler are attached in the constructor, so a queue built on manager
    // afterwards finds its prices and timers in place.
    BareBattle() : manager(nullptr) {
        config = LoadStatSheet();
        manager.SetConfigManager(config);
        scheduler = std::make_shared<DefaultScheduleManager>();
        manager.SetScheduleManager(scheduler);
    }
    // Ages the timers by `seconds` in passes of `step`.
    void Run(float seconds, float step = 0.125f) {
        // The small margin keeps rounding from adding a pass when t lands just below the target.
        // Run(0.5) makes 4 passes of 0.125. A time that isn't a multiple of the step overshoots:
        // Run(0.3) makes 3 passes and ages the timers by 0.375.
        for (float t = 0.0f; t + 1e-4f < seconds; t += step) scheduler->ProcessUpdate(step);
    }

    std::shared_ptr<DefaultConfigManager> config;
    std::shared_ptr<DefaultScheduleManager> scheduler;
    DefaultEntityManager manager;
};

// A level definition made from a level asset with some members replaced (`patch` is merged
// over the asset's JSON).
inline std::shared_ptr<LevelConfig> PatchedLevel(const std::string& asset, const nlohmann::json& patch) {
    Engine::Resources resources(TOLVAR_TEST_ASSETS);
    auto text = resources.LoadText(asset);
    // Throws at once, so a mistyped asset name fails with that name in the message.
    if (!text) throw std::runtime_error("no level asset " + asset);
    nlohmann::json json = nlohmann::json::parse(*text);
    // A JSON merge patch combines objects member by member, replaces arrays whole and removes
    // members given as null. A patch that is itself null would replace the entire document, so it
    // is skipped and the asset stays as it is.
    if (!patch.is_null()) json.merge_patch(patch);
    return std::shared_ptr<LevelConfig>(LevelConfig::Parse(json.dump(), asset));
}

// A whole battle scene on a manual clock and in-memory storage: the real templates, stat sheet
// and level assets; the level played can be replaced through `level`.
struct BattleScene {
    // The one seed goes to both the host and the level view, so scenes built with the same
    // arguments start from the same random state.
    explicit BattleScene(int campaignLevel = 3, PlayMode mode = PlayMode::Campaign, std::uint32_t seed = 7,
                         Ovra::RemoteDefaults remote = {})
        : clock(std::make_shared<Engine::ManualClock>()),
          store(std::make_shared<Engine::MemoryStore>()),
          host(Engine::HostOptions{.clock = clock, .storage = store, .assetsRoot = TOLVAR_TEST_ASSETS, .seed = seed}) {
        data = std::make_shared<Ovra::DefaultDataManager>(store);
        levels = std::make_shared<DefaultLevelManager>(data);
        levels->Initialize();
        // Mode and level are chosen before the view exists, because the view gets this level
        // manager through its setup.
        levels->SetMode(mode);
        levels->SetCurrentCampaignLevel(campaignLevel);
        LevelViewSetup setup;
        setup.seed = seed;
        setup.dataManager = data;
        setup.levelManager = levels;
        setup.remoteConfigManager = std::make_shared<Ovra::NullRemoteConfigManager>(std::move(remote));
        // Reads level when called, not now. It is still empty while the constructor runs, so a
        // replacement assigned later applies to levels loaded after that. The captured this ties
        // the scene to its address, so it must not be copied or moved.
        setup.adaptLevel = [this](std::shared_ptr<ILevelConfig> config) -> std::shared_ptr<ILevelConfig> {
            return level ? level : config;
        };
        Engine::Object& root = host.GetWorld().CreateObject("LevelView");
        view = &root.AddComponent<LevelView>(setup);
        // Runs a first frame without advancing the clock, so the view has been through one frame
        // before a test uses it.
        host.Frame();
    }

    IEntityManager& Manager() { return view->EntityManager(); }
    // Left and Right dereference the view's pointers unchecked, so both sides must exist by the
    // time they are called.
    DefaultFactionManager& Left() { return *view->LeftSide(); }
    DefaultFactionManager& Right() { return *view->RightSide(); }
    // Runs whole frames of `frame` seconds through the host.
    void Frames(int count, double frame = 0.02) {
        for (int i = 0; i < count; ++i) {
            // The clock moves first, so the frame that follows already sees the new time.
            clock->Advance(frame);
            host.Frame();
        }
    }
    // Adding 0.5 rounds to the nearest whole frame. Without it, a quotient just under 50 for one
    // second at 0.02 would be cut to 49.
    void Seconds(double seconds, double frame = 0.02) { Frames(static_cast<int>(seconds / frame + 0.5), frame); }
    template <typename T>
    int Count(Faction faction) {
        int n = 0;
        // The entity manager may still list dead units, so being alive is checked along with the
        // faction.
        for (T* unit : Manager().FindEntities<T>())
            if (unit->Faction() == faction && unit->IsAlive()) ++n;
        return n;
    }

    // clock and store must stay declared before host, whose options are built from them in the
    // initializer list.
    std::shared_ptr<Engine::ManualClock> clock;
    std::shared_ptr<Engine::MemoryStore> store;
    Engine::Host host;
    std::shared_ptr<Ovra::DefaultDataManager> data;
    std::shared_ptr<DefaultLevelManager> levels;
    // When set, played instead of whatever LoadLevel reads.
    std::shared_ptr<ILevelConfig> level;
    // Points at a component stored on an object in the host's world, so the scene doesn't own it
    // separately and must not delete it.
    LevelView* view = nullptr;
};

}  // namespace Tolvar::Testing
