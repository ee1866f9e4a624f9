#pragma once
// One side of a battle: its gold, population, home and fence, its army order, and everything
// it owns (training queue, booster executor, defence formation, skill levels, commander). It
// spawns every unit of the side with stats from the stat sheet scaled by the side's skills,
// switches the army between attack, defence, retreat and boss orders, calls its reinforcements
// once per battle and decides the end of the battle.
//
// The battle view builds one per side and hands both to the entity manager, which keeps them
// for the battle scene's life; they are never registered as services.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Battle/Control/BuySoldierManager.h"
#include "Game/Battle/Control/ReinforcementBands.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/StateManager.h"
#include "Game/Data/Profile.h"
#include "Game/Data/Skill.h"

namespace Ovra {
class IDataManager;
}

namespace Tolvar {

class GoldMine;
class ILevelConfig;
class ILevelManager;
class DefaultStrategyManager;

// The services a side reads; a missing one is resolved from the service registry.
struct FactionServices {
    std::shared_ptr<Ovra::IDataManager> dataManager;
    std::shared_ptr<ILevelManager> levelManager;
};

class DefaultFactionManager final : public Ovra::ObserverManager<FactionObserver>, public IFactionManager {
public:
    static constexpr int MAX_ARCHER_TOWER = 4;

    // Spawns one unit of a fixed kind; none when it cannot be made.
    using Spawner = std::function<Soldier*()>;

    // The entity manager must already hold its stat sheet and scheduler.
    DefaultFactionManager(IEntityManager& entityManager, Tolvar::Faction faction, bool isAuto,
                          FactionServices services = {});
    ~DefaultFactionManager() override;
    DefaultFactionManager(const DefaultFactionManager&) = delete;
    DefaultFactionManager& operator=(const DefaultFactionManager&) = delete;

    Tolvar::Faction Faction() const override { return _faction; }
    void SetFaction(Tolvar::Faction faction) override { _faction = faction; }
    Tolvar::Statue* Statue() const override { return _statue; }
    void SetStatue(Tolvar::Statue* statue) override { _statue = statue; }
    bool IsAuto() const override { return _isAuto; }
    void SetIsAuto(bool isAuto) override { _isAuto = isAuto; }
    AttackMode Mode() const override { return _attackMode; }
    // Ignores the current order and every order once in BOSS.
    void SetMode(AttackMode mode) override;
    int Money() const override { return _money; }
    void SetMoney(int money) override;
    int CountSoldier() const override { return _countSoldier; }
    void SetCountSoldier(int count) override;
    int CountSoliderGoHomeComplete() const override { return _countSoldierGoHomeComplete; }
    void SetCountSoliderGoHomeComplete(int count) override;
    Engine::Vec2 HomePos() const override { return _homePos; }
    void SetHomePos(Engine::Vec2 position) override;
    Engine::Vec2 FencePos() const override { return _fencePos; }
    void SetFencePos(Engine::Vec2 position) override { _fencePos = position; }
    IEntityManager* EntityManager() const override { return &_entityManager; }
    IBuySoldierManager* BuySoldierManager() const override { return _buySoldierManager.get(); }
    void SetBuySoldierManager(std::shared_ptr<IBuySoldierManager> manager) override;
    IStrategyManager* StrategyManager() const override { return _strategyManager.get(); }
    void SetStrategyManager(std::shared_ptr<IStrategyManager> manager) override {
        _strategyManager = std::move(manager);
    }
    Tolvar::RearrangeSoldier* RearrangeSoldier() const override { return _rearrangeSoldier.get(); }
    void SetRearrangeSoldier(std::shared_ptr<Tolvar::RearrangeSoldier> formation) override {
        _rearrangeSoldier = std::move(formation);
    }
    Tolvar::SkillManager* SkillManager() const override { return _skillManager.get(); }
    IBoosterManager* BoosterManager() const override { return _boosterManager.get(); }
    // Replaces the booster executor; the side listens to the new one.
    void SetBoosterManager(std::shared_ptr<IBoosterManager> manager);

    // Starts the side for the entity manager's level. Whatever an earlier battle of this side
    // left (orders, timers, spawns still waiting, its statue and mines, its order) is dropped
    // first, and resetting never decides the new battle.
    void ResetGame() override;
    void EndGame(Tolvar::Faction winner) override;
    float Power() override;
    void SortSoldier() override;
    void OnStatueDie() override;
    void DefenseTimeout() override;
    void OnBossDie() override;
    bool CallReinforcements() override;

    // Registered soldiers of a side that are not in DIE, in the entity manager's order.
    std::vector<Soldier*> FindSoldierByFaction(Tolvar::Faction faction);
    // The same into a list kept by the caller (cleared first).
    void CollectSoldiers(Tolvar::Faction faction, std::vector<Soldier*>& out);
    // Spawns one unit of a kind as a trained unit would be (placed, stats, side, skin, order);
    // none for a kind this side cannot spawn.
    Soldier* Spawn(SoldierType type);
    // The side's army skin by the saved campaign level.
    SoldierSkin GetSkin();
    int StatueHealthTutorial() const { return _faction == Tolvar::Faction::Ally ? 450 : 250; }
    // The saved campaign level (1 without a level service).
    int CurrentCampaignLevel() const;

    // The reinforcement wave of a side for a campaign level by the built-in bands: (kind, count)
    // per kind. A battle calls the bands read from the game's data (the same unless edited).
    static std::vector<std::pair<SoldierType, int>> GetAllyReinforcementsConfig(int level);
    static std::vector<std::pair<SoldierType, int>> GetFoeReinforcementsConfig(int level);

    bool HasCalledReinforcements() const { return _hasCallReinforcement; }
    // Whether this side's wave at the current campaign level has any unit in it.
    bool HasReinforcementWave() const;
    bool IsEndGame() const { return _isEndGame; }
    // Units scheduled to appear later (zombie waves, reinforcements) that have not yet.
    int PendingSpawns() const { return static_cast<int>(_spawnTimers.size()); }
    const std::vector<GoldMine*>& GoldMines() const { return _goldMines; }
    // Units of each kind this side has brought into the battle since its last reset.
    int SpawnedCount(SoldierType type) const;
    int TrainedCount(SoldierType type) const;

private:
    void InitBuyManager();
    void InitHomePos();
    void BindBoosterManager();
    void ActiveArcherTower(int countSoldierAtHome);
    void Attack();
    void Defense();
    void Retreat();
    void InitializeUnits();
    std::vector<std::pair<Spawner, int>> GetInitialUnitsConfig();
    void SpawnWithAmount(const Spawner& spawner, int amount);
    void BoosterStart(IBoosterInfo& info);
    void BoosterSpawnSoldier(const Spawner& spawner, SoldierSkin skin, int amount);
    void SpawnReinforcement(const Spawner& spawner, int amount);
    void DefenseSuccess(CompleteReason reason);
    void Complete(Tolvar::Faction winner, CompleteReason reason);
    Tolvar::Faction Other() const;
    // Drops what an earlier battle of this side left behind.
    void ClearBattle();
    // A one-shot timer that spawns later; forgotten when it fires or the battle is reset.
    void ScheduleSpawn(float delay, std::function<void()> spawn);
    void CheckDefenseKillAll();
    bool AttackersRemain();

    Spawner SpawnerFor(SoldierType type);
    Soldier* SpawnSoldier(const Profile& profile, Soldier& entity);
    Soldier* SpawnKind(SoldierType type);
    // The common tail for a kind without an extra step; none when the pool gave none.
    Soldier* Made(Soldier* unit, const Profile& profile);
    Soldier* SpawnArcherTower();
    Soldier* SpawnStatueUnit();
    void SpawnStatue();
    void SpawnGoldMine();
    void SpawnArcherTowers(int count);
    Profile ProfileOf(SoldierType type);
    float Multiplier(SoldierType type, SkillType skill);
    const ILevelConfig* Level() const;
    bool IsDefenseLevel() const;
    bool IsTutorial() const;

    IEntityManager& _entityManager;
    int _money = 0;
    int _countSoldier = 0;
    Ovra::ObserverHandle _handle;
    AttackMode _attackMode = AttackMode::DEFENSE;
    bool _hasCallReinforcement = false;
    bool _isEndGame = false;
    Tolvar::Faction _faction;
    Tolvar::Statue* _statue = nullptr;
    bool _isAuto = false;
    std::shared_ptr<IBuySoldierManager> _buySoldierManager;
    std::shared_ptr<IStrategyManager> _strategyManager;
    int _countSoldierGoHomeComplete = 0;
    Engine::Vec2 _fencePos;
    Engine::Vec2 _homePos;
    std::shared_ptr<Tolvar::RearrangeSoldier> _rearrangeSoldier;
    std::shared_ptr<Tolvar::SkillManager> _skillManager;
    std::shared_ptr<IBoosterManager> _boosterManager;
    Ovra::ObserverHandle _boosterHandle;

    std::shared_ptr<ILevelManager> _levelManager;
    std::vector<GoldMine*> _goldMines;
    std::vector<int> _spawnTimers;
    bool _resetting = false;
    std::vector<int> _spawned;
    std::vector<int> _trained;
    std::vector<bool> _reportedMissingKind;
    bool _reportedNoTowers = false;
    std::vector<Soldier*> _sortList;
    bool _sorting = false;
    ReinforcementBands _reinforcementBands = ReinforcementBands::BuiltIn();
};

}  // namespace Tolvar
