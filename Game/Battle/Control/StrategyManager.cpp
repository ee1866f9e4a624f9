/*
 * Runs one side of a battle from timers on the shared scheduler. ResetGame drops old timers,
 * prepares skills and then starts either the defence-level pair or the periodic checks, depending
 * on the level's mode. Attack, DefenseCheck and RetreatCheck each compare the two armies' power
 * and may set the side's mode; BuySoldier adds at most one order to the side's queue per tick,
 * miners first. The timer callbacks hold a raw pointer to this object, so the stored keys must be
 * cleared before it goes away.
 */
#include "Game/Battle/Control/StrategyManager.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "Engine/Log.h"
#include "Engine/Random.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Data/SkillManager.h"

namespace Tolvar {

using BuyResult = IBuySoldierManager::BuyResult;
using GameMode = ILevelConfig::GameMode;

DefaultStrategyManager::DefaultStrategyManager(IEntityManager& entityManager, IFactionManager& factionManager,
                                               bool isAuto)
    : _factionManager(factionManager), _entityManager(entityManager), _isAuto(isAuto) {}

// The scheduled callbacks capture this, so one left running would call into a destroyed object.
// The entity manager must still be alive here, as the scheduler is reached through it.
DefaultStrategyManager::~DefaultStrategyManager() { ClearScheduler(); }

IScheduleManager* DefaultStrategyManager::Scheduler() const { return _entityManager.ScheduleManager(); }

// The own side is recognised by address. The result is null when the other side has not been set,
// and IsOpponentAttack then answers false.
IFactionManager* DefaultStrategyManager::Opponent() const {
    IFactionManager* left = _entityManager.LeftFactionManager();
    return left == &_factionManager ? _entityManager.RightFactionManager() : left;
}

// ---- start and end -------------------------------------------------------------------------------

void DefaultStrategyManager::ResetGame() {
    // The same commander runs every battle of the scene: nothing of the last one may fire now.
    ClearScheduler();
    const ILevelConfig* level = _entityManager.LevelConfig();
    if (!level) {
        Engine::Log::Error("automatic commander: no level is loaded; the commander stays idle");
        return;
    }
    // Runs for a side without the automatic flag too, because such a side must still be put into
    // defence in a defence level.
    Init();
    // A defence level lives on the two timers that Init has just made, so it must leave before the
    // clearing below.
    if (!_isAuto || level->Mode() == GameMode::Defense) return;
    ClearScheduler();
    ScheduleBuy();
    // The first comparison is made at once instead of waiting for the attack timer.
    Attack();
    ScheduleAttack();
    ScheduleDefense();
    ScheduleRetreat();
}

void DefaultStrategyManager::EndGame() { ClearScheduler(); }

// Reads the level without a null check, so it may run only after ResetGame has found one.
void DefaultStrategyManager::Init() {
    if (_entityManager.LevelConfig()->Mode() == GameMode::Defense) InitDefenseMode();
    if (!_isAuto) return;
    if (!_randomSoldier) _randomSoldier.emplace();
    _randomSoldier->Clear();
    InitManualUpgrade();
}

void DefaultStrategyManager::InitDefenseMode() {
    _factionManager.SetMode(AttackMode::DEFENSE);
    if (!_isAuto) return;
    IScheduleManager* scheduler = Scheduler();
    if (!scheduler) return;
    const ILevelConfig& level = *_entityManager.LevelConfig();
    const float delay = level.DelayAttackDefenseMode();
    _idDelayAttack = scheduler->ScheduleOnce(delay, [this] { _factionManager.SetMode(AttackMode::ATTACK); });
    // Both timers count from the same start, so the second adds the delay: a delay of 10 and an
    // attack time of 60 make it fire at 70, after 60 of actual attack.
    _idTimeAttack = scheduler->ScheduleOnce(delay + level.TimeAttackDefenseMode(),
                                            [this] { _factionManager.DefenseTimeout(); });
}

// Keys go back to 0 after clearing, so a second call does not clear a key the scheduler may have
// given to someone else. Keys never made are passed on as 0.
void DefaultStrategyManager::ClearScheduler() {
    IScheduleManager* scheduler = Scheduler();
    if (!scheduler) return;
    for (int* key : {&_idAttack, &_idDefense, &_idRetreat, &_idBuy, &_idDelayAttack, &_idTimeAttack}) {
        scheduler->Clear(*key);
        *key = 0;
    }
}

void DefaultStrategyManager::ScheduleBuy() {
    // A tutorial level gets no purchase timer, and CanAttack refuses there as well; the defence
    // and retreat checks still run.
    if (_entityManager.LevelConfig()->HasTutorial()) return;
    if (IScheduleManager* scheduler = Scheduler()) _idBuy = scheduler->Schedule(BUY_INTERVAL, [this] { BuySoldier(); });
}

void DefaultStrategyManager::ScheduleAttack() {
    if (IScheduleManager* scheduler = Scheduler()) _idAttack = scheduler->Schedule(ATTACK_INTERVAL, [this] { Attack(); });
}

void DefaultStrategyManager::ScheduleDefense() {
    if (IScheduleManager* scheduler = Scheduler())
        _idDefense = scheduler->Schedule(DEFENSE_INTERVAL, [this] { DefenseCheck(); });
}

void DefaultStrategyManager::ScheduleRetreat() {
    if (IScheduleManager* scheduler = Scheduler())
        _idRetreat = scheduler->Schedule(RETREAT_INTERVAL, [this] { RetreatCheck(); });
}

// ---- random skill levels -------------------------------------------------------------------------

void DefaultStrategyManager::InitManualUpgrade() {
    const ILevelConfig& level = *_entityManager.LevelConfig();
    // Each listed kind except Boss receives its own number of random skill levels. The statue is
    // not taken from this list but from the tower skill below.
    for (const auto& [type, data] : level.Units(_factionManager.Faction())) {
        if (type == SoldierType::Boss) continue;
        InitUpgradeFor(type, data.Skill);
    }
    if (level.TowerSkill() > 0) InitUpgradeFor(SoldierType::Statue, level.TowerSkill());
}

// Zombie kinds have their skills raised under another kind: levels meant for JumpZombie go to the
// Bombardier list. Other kinds are returned unchanged.
SoldierType DefaultStrategyManager::ConvertUpgradeType(SoldierType type) {
    switch (type) {
        case SoldierType::WalkerZombie: return SoldierType::Swordmen;
        case SoldierType::CreeperZombie: return SoldierType::Archer;
        case SoldierType::GroundZombie: return SoldierType::Hoplite;
        case SoldierType::JumpZombie: return SoldierType::Bombardier;
        case SoldierType::GiantZombie: return SoldierType::Giant;
        case SoldierType::BombardierZombie: return SoldierType::Wizard;
        default: return type;
    }
}

// Spends numSkill random draws on the skills of one kind. Levels start from zero on each call, so
// results do not pile up from battle to battle; two kinds converted to the same list would
// therefore leave only the levels of the later call.
void DefaultStrategyManager::InitUpgradeFor(SoldierType type, int numSkill) {
    type = ConvertUpgradeType(type);
    SkillManager* skills = _factionManager.SkillManager();
    if (!skills) return;
    std::vector<Skill>* list = skills->GetSoldierSkills(type);
    if (!list || list->empty()) return;
    for (Skill& skill : *list) skill.CurrentLevel = 0;
    Engine::Random& random = _entityManager.GetRandom();
    for (; numSkill > 0; --numSkill) {
        // The list may be the shared tree; read it again after every change.
        list = skills->GetSoldierSkills(type);
        if (!list || list->empty()) return;
        // Once every skill is at its top, the remaining draws could change nothing.
        const auto atTop = [](const Skill& skill) { return skill.CurrentLevel >= skill.MaxLevel; };
        if (std::all_of(list->begin(), list->end(), atTop)) return;
        // The number is used directly as an index, so the upper bound has to be exclusive. Skills
        // already at their top stay in the draw.
        const int index = random.Range(0, static_cast<int>(list->size()));
        // The type is copied out because the call below may replace the list it was read from.
        const SkillType skillType = (*list)[static_cast<size_t>(index)].Type;
        skills->SetLevelSkill(type, skillType, skills->GetLevelSkill(type, skillType) + 1);
        Engine::Log::Info("==>> upgrade skill " + EnumLabel(skillType) + " for " + EnumLabel(type) + " cur-level " +
                          std::to_string(skills->GetLevelSkill(type, skillType)));
    }
}

// ---- army orders ---------------------------------------------------------------------------------

float DefaultStrategyManager::MyPowerCompareToOpponent() {
    IFactionManager* left = _entityManager.LeftFactionManager();
    IFactionManager* right = _entityManager.RightFactionManager();
    const float l = left ? left->Power() : 0.0f;
    const float r = right ? right->Power() : 0.0f;
    // Dividing by the weaker army makes the ratio symmetrical: 75 against 50 gives 0.5 for the
    // stronger side and -0.5 for the weaker. A missing side counts as power 0. Against an army of
    // 0 the ratio is infinite, which passes the attack or the retreat test; with both at 0 it is
    // NaN, fails every comparison and leaves the mode alone.
    const float smaller = std::min(l, r);
    const bool isLeft = left && _factionManager.Faction() == left->Faction();
    return isLeft ? (l - r) / smaller : (r - l) / smaller;
}

bool DefaultStrategyManager::CanAttack() {
    const ILevelConfig* level = _entityManager.LevelConfig();
    if (!level || level->HasTutorial()) return false;
    return MyPowerCompareToOpponent() >= 0.4f;
}

bool DefaultStrategyManager::IsOpponentAttack() {
    IFactionManager* other = Opponent();
    return other && other->Mode() == AttackMode::ATTACK;
}

// Gives the order when the side is strong enough, but does not withdraw it otherwise. Ratios above
// -0.2 and below 0.4 trigger none of the three checks, so the side keeps its last mode there and
// does not flip back and forth around one threshold.
void DefaultStrategyManager::Attack() {
    if (CanAttack()) _factionManager.SetMode(AttackMode::ATTACK);
}

void DefaultStrategyManager::DefenseCheck() {
    const float ratio = MyPowerCompareToOpponent();
    // With 50 against 65 the ratio is -0.3 and the side defends. Exactly -0.7 is left to
    // RetreatCheck, so the two checks never both act on the same ratio.
    if (ratio > -0.7f && ratio <= -0.2f) _factionManager.SetMode(AttackMode::DEFENSE);
}

void DefaultStrategyManager::RetreatCheck() {
    const float ratio = MyPowerCompareToOpponent();
    // At 50 against 90 the ratio is -0.8. The side retreats only while the other one is attacking;
    // otherwise holding the defence is enough.
    if (ratio <= -0.7f) _factionManager.SetMode(IsOpponentAttack() ? AttackMode::RETREAT : AttackMode::DEFENSE);
}

// ---- purchases ----------------------------------------------------------------------------------

int DefaultStrategyManager::Queued(SoldierType type) {
    IBuySoldierManager* queue = _factionManager.BuySoldierManager();
    IBuySoldierStats* buyer = queue ? queue->GetBuyer(type) : nullptr;
    return buyer ? buyer->ProcessingCount() : 0;
}

int DefaultStrategyManager::CountSoldierByType(SoldierType type) {
    int count = 0;
    for (Soldier* soldier : _entityManager.FindEntities<Soldier>())
        if (soldier->Faction() == _factionManager.Faction() && soldier->SoldierType() == type && soldier->Health() > 0.0f)
            ++count;
    return count;
}

// Adds to what the array already holds, so the caller must pass it zeroed to get plain counts.
// Kinds at or beyond KindsCounted are skipped, which keeps the index inside the array.
void DefaultStrategyManager::CountEveryKind(std::array<int, KindsCounted>& living) {
    const Tolvar::Faction own = _factionManager.Faction();
    for (Soldier* soldier : _entityManager.FindEntities<Soldier>()) {
        if (soldier->Faction() != own) continue;
        const auto kind = static_cast<std::size_t>(soldier->SoldierType());
        if (kind < KindsCounted && soldier->Health() > 0.0f) ++living[kind];
    }
}

void DefaultStrategyManager::BuySoldier() {
    IBuySoldierManager* queue = _factionManager.BuySoldierManager();
    const ILevelConfig* level = _entityManager.LevelConfig();
    if (!queue || !level) return;
    // A bought miner uses up the tick. Any other answer, including a refused purchase, goes on to
    // the random choice.
    if (BuyMiner() == BuyResult::Success) return;
    const ILevelConfig::UnitMap& units = level->Units(_factionManager.Faction());
    for (int attempt = 0; attempt < MAX_TIME_TRY_TO_BUY; ++attempt) {
        // Drawn afresh on each try, since a refused purchase may be followed by a different kind.
        // Miners can be drawn here too if the level lists them with room under their cap.
        const std::optional<SoldierType> kind = GetRandomSoldierToBuy();
        // Nothing below its cap, or a kind the queue cannot train: the try is spent.
        if (!kind || !queue->GetBuyer(*kind)) continue;
        const ILevelConfig::UnitData* data = units.Find(*kind);
        const int cap = data ? data->MaxUnits : 0;
        if (Queued(*kind) + CountSoldierByType(*kind) < cap && queue->Buy(*kind) == BuyResult::Success) return;
    }
}

// NoBuyer also stands for "no miner wanted", so the caller can tell only success from everything
// else.
BuyResult DefaultStrategyManager::BuyMiner() {
    IBuySoldierManager* queue = _factionManager.BuySoldierManager();
    const ILevelConfig* level = _entityManager.LevelConfig();
    if (!queue || !level) return BuyResult::NoBuyer;
    const int alive = CountSoldierByType(SoldierType::Miner);
    if (alive >= MIN_MINER) return BuyResult::NoBuyer;
    // Happens whenever fewer than two miners live, even if one is already in training: with one
    // alive and one queued, the other orders are cancelled and the sum of 2 then ends the method.
    // Miner orders are not among those cancelled, so they are still counted below.
    CancelAllOrders();
    const int queued = Queued(SoldierType::Miner);
    if (alive + queued >= MIN_MINER) return BuyResult::NoBuyer;
    const ILevelConfig::UnitData* miner = level->Units(_factionManager.Faction()).Find(SoldierType::Miner);
    // The level's cap wins over the minimum: with MaxUnits 1 and one miner alive, none is bought.
    if (!miner || alive + queued >= miner->MaxUnits) return BuyResult::NoBuyer;
    return queue->Buy(SoldierType::Miner);
}

void DefaultStrategyManager::CancelAllOrders() {
    IBuySoldierManager* queue = _factionManager.BuySoldierManager();
    if (!queue) return;
    for (SoldierType type : {SoldierType::Archer, SoldierType::Swordmen, SoldierType::Hoplite, SoldierType::Bombardier,
                             SoldierType::Wizard, SoldierType::Giant}) {
        // The count is read once before cancelling, so the loop ends even if a cancellation has no
        // effect.
        for (int n = Queued(type); n > 0; --n) queue->CancelBuy(type);
    }
}

std::optional<SoldierType> DefaultStrategyManager::GetRandomSoldierToBuy() {
    const ILevelConfig* level = _entityManager.LevelConfig();
    IBuySoldierManager* queue = _factionManager.BuySoldierManager();
    if (!level || !queue) return std::nullopt;
    if (!_randomSoldier) _randomSoldier.emplace();
    // The list is kept between calls to be reused, so the candidates of the previous draw must go
    // first.
    _randomSoldier->Clear();
    // Every kind's count from one walk of the units, made when the first kind needs it.
    std::array<int, KindsCounted> living{};
    bool counted = false;
    auto countOf = [&](SoldierType type) {
        const auto kind = static_cast<std::size_t>(type);
        // A kind outside the counted range has no slot in the array and is counted by its own
        // walk.
        if (kind >= KindsCounted) return CountSoldierByType(type);
        if (!counted) CountEveryKind(living);
        counted = true;
        return living[kind];
    };
    for (const auto& [type, data] : level->Units(_factionManager.Faction())) {
        if (data.MaxUnits <= 0) continue;
        // A kind the queue cannot train is no candidate.
        if (!queue->GetBuyer(type)) continue;
        // Orders in training count like living soldiers: with a cap of 5, 3 living and 2 queued
        // leave no room and the kind is not entered. Otherwise its weight sets its share of the
        // draw.
        if (Queued(type) + countOf(type) < data.MaxUnits) _randomSoldier->AddEntry(type, data.SpawnWeight);
    }
    if (_randomSoldier->Empty()) return std::nullopt;
    return _randomSoldier->GetRandom(_entityManager.GetRandom());
}

}  // namespace Tolvar
