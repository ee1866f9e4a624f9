/*
 * Turns changes in one side's numbers and orders into effects on its army, its towers and the end
 * of the battle. Setters act only on a real change: a new order is stored, announced and then
 * passed to the units, while units counted at home during a retreat decide how many towers are
 * manned. A fallen statue or boss, a defence timeout, or a defence wave with no attacker left
 * leads to Complete, which informs the state manager and then both sides. EndGame runs once per
 * side and also bars later reinforcements.
 */
#include "Game/Battle/Control/FactionManager.h"

// The side's state, orders, reinforcements and end rules; its set-up is in
// FactionManagerSetup.cpp and its spawning in FactionManagerSpawning.cpp.

#include <algorithm>

#include "Engine/Random.h"
#include "Engine/ScopedFlag.h"
#include "Game/Battle/Control/KindStatRows.h"
#include "Game/Battle/World/Units/ArcherTower.h"
#include "Game/Battle/World/Units/RearrangeSoldier.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Data/SkillManager.h"
#include "Game/Services/LevelManager.h"

namespace Tolvar {

using GameMode = ILevelConfig::GameMode;

// ---- level helpers -------------------------------------------------------------------------------

const ILevelConfig* DefaultFactionManager::Level() const { return _entityManager.LevelConfig(); }

// False when no level is set, so the defence rules stay off until one is.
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

// A kind whose index lies outside the table counts as 0 instead of reading past its end.
int DefaultFactionManager::SpawnedCount(SoldierType type) const {
    return KindIndex(type) < KindCount ? _spawned[KindIndex(type)] : 0;
}

int DefaultFactionManager::TrainedCount(SoldierType type) const {
    return KindIndex(type) < KindCount ? _trained[KindIndex(type)] : 0;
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
    // Checked before the observers hear of the new count. The count alone does not win the battle:
    // AttackersRemain must also find nobody left, and a reset that brings the count to 0 is
    // ignored.
    if (count == 0 && !_resetting && _faction == Tolvar::Faction::Foe && IsDefenseLevel()) CheckDefenseKillAll();
    DispatchEvent([](const FactionObserver& o) {
        if (o.CountSoliderChanged) o.CountSoliderChanged();
    });
}

// Arrivals change the manned towers only during a retreat. Attack and Defense set the count to 0
// after SetMode has stored the new order, so that clearing leaves the towers alone.
void DefaultFactionManager::SetCountSoliderGoHomeComplete(int count) {
    if (count == _countSoldierGoHomeComplete) return;
    _countSoldierGoHomeComplete = count;
    if (_attackMode == AttackMode::RETREAT) ActiveArcherTower(count);
}

void DefaultFactionManager::SetMode(AttackMode mode) {
    // BOSS is final: once it is the order, later calls are ignored.
    if (mode == _attackMode || _attackMode == AttackMode::BOSS) return;
    // Stored before the dispatch, so observers that read Mode() see the new order; the units
    // receive theirs afterwards.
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

// Archer towers get no retreat order. The home count is not cleared here, since the two other
// orders already start it again from 0.
void DefaultFactionManager::Retreat() {
    for (Soldier* soldier : FindSoldierByFaction(_faction))
        if (soldier->IsAlive() && soldier->SoldierType() != SoldierType::ArcherTower) soldier->RetreatMode();
}

void DefaultFactionManager::SortSoldier() {
    if (!_rearrangeSoldier) return;
    // Runs at every death: the list is kept between calls. A sort started from inside a sort
    // (a unit walking to its slot) takes a list of its own.
    if (_sorting) {
        // The outer sort is still working on _sortList, and collecting into it would clear it
        // mid-sort, hence the separate list.
        _rearrangeSoldier->Sort(FindSoldierByFaction(_faction));
        return;
    }
    Engine::ScopedFlag sorting(_sorting);
    CollectSoldiers(_faction, _sortList);
    _rearrangeSoldier->Sort(_sortList);
}

// Mans towers by the number of units at home: 1 below three, 2 for 3 to 6, 3 for 7 to 9, 4 from
// ten on, and always 1 in a tutorial. The statue's crown level is added on top: 8 units at home
// with crown level 2 ask for 3 + 2 = 5 towers.
void DefaultFactionManager::ActiveArcherTower(int countSoldierAtHome) {
    int c = 1;
    if (countSoldierAtHome >= 3 && !IsTutorial()) c = countSoldierAtHome < 7 ? 2 : countSoldierAtHome < 10 ? 3 : 4;
    c += _skillManager->GetLevelSkill(SoldierType::Statue, SkillType::StatueCrown);
    std::vector<ArcherTower*> posted;
    std::vector<ArcherTower*> rest;
    for (ArcherTower* tower : _entityManager.FindEntities<ArcherTower>()) {
        if (tower->Faction() != _faction) continue;
        // The first c towers of this side in the entity manager's order are posted. When c exceeds
        // the number of towers, all are posted and none is switched off.
        if (static_cast<int>(posted.size()) < c) posted.push_back(tower);
        else rest.push_back(tower);
    }
    if (_rearrangeSoldier) _rearrangeSoldier->SortArcherTower(posted);
    for (ArcherTower* tower : rest) tower->SetActiveDefend(false);
}

std::vector<Soldier*> DefaultFactionManager::FindSoldierByFaction(Tolvar::Faction faction) {
    std::vector<Soldier*> result;
    CollectSoldiers(faction, result);
    return result;
}

void DefaultFactionManager::CollectSoldiers(Tolvar::Faction faction, std::vector<Soldier*>& out) {
    out.clear();
    for (Soldier* soldier : _entityManager.FindEntities<Soldier>())
        if (soldier->Faction() == faction && soldier->CurState() != SoldierState::DIE) out.push_back(soldier);
}

// Sums the power of this side's units that are not in DIE; 0 when there are none.
float DefaultFactionManager::Power() {
    float power = 0.0f;
    for (Soldier* soldier : _entityManager.FindEntities<Soldier>())
        if (soldier->Faction() == _faction && soldier->CurState() != SoldierState::DIE) power += soldier->Power();
    return power;
}

// ---- reinforcements ------------------------------------------------------------------------------

std::vector<std::pair<SoldierType, int>> DefaultFactionManager::GetAllyReinforcementsConfig(int level) {
    return ReinforcementBands::BuiltIn().Ally(level);
}

std::vector<std::pair<SoldierType, int>> DefaultFactionManager::GetFoeReinforcementsConfig(int level) {
    return ReinforcementBands::BuiltIn().Foe(level);
}

bool DefaultFactionManager::CallReinforcements() {
    const int level = CurrentCampaignLevel();
    if (_isEndGame || _hasCallReinforcement) return false;
    // Foes may call from campaign level 3 on, allies from level 2. A refusal here does not use up
    // the side's one call.
    if (_faction == Tolvar::Faction::Foe ? level < 3 : level < 2) return false;
    // Set before the wave is looked up, so an empty wave also spends the call and still answers
    // true.
    _hasCallReinforcement = true;
    auto wave = _faction == Tolvar::Faction::Ally ? _reinforcementBands.Ally(level) : _reinforcementBands.Foe(level);
    Engine::Random& random = _entityManager.GetRandom();
    // Shuffles the kinds: each pair gets a random key and the list is sorted by key alone, equal
    // keys keeping their order.
    std::vector<std::pair<float, std::pair<SoldierType, int>>> keyed;
    for (const auto& pair : wave) keyed.emplace_back(random.Range(0.0f, 1.0f), pair);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, pair] : keyed) SpawnReinforcement(SpawnerFor(pair.first), pair.second);
    return true;
}

// Looks only at the bands, not at the minimum level or at whether the call was already made.
bool DefaultFactionManager::HasReinforcementWave() const {
    const int level = CurrentCampaignLevel();
    const auto wave =
        _faction == Tolvar::Faction::Ally ? _reinforcementBands.Ally(level) : _reinforcementBands.Foe(level);
    return std::any_of(wave.begin(), wave.end(), [](const auto& pair) { return pair.second > 0; });
}

void DefaultFactionManager::SpawnReinforcement(const Spawner& spawner, int amount) {
    Engine::Random& random = _entityManager.GetRandom();
    for (int i = 0; i < amount; ++i) {
        // Each unit draws its own delay between 0 and 4, so the wave trickles in. The spawner is
        // captured by value because the timer fires after this method has returned.
        ScheduleSpawn(random.Range(0.0f, 4.0f), [spawner] {
            if (Soldier* unit = spawner()) {
                unit->SetIsReinforcement(true);
                // Reinforcements attack at once, whatever the side's current order is.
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
    // On a boss level the automatic side does not lose with its statue: it switches to BOSS, then
    // spawns the boss, and the battle goes on until OnBossDie. In every other case the other side
    // wins here.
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

// The ally side wins a held defence, whichever side's manager makes the call.
void DefaultFactionManager::DefenseSuccess(CompleteReason reason) { Complete(Tolvar::Faction::Ally, reason); }

bool DefaultFactionManager::AttackersRemain() {
    // Spawns still waiting count as attackers. If the last zombie on the field falls while two
    // timers are pending, the battle continues.
    if (!_spawnTimers.empty()) return true;
    for (Soldier* soldier : _entityManager.FindEntities<Soldier>()) {
        if (soldier->Faction() != _faction || soldier->CurState() == SoldierState::DIE) continue;
        const SoldierType type = soldier->SoldierType();
        // The statue and the towers are registered as soldiers too, but they do not keep a defence
        // level going.
        if (type == SoldierType::Statue || type == SoldierType::ArcherTower) continue;
        // A unit whose health is used up no longer counts, even if it has not entered DIE yet.
        if (soldier->IsAlive() && soldier->Health() > 0.0f) return true;
    }
    return false;
}

void DefaultFactionManager::CheckDefenseKillAll() {
    if (!AttackersRemain()) DefenseSuccess(CompleteReason::DefenseKillAll);
}

void DefaultFactionManager::EndGame(Tolvar::Faction winner) {
    if (_isEndGame) return;
    // Set before anything is stopped, so a repeated or nested call returns at once and cannot end
    // the units twice.
    _isEndGame = true;
    if (_strategyManager) _strategyManager->EndGame();
    if (_buySoldierManager) _buySoldierManager->EndGame();
    for (Soldier* soldier : FindSoldierByFaction(_faction)) soldier->EndGame(winner);
}


}  // namespace Tolvar
