/*
 * Runs the wizard's cast as a chain of timers. Strike starts the attack animation and schedules
 * the throw for its end; the throw places three strikes around the target's position at that
 * moment, and a second timer then waits out the attack speed before Attack looks for the next
 * move. Both timers are kept by id, so a new one first clears its predecessor. If the target is
 * gone when the throw is due, the wizard goes straight back to Attack.
 */
#include "Game/Battle/World/Units/Wizard.h"

#include <cmath>
#include <numbers>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Template.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"
#include "Game/Battle/World/Units/WizardWeapon.h"
#include "Game/Data/SkinHelper.h"

namespace Tolvar {

namespace {
// Read once on first use and shared by all wizards.
const std::vector<SkinConfigRow>& WizardSkins() {
    static const std::vector<SkinConfigRow> rows = SkinHelper::GetConfigSkinWizard();
    return rows;
}
float Radians(int degrees) { return static_cast<float>(degrees) * std::numbers::pi_v<float> / 180.0f; }
}  // namespace

void Wizard::Awake() {
    Soldier::Awake();
    // Set after the base Awake, so that this distance is the one that stands.
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
}

void Wizard::ResetState() { ResetCommon(MAX_DELTA_ATTACK_DISTANCE); }

void Wizard::UpdateSkin() {
    // When no row matches the skin and faction, the present skin stays.
    if (auto name = SkinHelper::Find(WizardSkins(), _skin, Faction())) SetSkin(*name);
}

void Wizard::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

void Wizard::Strike(Soldier* target) {
    SetCurState(State::ATTACK);
    // Clears a cast still pending, so that two throws can't come from overlapping calls.
    ClearTimer(_idAttack);
    // The target may be gone before the 1.8 delay ends, so the callback holds a LifeHandle and
    // asks it again instead of keeping the raw pointer.
    _idAttack = ScheduleAlive(DUR_ANIM_ATTACK, [held = LifeHandle(target)](Soldier& self) {
        Soldier* target = held.Get();
        auto& wizard = static_cast<Wizard&>(self);
        // This timer has just fired, so its id is dropped before either path can start another
        // attack.
        wizard._idAttack = 0;
        if (IsTargetGone(target)) {
            wizard.Attack(nullptr);
            return;
        }
        // The target may have moved during the cast, so its position is taken afresh.
        wizard.SetTargetPos(target->Position());
        wizard.SetCurState(State::IDLE);
        wizard.ThrowWizardWeapon(target);
        wizard.ClearTimer(wizard._idAttackSpeed);
        wizard._idAttackSpeed =
            wizard.ScheduleAlive(ValueOf(wizard._attackSpeed), [](Soldier& s) { s.Attack(nullptr); });
    });
}

Engine::Vec2 Wizard::GetPosFromAngle(Engine::Vec2 center, float distance, float angle) {
    return center + Engine::Vec2{std::cos(angle), std::sin(angle)} * distance;
}

void Wizard::ThrowWizardWeapon(Soldier* target) {
    if (!target) return;
    _lastStrikes.clear();
    const Engine::Vec2 p = target->Position();
    // Half the area value is the radius of the pattern. With an area of 4 and angles of 90 and
    // 270, the outer strikes land at (0, 2) and (0, -2) from the target.
    const float r = ValueOf(_areaDamage) * 0.5f;
    SpawnWizardWeapon(p, target);
    const int a = Rng().Range(0, 180);
    SpawnWizardWeapon(GetPosFromAngle(p, r, Radians(a)), target);
    const int b = Rng().Range(180, 360);
    SpawnWizardWeapon(GetPosFromAngle(p, r, Radians(b)), target);
}

// Without a manager, a pool or a free strike it returns quietly, so a cast may leave fewer than
// three strikes in _lastStrikes.
void Wizard::SpawnWizardWeapon(Engine::Vec2 pos, Soldier* /*target*/) {
    IEntityManager* manager = EntityManager();
    if (!manager || !manager->PoolManager()) return;
    auto* strike = manager->PoolManager()->Create<WizardWeapon>();
    if (!strike) return;
    manager->AddEntity(*strike);
    // The parent comes before the position, because the local position is relative to it.
    strike->GetObject().SetParent(manager->View(), false);
    strike->SetLocalPosition(pos);
    // Without an area stat the strike keeps its template size.
    strike->Setup(Faction(), ValueOf(_attackDamage), _areaDamage ? _areaDamage->Multiplier() : 1.0f);
    _lastStrikes.push_back(strike);
}

// ---- template kinds ------------------------------------------------------------------------

void RegisterWizardKinds(Engine::ComponentKinds& kinds) {
    using Engine::TemplateFields;
    RegisterEntityKind<Wizard>(kinds, [](Wizard& s, const TemplateFields& f) { ReadUnit(s, f); });
    RegisterEntityKind<WizardWeapon>(kinds, [](WizardWeapon& w, const TemplateFields& f) { ReadCollider(w, f); });
    RegisterEntityKind<EffectWizardWeapon>(kinds,
                                           [](EffectWizardWeapon& e, const TemplateFields& f) { ReadEffect(e, f); });
}

}  // namespace Tolvar
