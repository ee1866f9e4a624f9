/*
 * Brings one side of a battle to life and returns it to a fresh start for each new one. The
 * constructor builds the buy queue, boosters, skills and strategy and subscribes to the events of
 * the first two, so that a finished purchase or a booster ends in a spawn. ResetGame then needs a
 * level: it clears the last battle, sets the money and count, and puts out mines, statue, towers
 * and the level's first units in that order. Delayed spawns leave their timer keys in
 * _spawnTimers, which both ClearBattle and the destructor cancel.
 */
#include "Game/Battle/Control/FactionManager.h"

// Construction and the start of a side: its helpers, home, initial units and spawn timers.

#include <algorithm>
#include <cmath>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Random.h"
#include "Engine/Storage.h"
#include "Game/Battle/Control/BoosterManager.h"
#include "Game/Battle/Control/KindStatRows.h"
#include "Game/Battle/Control/StrategyManager.h"
#include "Game/Battle/World/Units/GoldMine.h"
#include "Game/Battle/World/Units/RearrangeSoldier.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Data/SkillManager.h"
#include "Game/Services/LevelManager.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

namespace {

// A missing service is logged and comes back as null, so the caller has to supply a fallback or
// live without it.
template <typename S>
std::shared_ptr<S> ResolveOrNone(const char* what) {
    std::shared_ptr<S> found = Ovra::ServiceLocator::TryResolve<S>();
    if (!found) Engine::Log::Error(std::string("faction manager: no ") + what + " service");
    return found;
}

}  // namespace

// ---- construction --------------------------------------------------------------------------------

DefaultFactionManager::DefaultFactionManager(IEntityManager& entityManager, Tolvar::Faction faction, bool isAuto,
                                             FactionServices services)
    : _entityManager(entityManager),
      _faction(faction),
      _spawned(KindCount, 0),
      _trained(KindCount, 0),
      _reportedMissingKind(KindCount, false) {
    // The queue must exist before the observer is bound below, since that binding dereferences
    // _buySoldierManager.
    InitBuyManager();
    InitHomePos();
    _boosterManager = std::make_shared<DefaultBoosterManager>(*this);
    _rearrangeSoldier = std::make_shared<Tolvar::RearrangeSoldier>(*this);

    std::shared_ptr<Ovra::IDataManager> dataManager = services.dataManager;
    if (!dataManager) dataManager = ResolveOrNone<Ovra::IDataManager>("data");
    if (!dataManager) {
        // Skills then start at their built-in levels and nothing is saved.
        dataManager = std::make_shared<Ovra::DefaultDataManager>(std::make_shared<Engine::MemoryStore>());
    }
    _skillManager = std::make_shared<Tolvar::SkillManager>(dataManager, faction);
    // A service handed in by the caller wins over the locator. Unlike the data manager, this one
    // has no built-in substitute and can stay null.
    _levelManager = services.levelManager ? services.levelManager : ResolveOrNone<ILevelManager>("level");

    _strategyManager = std::make_shared<DefaultStrategyManager>(entityManager, *this, isAuto);

    // Space is booked by RegisterOrder and given back by CancelOrder, so OnBuySuccess spawns the
    // unit without touching the count again. Both must use the same weights: with a count of 10, a
    // Giant order makes 14 and its cancellation brings back 10, while any other kind moves the
    // count by 1.
    _handle.Bind(*_buySoldierManager)
        .AddObserver(BuySoldierObserver{
            .OnBuySuccess =
                [this](SoldierType type) {
                    DispatchEvent([](const FactionObserver& o) {
                        if (o.CountSoliderChanged) o.CountSoliderChanged();
                    });
                    // Observers hear of every successful purchase, but a kind that is not
                    // trainable is neither tallied nor spawned here.
                    if (!IsTrainable(type)) return;
                    ++_trained[KindIndex(type)];
                    SpawnKind(type);
                },
            .RegisterOrder =
                [this](SoldierType type) { SetCountSoldier(_countSoldier + (type == SoldierType::Giant ? 4 : 1)); },
            .CancelOrder =
                [this](SoldierType type) { SetCountSoldier(_countSoldier - (type == SoldierType::Giant ? 4 : 1)); },
        });
    BindBoosterManager();
    // Without a host there is no file to read: the built-in bands stand.
    if (Engine::Host::HasCurrent()) _reinforcementBands = ReinforcementBands::Load(Engine::Host::Current().GetResources());
}

// The subscriptions and timers hold callbacks that capture this object, so they are dropped before
// its members go.
DefaultFactionManager::~DefaultFactionManager() {
    _handle.Clear();
    _boosterHandle.Clear();
    if (IScheduleManager* scheduler = _entityManager.ScheduleManager())
        for (int key : _spawnTimers) scheduler->Clear(key);
    _spawnTimers.clear();
}

void DefaultFactionManager::InitBuyManager() {
    auto queue = std::make_shared<DefaultBuySoldierManager>(_entityManager);
    queue->SetFactionManager(this);
    _buySoldierManager = std::move(queue);
}

void DefaultFactionManager::SetBuySoldierManager(std::shared_ptr<IBuySoldierManager> manager) {
    _buySoldierManager = std::move(manager);
}

void DefaultFactionManager::InitHomePos() {
    const IConfigManager* config = _entityManager.ConfigManager();
    if (!config) {
        Engine::Log::Error("faction manager: the battle has no stat sheet; the side's home is the middle");
        SetHomePos({0.0f, 0.0f});
        return;
    }
    // The ally's home lies left of the middle and the foe's right, each 0.95 beyond half the level
    // width: a width of 20 gives x = -10.95 and 10.95. With limits on both sides of zero, y is the
    // middle of the band, so 3 and -5 give -1.
    const float s = _faction == Tolvar::Faction::Ally ? -1.0f : 1.0f;
    SetHomePos({s * (config->LevelWidth() + 1.9f) * 0.5f,
                (std::fabs(config->LimitMaxY()) - std::fabs(config->LimitMinY())) * 0.5f});
}

// The fence follows the home and stands 1.6 nearer the middle: an ally home at x = -10.95 puts it
// at -9.35. Moving the home through here keeps the two in step.
void DefaultFactionManager::SetHomePos(Engine::Vec2 position) {
    _homePos = position;
    _fencePos = {position.x + (_faction == Tolvar::Faction::Ally ? 1.6f : -1.6f), position.y};
}

void DefaultFactionManager::SetBoosterManager(std::shared_ptr<IBoosterManager> manager) {
    // The old manager's subscription goes first, so its events no longer reach this side. A null
    // manager is accepted and leaves the side without booster events.
    _boosterHandle.Clear();
    _boosterManager = std::move(manager);
    BindBoosterManager();
}

void DefaultFactionManager::BindBoosterManager() {
    if (!_boosterManager) return;
    _boosterHandle.Bind(*_boosterManager)
        .AddObserver(BoosterObserver{.OnBoosterBegin = [this](IBoosterInfo& info) { BoosterStart(info); }});
}


// ---- starting a side -----------------------------------------------------------------------------

void DefaultFactionManager::ClearBattle() {
    // Waiting spawns are cancelled first, or a unit due in the last battle would appear in the
    // next one.
    if (IScheduleManager* scheduler = _entityManager.ScheduleManager())
        for (int key : _spawnTimers) scheduler->Clear(key);
    _spawnTimers.clear();
    // Reset belongs to the default classes and not to the interfaces, hence the casts; a manager
    // of another class is left as it is.
    if (auto* queue = dynamic_cast<DefaultBuySoldierManager*>(_buySoldierManager.get())) queue->Reset();
    if (auto* boosters = dynamic_cast<DefaultBoosterManager*>(_boosterManager.get())) boosters->Reset();

    // The statue and mines of the last battle: killed if still standing; the mines were made
    // for this side alone, so their objects go too.
    if (_statue && _statue->IsAlive() && _statue->IsRegistered() && _statue->FactionManager() == this) _statue->Kill();
    _statue = nullptr;
    for (GoldMine* mine : _goldMines) {
        if (mine->IsAlive() && mine->IsRegistered()) mine->Kill();
        mine->GetObject().Destroy();
    }
    _goldMines.clear();

    _countSoldierGoHomeComplete = 0;
    std::fill(_spawned.begin(), _spawned.end(), 0);
    std::fill(_trained.begin(), _trained.end(), 0);
    // Observers are told only when the mode really changes, so a side already defending resets
    // silently.
    if (_attackMode != AttackMode::DEFENSE) {
        // Even BOSS ends with its battle.
        _attackMode = AttackMode::DEFENSE;
        DispatchEvent([](const FactionObserver& o) {
            if (o.GameModeChanged) o.GameModeChanged();
        });
    }
}

void DefaultFactionManager::ResetGame() {
    // This check comes before ClearBattle, so without a level nothing of the previous state is
    // touched.
    if (!Level()) {
        Engine::Log::Error("faction manager: ResetGame without a level; the side stays empty");
        return;
    }
    ClearBattle();
    SetMoney(Level()->BasicGold());
    if (_strategyManager) _strategyManager->ResetGame();
    // The flag is up only while the count is put to zero, so whatever that call sets off can tell
    // a reset from an army that died.
    _resetting = true;
    SetCountSoldier(0);
    _resetting = false;
    _hasCallReinforcement = false;
    _isEndGame = false;
    SpawnGoldMine();
    SpawnStatue();
    // The crown skill adds to the base number of towers: at level 2 the side asks for two more
    // than MAX_ARCHER_TOWER.
    SpawnArcherTowers(_skillManager->GetLevelSkill(SoldierType::Statue, SkillType::StatueCrown) + MAX_ARCHER_TOWER);
    InitializeUnits();
}

void DefaultFactionManager::InitializeUnits() {
    for (auto& [spawner, count] : GetInitialUnitsConfig()) SpawnWithAmount(spawner, count);
}

// Pairs each listed kind with a callable that makes one unit of it and the number wanted. No level
// gives an empty list, and the kinds refused below are logged and passed over while the rest still
// count.
std::vector<std::pair<DefaultFactionManager::Spawner, int>> DefaultFactionManager::GetInitialUnitsConfig() {
    std::vector<std::pair<Spawner, int>> result;
    const ILevelConfig* level = Level();
    if (!level) return result;
    for (const auto& [type, data] : level->Units(_faction)) {
        switch (type) {
            case SoldierType::Statue:
            case SoldierType::Nightwing:
            case SoldierType::ArcherTower:
                Engine::Log::Error("faction manager: the level lists " + EnumLabel(type) +
                                   " among its units; that entry is skipped");
                continue;
            default: break;
        }
        result.emplace_back(SpawnerFor(type), data.InitialUnits);
    }
    return result;
}

// Outside zombie mode the units appear at once. In zombie mode each gets its own random delay, so
// they trickle in: with a DelaySpawnDefenseMode of 10, a foe comes between 10 and 26, an ally
// between 0 and 4. The count grows by the unit's Space only when it has really been made.
void DefaultFactionManager::SpawnWithAmount(const Spawner& spawner, int amount) {
    if (amount <= 0) return;
    const ILevelConfig* level = Level();
    if (!level || !level->ZombieMode()) {
        for (int i = 0; i < amount; ++i)
            if (Soldier* unit = spawner()) SetCountSoldier(_countSoldier + unit->Space());
        return;
    }
    Engine::Random& random = _entityManager.GetRandom();
    for (int i = 0; i < amount; ++i) {
        const float delay = _faction == Tolvar::Faction::Foe
                                ? level->DelaySpawnDefenseMode() + random.Range(0.0f, 16.0f)
                                : random.Range(0.0f, 4.0f);
        // The spawner is captured by copy because the list it came from is gone by the time the
        // timer fires.
        ScheduleSpawn(delay, [this, spawner] {
            if (Soldier* unit = spawner()) SetCountSoldier(_countSoldier + unit->Space());
        });
    }
}

void DefaultFactionManager::ScheduleSpawn(float delay, std::function<void()> spawn) {
    IScheduleManager* scheduler = _entityManager.ScheduleManager();
    if (!scheduler) return;
    // The callback needs its own key, which is known only once ScheduleOnce returns; the shared
    // int is filled in then and read when the timer fires.
    auto key = std::make_shared<int>(0);
    *key = scheduler->ScheduleOnce(delay, [this, key, spawn = std::move(spawn)] {
        // The key leaves the list before the spawn, so _spawnTimers holds only timers still to
        // fire.
        std::erase(_spawnTimers, *key);
        spawn();
        // The last awaited attacker may have come to nothing.
        if (_countSoldier == 0 && _faction == Tolvar::Faction::Foe && IsDefenseLevel()) CheckDefenseKillAll();
    });
    _spawnTimers.push_back(*key);
}


}  // namespace Tolvar
