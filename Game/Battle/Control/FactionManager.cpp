#include "Game/Battle/Control/FactionManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Engine/Log.h"
#include "Engine/Random.h"
#include "Engine/Storage.h"
#include "Game/Battle/Control/BoosterManager.h"
#include "Game/Battle/Control/StrategyManager.h"
#include "Game/Battle/World/CharacterStats.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/ArcherTower.h"
#include "Game/Battle/World/Units/Bombardier.h"
#include "Game/Battle/World/Units/BombardierZombie.h"
#include "Game/Battle/World/Units/Boss.h"
#include "Game/Battle/World/Units/Giant.h"
#include "Game/Battle/World/Units/GiantZombie.h"
#include "Game/Battle/World/Units/GoldMine.h"
#include "Game/Battle/World/Units/GroundZombie.h"
#include "Game/Battle/World/Units/MeleeZombie.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Battle/World/Units/RearrangeSoldier.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "Game/Battle/World/Units/Wizard.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/Constant.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Data/SkillManager.h"
#include "Game/Services/LevelManager.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

using GameMode = ILevelConfig::GameMode;

namespace {

constexpr size_t KindCount = static_cast<size_t>(SoldierType::BombardierZombie) + 1;

size_t Index(SoldierType type) { return static_cast<size_t>(type); }

template <typename S>
std::shared_ptr<S> ResolveOrNone(const char* what) {
    std::shared_ptr<S> found = Ovra::ServiceLocator::TryResolve<S>();
    if (!found) Engine::Log::Error(std::string("faction manager: no ") + what + " service");
    return found;
}

StatPtr Stat(float base, float multiplier) { return std::make_shared<DefaultCharacterStats>(base, multiplier); }

}  // namespace

// ---- construction --------------------------------------------------------------------------------

DefaultFactionManager::DefaultFactionManager(IEntityManager& entityManager, Tolvar::Faction faction, bool isAuto,
                                             FactionServices services)
    : _entityManager(entityManager),
      _faction(faction),
      _spawned(KindCount, 0),
      _trained(KindCount, 0),
      _reportedMissingKind(KindCount, false) {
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
    _levelManager = services.levelManager ? services.levelManager : ResolveOrNone<ILevelManager>("level");

    _strategyManager = std::make_shared<DefaultStrategyManager>(entityManager, *this, isAuto);

    _handle.Bind(*_buySoldierManager)
        .AddObserver(BuySoldierObserver{
            .OnBuySuccess =
                [this](SoldierType type) {
                    DispatchEvent([](const FactionObserver& o) {
                        if (o.CountSoliderChanged) o.CountSoliderChanged();
                    });
                    if (!IsTrainable(type)) return;
                    ++_trained[Index(type)];
                    SpawnKind(type);
                },
            .RegisterOrder =
                [this](SoldierType type) { SetCountSoldier(_countSoldier + (type == SoldierType::Giant ? 4 : 1)); },
            .CancelOrder =
                [this](SoldierType type) { SetCountSoldier(_countSoldier - (type == SoldierType::Giant ? 4 : 1)); },
        });
    BindBoosterManager();
}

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
    const float s = _faction == Tolvar::Faction::Ally ? -1.0f : 1.0f;
    SetHomePos({s * (config->LevelWidth() + 1.9f) * 0.5f,
                (std::fabs(config->LimitMaxY()) - std::fabs(config->LimitMinY())) * 0.5f});
}

void DefaultFactionManager::SetHomePos(Engine::Vec2 position) {
    _homePos = position;
    _fencePos = {position.x + (_faction == Tolvar::Faction::Ally ? 1.6f : -1.6f), position.y};
}

void DefaultFactionManager::SetBoosterManager(std::shared_ptr<IBoosterManager> manager) {
    _boosterHandle.Clear();
    _boosterManager = std::move(manager);
    BindBoosterManager();
}

void DefaultFactionManager::BindBoosterManager() {
    if (!_boosterManager) return;
    _boosterHandle.Bind(*_boosterManager)
        .AddObserver(BoosterObserver{.OnBoosterBegin = [this](IBoosterInfo& info) { BoosterStart(info); }});
}

// ---- level helpers -------------------------------------------------------------------------------

const ILevelConfig* DefaultFactionManager::Level() const { return _entityManager.LevelConfig(); }

bool DefaultFactionManager::IsDefenseLevel() const {
    const ILevelConfig* level = Level();
    return level && level->Mode() == GameMode::Defense;
}

bool DefaultFactionManager::IsTutorial() const {
    const ILevelConfig* level = Level();
    return level && level->HasTutorial();
}

int DefaultFactionManager::CurrentCampaignLevel() const {
    return _levelManager ? _levelManager->CurrentCampaignLevel() : 1;
}

Tolvar::Faction DefaultFactionManager::Other() const {
    return _faction == Tolvar::Faction::Ally ? Tolvar::Faction::Foe : Tolvar::Faction::Ally;
}

int DefaultFactionManager::SpawnedCount(SoldierType type) const {
    return Index(type) < KindCount ? _spawned[Index(type)] : 0;
}

int DefaultFactionManager::TrainedCount(SoldierType type) const {
    return Index(type) < KindCount ? _trained[Index(type)] : 0;
}

// ---- money, population, orders -------------------------------------------------------------------

void DefaultFactionManager::SetMoney(int money) {
    if (money == _money) return;
    _money = money;
    DispatchEvent([](const FactionObserver& o) {
        if (o.MoneyChanged) o.MoneyChanged();
    });
}

void DefaultFactionManager::SetCountSoldier(int count) {
    if (count == _countSoldier) return;
    _countSoldier = count;
    if (count == 0 && !_resetting && _faction == Tolvar::Faction::Foe && IsDefenseLevel()) CheckDefenseKillAll();
    DispatchEvent([](const FactionObserver& o) {
        if (o.CountSoliderChanged) o.CountSoliderChanged();
    });
}

void DefaultFactionManager::SetCountSoliderGoHomeComplete(int count) {
    if (count == _countSoldierGoHomeComplete) return;
    _countSoldierGoHomeComplete = count;
    if (_attackMode == AttackMode::RETREAT) ActiveArcherTower(count);
}

void DefaultFactionManager::SetMode(AttackMode mode) {
    if (mode == _attackMode || _attackMode == AttackMode::BOSS) return;
    _attackMode = mode;
    DispatchEvent([](const FactionObserver& o) {
        if (o.GameModeChanged) o.GameModeChanged();
    });
    switch (mode) {
        case AttackMode::ATTACK:
        case AttackMode::BOSS: Attack(); break;
        case AttackMode::DEFENSE: Defense(); break;
        case AttackMode::RETREAT: Retreat(); break;
    }
}

void DefaultFactionManager::Attack() {
    SetCountSoliderGoHomeComplete(0);
    for (Soldier* soldier : FindSoldierByFaction(_faction))
        if (soldier->IsAlive()) soldier->AttackMode();
}

void DefaultFactionManager::Defense() {
    SetCountSoliderGoHomeComplete(0);
    for (Soldier* soldier : FindSoldierByFaction(_faction))
        if (soldier->IsAlive()) soldier->DefenseMode();
    SortSoldier();
}

void DefaultFactionManager::Retreat() {
    for (Soldier* soldier : FindSoldierByFaction(_faction))
        if (soldier->IsAlive() && soldier->SoldierType() != SoldierType::ArcherTower) soldier->RetreatMode();
}

void DefaultFactionManager::SortSoldier() {
    if (_rearrangeSoldier) _rearrangeSoldier->Sort(FindSoldierByFaction(_faction));
}

void DefaultFactionManager::ActiveArcherTower(int countSoldierAtHome) {
    int c = 1;
    if (countSoldierAtHome >= 3 && !IsTutorial()) c = countSoldierAtHome < 7 ? 2 : countSoldierAtHome < 10 ? 3 : 4;
    c += _skillManager->GetLevelSkill(SoldierType::Statue, SkillType::StatueCrown);
    std::vector<ArcherTower*> posted;
    std::vector<ArcherTower*> rest;
    for (ArcherTower* tower : _entityManager.FindEntities<ArcherTower>()) {
        if (tower->Faction() != _faction) continue;
        if (static_cast<int>(posted.size()) < c) posted.push_back(tower);
        else rest.push_back(tower);
    }
    if (_rearrangeSoldier) _rearrangeSoldier->SortArcherTower(posted);
    for (ArcherTower* tower : rest) tower->SetActiveDefend(false);
}

std::vector<Soldier*> DefaultFactionManager::FindSoldierByFaction(Tolvar::Faction faction) {
    std::vector<Soldier*> result;
    for (Soldier* soldier : _entityManager.FindEntities<Soldier>())
        if (soldier->Faction() == faction && soldier->CurState() != SoldierState::DIE) result.push_back(soldier);
    return result;
}

float DefaultFactionManager::Power() {
    float power = 0.0f;
    for (Soldier* soldier : FindSoldierByFaction(_faction)) power += soldier->Power();
    return power;
}

// ---- starting a side -----------------------------------------------------------------------------

void DefaultFactionManager::ClearBattle() {
    if (IScheduleManager* scheduler = _entityManager.ScheduleManager())
        for (int key : _spawnTimers) scheduler->Clear(key);
    _spawnTimers.clear();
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
    if (_attackMode != AttackMode::DEFENSE) {
        // Even BOSS ends with its battle.
        _attackMode = AttackMode::DEFENSE;
        DispatchEvent([](const FactionObserver& o) {
            if (o.GameModeChanged) o.GameModeChanged();
        });
    }
}

void DefaultFactionManager::ResetGame() {
    if (!Level()) {
        Engine::Log::Error("faction manager: ResetGame without a level; the side stays empty");
        return;
    }
    ClearBattle();
    SetMoney(Level()->BasicGold());
    if (_strategyManager) _strategyManager->ResetGame();
    _resetting = true;
    SetCountSoldier(0);
    _resetting = false;
    _hasCallReinforcement = false;
    _isEndGame = false;
    SpawnGoldMine();
    SpawnStatue();
    SpawnArcherTowers(_skillManager->GetLevelSkill(SoldierType::Statue, SkillType::StatueCrown) + MAX_ARCHER_TOWER);
    InitializeUnits();
}

void DefaultFactionManager::SpawnGoldMine() {
    if (_faction == Tolvar::Faction::Foe && IsDefenseLevel()) return;
    IEntityCreator* creator = _entityManager.EntityCreator();
    if (!creator) {
        Engine::Log::Error("faction manager: the battle has no entity templates; no gold mines");
        return;
    }
    const float d = _faction == Tolvar::Faction::Ally ? 1.0f : -1.0f;
    const Engine::Vec2 positions[] = {{_homePos.x + 11.3f * d, _homePos.y - 1.2f},
                                      {_homePos.x + 13.0f * d, _homePos.y + 0.8f},
                                      {_homePos.x + 16.0f * d, _homePos.y - 0.1f},
                                      {_homePos.x + 19.0f * d, _homePos.y - 1.1f}};
    for (const Engine::Vec2& position : positions) {
        GoldMine* mine = creator->Create<GoldMine>();
        if (!mine) {
            Engine::Log::Error("faction manager: no gold mine template; the side has no mines");
            return;
        }
        mine->GetObject().SetParent(_entityManager.View(), false);
        mine->SetLocalPosition(position);
        _entityManager.AddEntity(*mine);
        mine->SetFaction(_faction);
        _goldMines.push_back(mine);
    }
}

void DefaultFactionManager::SpawnStatue() {
    if (_statue && _statue->IsAlive() && _statue->IsRegistered() && _statue->FactionManager() == this) _statue->Kill();
    // A killed statue goes back to the pool and may serve the other side next: never keep it.
    _statue = nullptr;
    if (_faction == Tolvar::Faction::Foe && IsDefenseLevel()) return;
    SpawnStatueUnit();
}

Soldier* DefaultFactionManager::SpawnStatueUnit() {
    IPoolManager* pools = _entityManager.PoolManager();
    Tolvar::Statue* statue = pools ? pools->Create<Tolvar::Statue>() : nullptr;
    if (!statue) {
        Engine::Log::Error("faction manager: no statue can be made; the side has none");
        return nullptr;
    }
    const IConfigManager* config = _entityManager.ConfigManager();
    statue->GetObject().SetParent(_entityManager.View(), false);
    statue->SetLocalPosition(
        {_homePos.x + (_faction == Tolvar::Faction::Ally ? 8.0f : -8.0f), _homePos.y - 0.2f});
    _entityManager.AddEntity(*statue);
    _statue = statue;
    statue->SetFactionManager(this);
    const float health = IsTutorial() ? static_cast<float>(StatueHealthTutorial()) : config ? config->StatueHP() : 0.0f;
    statue->SetMaxHealth(Stat(health, Multiplier(SoldierType::Statue, SkillType::Health)));
    statue->SetAttackDamage(Stat(0.0f, 0.0f));
    statue->SetFaction(_faction);
    if (const ILevelConfig* level = Level()) {
        statue->SetStatueType(level->StatueType());
        statue->SetStatueSkin(level->StatueSkin());
    }
    return statue;
}

void DefaultFactionManager::SpawnArcherTowers(int count) {
    for (int i = 0; i < count; ++i)
        if (!SpawnArcherTower()) return;
}

Soldier* DefaultFactionManager::SpawnArcherTower() {
    IPoolManager* pools = _entityManager.PoolManager();
    const IConfigManager* config = _entityManager.ConfigManager();
    ArcherTower* tower = pools && config ? pools->Create<ArcherTower>() : nullptr;
    if (!tower) {
        if (!_reportedNoTowers) {
            _reportedNoTowers = true;
            Engine::Log::Error("faction manager: no archer tower can be made; the side has none");
        }
        return nullptr;
    }
    const float damage = IsTutorial() ? 7.0f : config->ArcherTowerAttackDamage();
    tower->GetObject().SetParent(_entityManager.View(), false);
    const float r = _entityManager.GetRandom().Range(-2.0f, 2.0f);
    tower->SetLocalPosition({_homePos.x, _homePos.y + r});
    _entityManager.AddEntity(*tower);
    tower->SetFactionManager(this);
    tower->SetAttackDamage(Stat(damage, Multiplier(SoldierType::Statue, SkillType::AttackDamage)));
    tower->SetAttackSpeed(Stat(config->ArcherTowerAttackSpeed(), 1.0f));
    tower->SetAttackDistance(Stat(config->ArcherTowerAttackDistance(), 1.0f));
    tower->SetMoveSpeed(Stat(config->ArcherTowerMoveSpeed(), 1.0f));
    tower->SetFaction(_faction);
    tower->SetFencePosX(_fencePos.x);
    tower->SetSkinType(GetSkin());
    tower->SetActiveDefend(false);
    ++_spawned[Index(SoldierType::ArcherTower)];
    return tower;
}

void DefaultFactionManager::InitializeUnits() {
    for (auto& [spawner, count] : GetInitialUnitsConfig()) SpawnWithAmount(spawner, count);
}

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
        ScheduleSpawn(delay, [this, spawner] {
            if (Soldier* unit = spawner()) SetCountSoldier(_countSoldier + unit->Space());
        });
    }
}

void DefaultFactionManager::ScheduleSpawn(float delay, std::function<void()> spawn) {
    IScheduleManager* scheduler = _entityManager.ScheduleManager();
    if (!scheduler) return;
    auto key = std::make_shared<int>(0);
    *key = scheduler->ScheduleOnce(delay, [this, key, spawn = std::move(spawn)] {
        std::erase(_spawnTimers, *key);
        spawn();
        // The last awaited attacker may have come to nothing.
        if (_countSoldier == 0 && _faction == Tolvar::Faction::Foe && IsDefenseLevel()) CheckDefenseKillAll();
    });
    _spawnTimers.push_back(*key);
}

// ---- spawning ------------------------------------------------------------------------------------

float DefaultFactionManager::Multiplier(SoldierType type, SkillType skill) {
    return _skillManager ? _skillManager->GetLevelMultiplier(type, skill) : 1.0f;
}

Profile DefaultFactionManager::ProfileOf(SoldierType type) {
    Profile p;
    const IConfigManager* config = _entityManager.ConfigManager();
    if (!config) return p;
    const IConfigManager& c = *config;
    using K = SoldierType;
    using S = SkillType;
    switch (type) {
        case K::Miner:
            p.HP = c.MinerHP(), p.AttackSpeed = c.MinerAttackSpeed(), p.AttackDamage = c.MinerAttackDamage();
            p.AttackDistance = c.MinerAttackDistance(), p.MoveSpeed = c.MinerMoveSpeed();
            p.BagSize = c.MinerBagSize(), p.MineTime = c.MinerMiningTime();
            p.BagSizeLevel = Multiplier(K::Miner, S::BagSize);
            p.MineTimeLevel = Multiplier(K::Miner, S::MineSpeed);
            p.MoveSpeedLevel = Multiplier(K::Miner, S::MoveSpeed);
            break;
        case K::Swordmen:
            p.HP = IsTutorial() ? 150.0f : c.SwordmenHP(), p.AttackSpeed = c.SwordmenAttackSpeed();
            p.AttackDamage = c.SwordmenAttackDamage(), p.AttackDistance = c.SwordmenAttackDistance();
            p.MoveSpeed = c.SwordmenMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Swordmen, S::AttackDamage);
            break;
        case K::Archer:
            p.HP = c.ArcherHP(), p.AttackSpeed = c.ArcherAttackSpeed(), p.AttackDamage = c.ArcherAttackDamage();
            p.AttackDistance = c.ArcherAttackDistance(), p.MoveSpeed = c.ArcherMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Archer, S::AttackDamage);
            break;
        case K::Hoplite:
            p.HP = c.SpearHP(), p.AttackSpeed = c.SpearAttackSpeed(), p.AttackDamage = c.SpearAttackDamage();
            p.AttackDistance = c.SpearAttackDistance(), p.MoveSpeed = c.SpearMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Hoplite, S::AttackDamage);
            p.HPLevel = Multiplier(K::Hoplite, S::Health);
            break;
        case K::Bombardier:
            p.HP = c.BombardierHP(), p.AttackSpeed = c.BombardierAttackSpeed();
            p.AttackDamage = c.BombardierAttackDamage(), p.AttackDistance = c.BombardierAttackDistance();
            p.MoveSpeed = c.BombardierMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Bombardier, S::AttackDamage);
            p.HPLevel = Multiplier(K::Bombardier, S::Health);
            break;
        case K::Wizard:
            p.HP = c.WizardHP(), p.AttackSpeed = c.WizardAttackSpeed(), p.AttackDamage = c.WizardAttackDamage();
            p.AttackDistance = c.WizardAttackDistance(), p.MoveSpeed = c.WizardMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Wizard, S::AttackDamage);
            p.HPLevel = Multiplier(K::Wizard, S::Health);
            break;
        case K::Giant:
            p.HP = c.GiantHP(), p.AttackSpeed = c.GiantAttackSpeed(), p.AttackDamage = c.GiantAttackDamage();
            p.AttackDistance = c.GiantAttackDistance(), p.MoveSpeed = c.GiantMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Giant, S::AttackDamage);
            p.HPLevel = Multiplier(K::Giant, S::Health);
            break;
        case K::Boss: {
            const ILevelConfig* level = Level();
            p.HP = level ? static_cast<float>(level->BossHealth()) : 0.0f;
            p.AttackSpeed = c.GiantAttackSpeed();
            p.AttackDamage = level ? static_cast<float>(level->BossDamage()) : 0.0f;
            p.AttackDistance = 2.0f, p.MoveSpeed = c.GiantMoveSpeed();
            break;
        }
        // Each zombie kind borrows the stats and skills of one army kind.
        case K::WalkerZombie:
            p.HP = c.WalkerZombieHP(), p.AttackSpeed = c.SwordmenAttackSpeed();
            p.AttackDamage = c.SwordmenAttackDamage(), p.AttackDistance = c.WalkerZombieAttackDistance();
            p.MoveSpeed = c.WalkerZombieMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Swordmen, S::AttackDamage);
            break;
        case K::CreeperZombie:
            p.HP = c.CreeperZombieHP(), p.AttackSpeed = c.ArcherAttackSpeed();
            p.AttackDamage = c.ArcherAttackDamage(), p.AttackDistance = c.CreeperZombieAttackDistance();
            p.MoveSpeed = c.CreeperZombieMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Archer, S::AttackDamage);
            break;
        case K::GroundZombie:
            p.HP = c.GroundZombieHP(), p.AttackSpeed = c.SpearAttackSpeed(), p.AttackDamage = c.SpearAttackDamage();
            p.AttackDistance = c.SpearAttackDistance(), p.MoveSpeed = c.GroundZombieMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Hoplite, S::AttackDamage);
            p.HPLevel = Multiplier(K::Hoplite, S::Health);
            break;
        case K::JumpZombie:
            p.HP = c.JumpZombieHP(), p.AttackSpeed = c.BombardierAttackSpeed();
            p.AttackDamage = c.BombardierAttackDamage(), p.AttackDistance = c.JumpZombieAttackDistance();
            p.MoveSpeed = c.JumpZombieMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Bombardier, S::AttackDamage);
            p.HPLevel = Multiplier(K::Bombardier, S::Health);
            break;
        case K::GiantZombie:
            p.HP = c.GiantZombieHP(), p.AttackSpeed = c.GiantAttackSpeed(), p.AttackDamage = c.GiantAttackDamage();
            p.AttackDistance = c.GiantAttackDistance(), p.MoveSpeed = c.GiantZombieMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Giant, S::AttackDamage);
            p.HPLevel = Multiplier(K::Giant, S::Health);
            break;
        case K::BombardierZombie:
            p.HP = c.BombardierZombieHP(), p.AttackSpeed = c.WizardAttackSpeed(), p.AttackDamage = 20.0f;
            p.AttackDistance = c.BombardierAttackDistance(), p.MoveSpeed = c.BombardierZombieMoveSpeed();
            p.AttackDamageLevel = Multiplier(K::Wizard, S::AttackDamage);
            p.HPLevel = Multiplier(K::Wizard, S::Health);
            break;
        default: break;
    }
    return p;
}

Soldier* DefaultFactionManager::SpawnSoldier(const Profile& profile, Soldier& entity) {
    entity.GetObject().SetParent(_entityManager.View(), false);
    const float r = _entityManager.GetRandom().Range(-2.0f, 1.2f);
    entity.SetLocalPosition({_homePos.x, _homePos.y + r});
    _entityManager.AddEntity(entity);
    entity.SetFactionManager(this);
    entity.SetMaxHealth(Stat(profile.HP, profile.HPLevel));
    entity.SetAttackDamage(Stat(profile.AttackDamage, profile.AttackDamageLevel));
    entity.SetAttackSpeed(Stat(profile.AttackSpeed, profile.AttackSpeedLevel));
    entity.SetAttackDistance(Stat(profile.AttackDistance, profile.AttackDistanceLevel));
    entity.SetMoveSpeed(Stat(profile.MoveSpeed, profile.MoveSpeedLevel));
    entity.SetFaction(_faction);
    entity.SetSkinType(GetSkin());
    switch (_attackMode) {
        case AttackMode::ATTACK: entity.AttackMode(); break;
        case AttackMode::DEFENSE:
            SortSoldier();
            entity.DefenseMode();
            break;
        case AttackMode::RETREAT: entity.RetreatMode(); break;
        case AttackMode::BOSS: entity.BossMode(); break;
    }
    const SoldierType type = entity.SoldierType();
    if (Index(type) < KindCount) ++_spawned[Index(type)];
    return &entity;
}

Soldier* DefaultFactionManager::SpawnKind(SoldierType type) {
    IPoolManager* pools = _entityManager.PoolManager();
    if (!pools) {
        Engine::Log::Error("faction manager: the battle has no pools; nothing can be spawned");
        return nullptr;
    }
    const IConfigManager* config = _entityManager.ConfigManager();
    if (!config) {
        Engine::Log::Error("faction manager: the battle has no stat sheet; nothing can be spawned");
        return nullptr;
    }
    const Profile profile = ProfileOf(type);
    switch (type) {
        case SoldierType::Miner: {
            auto* miner = pools->Create<Miner>();
            if (!miner) return nullptr;
            SpawnSoldier(profile, *miner);
            miner->SetTimeMining(Stat(profile.MineTime, profile.MineTimeLevel));
            miner->SetBagSize(Stat(static_cast<float>(profile.BagSize), profile.BagSizeLevel));
            return miner;
        }
        case SoldierType::Swordmen: {
            auto* unit = pools->Create<Swordmen>();
            return unit ? SpawnSoldier(profile, *unit) : nullptr;
        }
        case SoldierType::Archer: {
            auto* unit = pools->Create<Archer>();
            return unit ? SpawnSoldier(profile, *unit) : nullptr;
        }
        case SoldierType::Hoplite: {
            auto* unit = pools->Create<Hoplite>();
            if (!unit) return nullptr;
            SpawnSoldier(profile, *unit);
            if (HasHealth* health = unit->GetHasHealth()) {
                const Skill* block = _skillManager->GetSkill(SoldierType::Hoplite, SkillType::BlockAttack);
                health->BlockChance = block ? block->Rate * static_cast<float>(block->CurrentLevel) : 0.0f;
            }
            return unit;
        }
        case SoldierType::Bombardier: {
            auto* unit = pools->Create<Bombardier>();
            if (!unit) return nullptr;
            SpawnSoldier(profile, *unit);
            unit->SetAreaDamge(Stat(config->BombardierAreaDamage(), 1.0f));
            return unit;
        }
        case SoldierType::Wizard: {
            auto* unit = pools->Create<Wizard>();
            if (!unit) return nullptr;
            SpawnSoldier(profile, *unit);
            unit->SetAreaDamage(Stat(config->WizardAreaDamage(), 1.0f));
            return unit;
        }
        case SoldierType::Giant: return Made(pools->Create<Giant>(), profile);
        case SoldierType::Boss: {
            auto* boss = pools->Create<Boss>();
            if (!boss) return nullptr;
            if (const ILevelConfig* level = Level()) boss->SetBossType(level->BossType());
            return SpawnSoldier(profile, *boss);
        }
        case SoldierType::WalkerZombie: return Made(pools->Create<WalkerZombie>(), profile);
        case SoldierType::CreeperZombie: return Made(pools->Create<CreeperZombie>(), profile);
        case SoldierType::GroundZombie: return Made(pools->Create<GroundZombie>(), profile);
        case SoldierType::JumpZombie: return Made(pools->Create<JumpZombie>(), profile);
        case SoldierType::GiantZombie: return Made(pools->Create<GiantZombie>(), profile);
        case SoldierType::BombardierZombie: {
            auto* unit = pools->Create<BombardierZombie>();
            if (!unit) return nullptr;
            SpawnSoldier(profile, *unit);
            unit->SetAreaDamge(Stat(config->WizardAreaDamage(), 1.0f));
            return unit;
        }
        case SoldierType::ArcherTower: return SpawnArcherTower();
        default:
            if (Index(type) < KindCount && !_reportedMissingKind[Index(type)]) {
                _reportedMissingKind[Index(type)] = true;
                Engine::Log::Error("faction manager: " + EnumLabel(type) +
                                   " units are not available in this build; none is spawned");
            }
            return nullptr;
    }
}

Soldier* DefaultFactionManager::Made(Soldier* unit, const Profile& profile) {
    return unit ? SpawnSoldier(profile, *unit) : nullptr;
}

DefaultFactionManager::Spawner DefaultFactionManager::SpawnerFor(SoldierType type) {
    return [this, type] { return SpawnKind(type); };
}

Soldier* DefaultFactionManager::Spawn(SoldierType type) { return SpawnKind(type); }

SoldierSkin DefaultFactionManager::GetSkin() {
    const int level = CurrentCampaignLevel();
    const bool ally = _faction == Tolvar::Faction::Ally;
    if (level == 1) return SoldierSkin::Default;
    if (level >= 40) return ally ? SoldierSkin::Gold : SoldierSkin::Bone;
    switch (((level % 4) + 4) % 4) {
        case 2: return ally ? SoldierSkin::Gold : SoldierSkin::Yellow;
        case 3: return ally ? SoldierSkin::Violet : SoldierSkin::Bone;
        default: return ally ? SoldierSkin::Gold : SoldierSkin::Bone;
    }
}

void DefaultFactionManager::BoosterStart(IBoosterInfo& info) {
    switch (info.Type()) {
        case BoosterType::Spawn3Archer: BoosterSpawnSoldier(SpawnerFor(SoldierType::Archer), SoldierSkin::Gold, 3); break;
        case BoosterType::Spawn2Hoplite:
            BoosterSpawnSoldier(SpawnerFor(SoldierType::Hoplite), SoldierSkin::Gold, 2);
            break;
        case BoosterType::Spawn1Wizard: BoosterSpawnSoldier(SpawnerFor(SoldierType::Wizard), SoldierSkin::Gold, 1); break;
        default: break;
    }
}

void DefaultFactionManager::BoosterSpawnSoldier(const Spawner& spawner, SoldierSkin skin, int amount) {
    for (int spawned = 0; spawned < amount && _countSoldier < Constant::SOLDIER_SPACE; ++spawned) {
        Soldier* unit = spawner();
        if (!unit) return;
        unit->SetSkinType(skin);
        SetCountSoldier(_countSoldier + 1);
    }
}

// ---- reinforcements ------------------------------------------------------------------------------

std::vector<std::pair<SoldierType, int>> DefaultFactionManager::GetAllyReinforcementsConfig(int level) {
    using K = SoldierType;
    // Swordmen, Archer, Hoplite, Bombardier, Wizard, Giant per band of levels.
    struct Band {
        int from, to;
        int counts[6];
    };
    static constexpr Band bands[] = {
        {2, 5, {4, 1, 0, 0, 0, 0}},      {6, 6, {4, 2, 0, 0, 0, 0}},     {7, 8, {5, 3, 0, 0, 0, 0}},
        {9, 9, {6, 2, 1, 0, 0, 0}},      {10, 10, {6, 2, 2, 0, 0, 0}},   {11, 11, {6, 3, 3, 0, 0, 0}},
        {12, 12, {7, 4, 3, 0, 0, 0}},    {13, 13, {7, 4, 4, 0, 0, 0}},   {14, 14, {8, 4, 3, 1, 0, 0}},
        {15, 16, {8, 5, 4, 2, 0, 0}},    {17, 17, {10, 8, 5, 3, 0, 0}},  {18, 20, {10, 8, 5, 3, 1, 0}},
        {21, 21, {10, 8, 5, 3, 2, 0}},   {22, 24, {15, 9, 6, 2, 2, 0}},  {25, 120, {15, 15, 8, 4, 4, 4}},
    };
    static constexpr K kinds[] = {K::Swordmen, K::Archer, K::Hoplite, K::Bombardier, K::Wizard, K::Giant};
    std::vector<std::pair<K, int>> wave;
    for (const Band& band : bands) {
        if (level < band.from || level > band.to) continue;
        for (int i = 0; i < 6; ++i)
            if (band.counts[i] > 0) wave.emplace_back(kinds[i], band.counts[i]);
    }
    return wave;
}

std::vector<std::pair<SoldierType, int>> DefaultFactionManager::GetFoeReinforcementsConfig(int level) {
    using K = SoldierType;
    if (level >= 14) return level <= 120 ? GetAllyReinforcementsConfig(level) : std::vector<std::pair<K, int>>{};
    struct Band {
        int from, to;
        int swordmen, archer, hoplite;
    };
    static constexpr Band bands[] = {
        {3, 4, 4, 0, 0}, {5, 5, 5, 0, 0},   {6, 6, 5, 1, 0},   {7, 8, 6, 2, 0},   {9, 9, 5, 1, 1},
        {10, 10, 5, 1, 2}, {11, 11, 5, 2, 2}, {12, 12, 6, 3, 2}, {13, 13, 7, 3, 2},
    };
    std::vector<std::pair<K, int>> wave;
    for (const Band& band : bands) {
        if (level < band.from || level > band.to) continue;
        if (band.swordmen > 0) wave.emplace_back(K::Swordmen, band.swordmen);
        if (band.archer > 0) wave.emplace_back(K::Archer, band.archer);
        if (band.hoplite > 0) wave.emplace_back(K::Hoplite, band.hoplite);
    }
    return wave;
}

bool DefaultFactionManager::CallReinforcements() {
    const int level = CurrentCampaignLevel();
    if (_isEndGame || _hasCallReinforcement) return false;
    if (_faction == Tolvar::Faction::Foe ? level < 3 : level < 2) return false;
    _hasCallReinforcement = true;
    auto wave = _faction == Tolvar::Faction::Ally ? GetAllyReinforcementsConfig(level) : GetFoeReinforcementsConfig(level);
    Engine::Random& random = _entityManager.GetRandom();
    std::vector<std::pair<float, std::pair<SoldierType, int>>> keyed;
    for (const auto& pair : wave) keyed.emplace_back(random.Range(0.0f, 1.0f), pair);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, pair] : keyed) SpawnReinforcement(SpawnerFor(pair.first), pair.second);
    return true;
}

bool DefaultFactionManager::HasReinforcementWave() const {
    const int level = CurrentCampaignLevel();
    const auto wave =
        _faction == Tolvar::Faction::Ally ? GetAllyReinforcementsConfig(level) : GetFoeReinforcementsConfig(level);
    return std::any_of(wave.begin(), wave.end(), [](const auto& pair) { return pair.second > 0; });
}

void DefaultFactionManager::SpawnReinforcement(const Spawner& spawner, int amount) {
    Engine::Random& random = _entityManager.GetRandom();
    for (int i = 0; i < amount; ++i) {
        ScheduleSpawn(random.Range(0.0f, 4.0f), [spawner] {
            if (Soldier* unit = spawner()) {
                unit->SetIsReinforcement(true);
                unit->AttackMode();
            }
        });
    }
}

// ---- end rules -----------------------------------------------------------------------------------

void DefaultFactionManager::Complete(Tolvar::Faction winner, CompleteReason reason) {
    if (IStateManager* state = _entityManager.StateManager()) state->Complete(winner, reason);
    if (IFactionManager* left = _entityManager.LeftFactionManager()) left->EndGame(winner);
    if (IFactionManager* right = _entityManager.RightFactionManager()) right->EndGame(winner);
}

void DefaultFactionManager::OnStatueDie() {
    const ILevelConfig* level = Level();
    if (_strategyManager && _strategyManager->IsAuto() && level && level->Mode() == GameMode::Boss) {
        SetMode(AttackMode::BOSS);
        SpawnKind(SoldierType::Boss);
        return;
    }
    Complete(Other(), CompleteReason::StatueCollapsed);
}

void DefaultFactionManager::OnBossDie() {
    const ILevelConfig* level = Level();
    if (!level || level->Mode() != GameMode::Boss) return;
    Complete(Other(), CompleteReason::BossDie);
}

void DefaultFactionManager::DefenseTimeout() { DefenseSuccess(CompleteReason::DefenseTimeOut); }

void DefaultFactionManager::DefenseSuccess(CompleteReason reason) { Complete(Tolvar::Faction::Ally, reason); }

bool DefaultFactionManager::AttackersRemain() {
    if (!_spawnTimers.empty()) return true;
    for (Soldier* soldier : FindSoldierByFaction(_faction)) {
        const SoldierType type = soldier->SoldierType();
        if (type == SoldierType::Statue || type == SoldierType::ArcherTower) continue;
        if (soldier->IsAlive() && soldier->Health() > 0.0f) return true;
    }
    return false;
}

void DefaultFactionManager::CheckDefenseKillAll() {
    if (!AttackersRemain()) DefenseSuccess(CompleteReason::DefenseKillAll);
}

void DefaultFactionManager::EndGame(Tolvar::Faction winner) {
    if (_isEndGame) return;
    _isEndGame = true;
    if (_strategyManager) _strategyManager->EndGame();
    if (_buySoldierManager) _buySoldierManager->EndGame();
    for (Soldier* soldier : FindSoldierByFaction(_faction)) soldier->EndGame(winner);
}

}  // namespace Tolvar
