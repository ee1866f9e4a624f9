/*
 * Carries out one side's boosters: GetInfo turns a kind into a parameter record, and UseBooster
 * hands it to the routine that changes units, money or the training queue at once. The training,
 * mining and statue effects also end by timer: a new use first clears the timer of an earlier one,
 * then keeps the new key in a member that Reset and the destructor clear. Observers hear of a
 * beginning for training, mining and extra soldiers, and of an end for the first two.
 */
#include "Game/Battle/Control/BoosterManager.h"

#include <stdexcept>

#include "Engine/Log.h"
#include "Engine/Random.h"
#include "Game/Battle/Control/BuySoldierManager.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/World/CharacterStats.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/Units/DamageBooster.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Battle/World/Units/Nightwing.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/Constant.h"
#include "Game/Data/SaturatingMath.h"

namespace Tolvar {

namespace {

StatPtr Stat(float base, float multiplier = 1.0f) { return std::make_shared<DefaultCharacterStats>(base, multiplier); }

}  // namespace

DefaultBoosterManager::DefaultBoosterManager(IFactionManager& factionManager) : _factionManager(factionManager) {}

DefaultBoosterManager::~DefaultBoosterManager() {
    // The end timers call back into this executor.
    ClearTimer(_idTrainingHasty);
    ClearTimer(_idStatueTurret);
    ClearTimer(_idMineHarder);
}

IEntityManager* DefaultBoosterManager::Manager() const { return _factionManager.EntityManager(); }

IScheduleManager* DefaultBoosterManager::Scheduler() const {
    IEntityManager* manager = Manager();
    return manager ? manager->ScheduleManager() : nullptr;
}

// Takes the member by reference so that the key is forgotten even when there is no scheduler. Keys
// of 0 or less stand for no timer and never reach the scheduler, so a second call does nothing
// more.
void DefaultBoosterManager::ClearTimer(int& key) {
    if (key > 0)
        if (IScheduleManager* scheduler = Scheduler()) scheduler->Clear(key);
    key = -1;
}

// Only the timers are dropped here: no time scale is put back, no turret is stopped and End is not
// called.
void DefaultBoosterManager::Reset() {
    ClearTimer(_idTrainingHasty);
    ClearTimer(_idStatueTurret);
    ClearTimer(_idMineHarder);
}

// Holds both sides' soldiers in whatever state they are, so callers filter by faction and state.
// They also resolve each handle right before use and skip a null one.
std::vector<Engine::ComponentHandle<Soldier>> DefaultBoosterManager::Snapshot() const {
    std::vector<Engine::ComponentHandle<Soldier>> result;
    IEntityManager* manager = Manager();
    if (!manager) return result;
    for (Soldier* soldier : manager->FindEntities<Soldier>()) result.push_back(soldier->HandleAs<Soldier>());
    return result;
}

int DefaultBoosterManager::Get(BoosterType type) const {
    auto it = _boosters.find(type);
    return it == _boosters.end() ? 0 : it->second;
}

// Each use gets its own record, shared because an end timer can hold it after the call has
// returned. Values a kind does not need stay 0: ToxicRain has damage 0.15 but no duration. The
// time scale is an amount to add, not a factor: MineHarder's 0.5 turns 1.0 into 1.5.
std::shared_ptr<DefaultBoosterManager::BoosterInfo> DefaultBoosterManager::GetInfo(BoosterType type) {
    auto info = std::make_shared<BoosterInfo>();
    info->SetType(type);
    switch (type) {
        case BoosterType::TrainingHasty:
            info->SetDuration(static_cast<float>(Constant::DUR_BOOSTER_TRAINING));
            info->SetTimeScale(TRAINING_HASTY_SCALE);
            break;
        case BoosterType::MineHarder:
            info->SetDuration(MINE_HARDER_DURATION);
            info->SetTimeScale(MINE_HARDER_SCALE);
            break;
        case BoosterType::StatueTurret: info->SetDuration(STATUE_TURRET_DURATION); break;
        case BoosterType::ToxicRain: info->SetDamagePercent(0.15f); break;
        case BoosterType::BurningArrows: info->SetDamagePercent(0.2f); break;
        case BoosterType::FranticThunder: info->SetDamagePercent(0.25f); break;
        case BoosterType::Nightwing: info->SetDuration(static_cast<float>(Constant::DUR_BOOSTER_NIGHTWING)); break;
        case BoosterType::HealAll50:
        case BoosterType::Spawn3Archer:
        case BoosterType::Spawn2Hoplite:
        case BoosterType::Spawn1Wizard:
        case BoosterType::CallReinforcement:
        case BoosterType::InGameGold: break;
        default: throw std::out_of_range("type");
    }
    return info;
}

bool DefaultBoosterManager::Use(BoosterType type, int /*amount*/) { return UseBooster(type); }

// Routines with a bool result can refuse; the others count as used even if they found no unit to
// act on. A new kind needs a case both in GetInfo and here, otherwise using it throws.
bool DefaultBoosterManager::UseBooster(BoosterType type) {
    const std::shared_ptr<BoosterInfo> info = GetInfo(type);
    switch (info->Type()) {
        case BoosterType::TrainingHasty: BoosterTrainingHasty(info); return true;
        case BoosterType::MineHarder: BoosterMineHarder(info); return true;
        case BoosterType::HealAll50: BoosterHealthHealth(info); return true;
        case BoosterType::StatueTurret: BoosterStatueTurret(info); return true;
        case BoosterType::ToxicRain:
        case BoosterType::BurningArrows: DamageRangeBooster(info, RAIN_SPACING); return true;
        case BoosterType::FranticThunder: DamageRangeBooster(info, THUNDER_SPACING); return true;
        case BoosterType::Nightwing: return BoosterSpawnNightwing(info);
        case BoosterType::Spawn3Archer:
        case BoosterType::Spawn2Hoplite:
        case BoosterType::Spawn1Wizard: return BoosterSpawnSoldier(info);
        case BoosterType::CallReinforcement: return BoosterCallReinforcement();
        case BoosterType::InGameGold:
            _factionManager.SetMoney(SaturatingMath::Add(_factionManager.Money(), IN_GAME_GOLD));
            return true;
    }
    throw std::out_of_range("type");
}

void DefaultBoosterManager::Begin(IBoosterInfo& info) {
    DispatchEvent([&info](const BoosterObserver& o) {
        if (o.OnBoosterBegin) o.OnBoosterBegin(info);
    });
}

void DefaultBoosterManager::End(IBoosterInfo& info) {
    DispatchEvent([&info](const BoosterObserver& o) {
        if (o.OnBoosterEnd) o.OnBoosterEnd(info);
    });
}

// The queue is sped up before observers hear of it, so they already see the new scales. A second
// use during the first adds up and restarts the time: 1.0 becomes 1.6, then 2.2, and the one end
// that remains sets 1.0.
void DefaultBoosterManager::BoosterTrainingHasty(const std::shared_ptr<BoosterInfo>& info) {
    if (IBuySoldierManager* queue = _factionManager.BuySoldierManager()) queue->BoosterStart(*info);
    Begin(*info);
    // Must come before the new key is stored, or the earlier timer could no longer be cleared and
    // would end the boost while the second use still runs.
    ClearTimer(_idTrainingHasty);
    IScheduleManager* scheduler = Scheduler();
    if (!scheduler) return;
    _idTrainingHasty = scheduler->ScheduleOnce(info->Duration(), [this, info] {
        // The fired timer's key is dropped first: if an observer starts the same booster again
        // during End, its new key must not be overwritten.
        _idTrainingHasty = -1;
        if (IBuySoldierManager* queue = _factionManager.BuySoldierManager()) queue->BoosterEnd(*info);
        End(*info);
    });
}

// Speeds up only the miners of this side that are alive now, not those made later. Their handles
// move into the end timer. A repeated use needs no merging of lists, as a miner still alive on
// this side from the first use is found again by the second.
void DefaultBoosterManager::BoosterMineHarder(const std::shared_ptr<BoosterInfo>& info) {
    std::vector<Engine::ComponentHandle<Miner>> miners;
    if (IEntityManager* manager = Manager())
        for (Miner* miner : manager->FindEntities<Miner>())
            if (miner->Faction() == _factionManager.Faction() && miner->CurState() != SoldierState::DIE &&
                miner->IsAlive())
                miners.push_back(miner->HandleAs<Miner>());
    for (const auto& handle : miners)
        if (Miner* miner = handle.Get()) miner->SetTimeScale(miner->TimeScale() + info->TimeScale());
    Begin(*info);
    ClearTimer(_idMineHarder);
    IScheduleManager* scheduler = Scheduler();
    if (!scheduler) return;
    _idMineHarder = scheduler->ScheduleOnce(info->Duration(), [this, info, miners = std::move(miners)] {
        _idMineHarder = -1;
        for (const auto& handle : miners) {
            Miner* miner = handle.Get();
            // A pooled miner may meanwhile serve the other side; a new life starts unboosted anyway.
            if (!miner || !miner->IsAlive() || miner->FactionManager() != &_factionManager) continue;
            // A fixed 1.0 instead of subtracting 0.5: two overlapping uses bring a miner to 2.0,
            // and with just one end left a subtraction would leave it at 1.5.
            miner->SetTimeScale(1.0f);
        }
        End(*info);
    });
}

void DefaultBoosterManager::BoosterHealthHealth(const std::shared_ptr<BoosterInfo>&) {
    for (const auto& handle : Snapshot()) {
        Soldier* soldier = handle.Get();
        // Statues are skipped here; the StatueTurret booster heals them instead.
        if (!soldier || soldier->Faction() != _factionManager.Faction() || soldier->CurState() == SoldierState::DIE ||
            soldier->SoldierType() == SoldierType::Statue)
            continue;
        soldier->Heal(0.5f);
    }
}

// The statues are copied into a list before any is acted on, so those calls cannot disturb the
// search being walked. Plain pointers suffice because they are used within this call; the end
// timer looks the statues up again instead of keeping them.
void DefaultBoosterManager::BoosterStatueTurret(const std::shared_ptr<BoosterInfo>& info) {
    IEntityManager* manager = Manager();
    if (manager) {
        std::vector<Statue*> statues;
        for (Statue* statue : manager->FindEntities<Statue>()) statues.push_back(statue);
        for (Statue* statue : statues) {
            if (statue->CurState() == SoldierState::DIE || statue->Faction() != _factionManager.Faction()) continue;
            statue->Heal(0.5f);
            statue->StartSpawnLaze();
        }
    }
    ClearTimer(_idStatueTurret);
    IScheduleManager* scheduler = Scheduler();
    if (!scheduler) return;
    _idStatueTurret = scheduler->ScheduleOnce(info->Duration(), [this] {
        _idStatueTurret = -1;
        IEntityManager* m = Manager();
        if (!m) return;
        std::vector<Statue*> statues;
        for (Statue* statue : m->FindEntities<Statue>()) statues.push_back(statue);
        for (Statue* statue : statues)
            if (statue->CurState() != SoldierState::DIE && statue->Faction() == _factionManager.Faction())
                statue->StopSpawnLaze();
    });
}

// Works in two independent halves: the strikes drawn across the field and the damage dealt to the
// other side. Without both sides or a scheduler only the picture is left out. The spacing must be
// above 0, or x would never reach the right fence.
void DefaultBoosterManager::DamageRangeBooster(const std::shared_ptr<BoosterInfo>& info, float deltaDistance) {
    IEntityManager* manager = Manager();
    if (!manager) return;
    IFactionManager* left = manager->LeftFactionManager();
    IFactionManager* right = manager->RightFactionManager();
    IScheduleManager* scheduler = manager->ScheduleManager();
    if (left && right && scheduler && deltaDistance > 0.0f) {
        // The picture always runs from the left fence to the right one, whoever casts.
        const float a = left->FencePos().x;
        const float b = right->FencePos().x;
        Engine::Random& random = manager->GetRandom();
        const BoosterType type = info->Type();
        for (int i = 0;; ++i) {
            // Computed from the index so that rounding errors do not add up. With fences at -6 and
            // 6 and a spacing of 3.5 the strikes stand at -6, -2.5, 1 and 4.5; 8 ends the loop.
            // The negated test also stops on a NaN.
            const float x = a + static_cast<float>(i) * deltaDistance;
            if (!(x < b)) break;
            const float y = random.Range(-4.5f, 0.0f);
            const float delay = random.Range(0.0f, 2.0f);
            // The entity manager owns the scheduler: while this timer can fire, the manager exists.
            scheduler->ScheduleOnce(delay, [manager, x, y, type] {
                EntityHelper::CreateEntity<DamageBooster>(*manager, [x, y, type](DamageBooster& strike) {
                    strike.SetLocalPosition({x, y});
                    strike.SetType(type);
                });
            });
        }
    }

    // The damage does not wait for the picture.
    for (const auto& handle : Snapshot()) {
        Soldier* soldier = handle.Get();
        if (!soldier || soldier->Faction() == _factionManager.Faction() || soldier->CurState() == SoldierState::DIE ||
            soldier->SoldierType() == SoldierType::Statue)
            continue;
        HasHealth* health = soldier->GetHasHealth();
        // Towers and the demon have no health of their own.
        if (!health || !soldier->MaxHealth()) continue;
        // The share is taken from the full health, not from what is left: at 0.2 a soldier with a
        // maximum of 150 is dealt 30 whether hurt or not.
        health->Damage(info->DamagePercent() * soldier->MaxHealth()->Value(), false, nullptr, {}, {});
    }
}

// Answers false before anything is made when the entity manager or config is missing. The demon
// borrows the archer tower's stats, with 20 added to the damage, and appears up to 2 above or
// below the home position.
bool DefaultBoosterManager::BoosterSpawnNightwing(const std::shared_ptr<BoosterInfo>& info) {
    IEntityManager* manager = Manager();
    const IConfigManager* config = manager ? manager->ConfigManager() : nullptr;
    if (!manager || !config) return false;
    const Engine::Vec2 home = _factionManager.HomePos();
    const float r = manager->GetRandom().Range(-2.0f, 2.0f);
    const Tolvar::Faction side = _factionManager.Faction();
    const SoldierSkin skin = GetSkin(side);
    IFactionManager* factionManager = &_factionManager;
    Nightwing* demon = EntityHelper::CreateEntity<Nightwing>(*manager, [&](Nightwing& unit) {
        unit.SetLocalPosition({home.x, home.y + r});
        unit.SetFactionManager(factionManager);
        unit.SetAttackDamage(Stat(config->ArcherTowerAttackDamage() + NIGHTWING_EXTRA_DAMAGE));
        unit.SetAttackSpeed(Stat(config->ArcherTowerAttackSpeed()));
        unit.SetAttackDistance(Stat(config->ArcherTowerAttackDistance()));
        unit.SetMoveSpeed(Stat(config->ArcherTowerMoveSpeed()));
        unit.SetFaction(side);
        unit.SetSkinType(skin);
    });
    if (!demon) {
        Engine::Log::Error("booster manager: no demon can be made; the booster is not used");
        return false;
    }
    if (IScheduleManager* scheduler = manager->ScheduleManager()) {
        // Each demon has its own time; the key is not kept.
        scheduler->ScheduleOnce(info->Duration(), [handle = demon->HandleAs<Nightwing>()] {
            // The handle gives null if the unit is gone, and one already dead is not killed again.
            // Neither Reset nor the destructor touches this timer.
            if (Nightwing* unit = handle.Get())
                if (unit->IsAlive()) unit->Kill();
        });
    }
    return true;
}

bool DefaultBoosterManager::BoosterSpawnSoldier(const std::shared_ptr<BoosterInfo>& info) {
    // No room for a single unit: nothing would come of it.
    const int before = _factionManager.CountSoldier();
    if (before >= Constant::SOLDIER_SPACE) return false;
    // The side spawns the units when told that the booster began.
    Begin(*info);
    // Counting again right after the announcement tells whether a listener really added units: 18
    // before and 21 after answers true, 18 and 18 false. This relies on listeners raising the
    // side's count before Begin returns.
    return _factionManager.CountSoldier() > before;
}

bool DefaultBoosterManager::BoosterCallReinforcement() {
    // The side would answer true for an empty wave and use up its call; the player's booster
    // must not be taken for nothing.
    if (const auto* side = dynamic_cast<const DefaultFactionManager*>(&_factionManager))
        if (!side->HasReinforcementWave()) return false;
    // Also refused after an earlier call, after the battle's end or below the side's first level.
    return _factionManager.CallReinforcements();
}

SoldierSkin DefaultBoosterManager::GetSkin(Tolvar::Faction faction) const {
    // Level 1 also stands for a side that is no DefaultFactionManager, which thus gets the Default
    // skin.
    int level = 1;
    if (const auto* side = dynamic_cast<const DefaultFactionManager*>(&_factionManager))
        level = side->CurrentCampaignLevel();
    if (level == 1) return SoldierSkin::Default;
    return faction == Tolvar::Faction::Foe ? SoldierSkin::Yellow : SoldierSkin::Gold;
}

}  // namespace Tolvar
