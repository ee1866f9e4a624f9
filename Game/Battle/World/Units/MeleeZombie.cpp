/*
 * Gives the melee zombie classes one shared strike cycle: Strike arms the Sword hitbox and starts
 * a timer, and EndAttack disarms it and schedules the next attack. Distances, strike length and
 * corpse delay come from the kind record given to the constructor, so the classes differ in data
 * more than in code. The functions at the end tie each class to its template reader.
 */
#include "Game/Battle/World/Units/MeleeZombie.h"

#include "Engine/Object.h"
#include "Engine/Template.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/GroundZombie.h"
#include "Game/Battle/World/Units/Sword.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"

namespace Tolvar {

void MeleeZombie::Awake() {
    Soldier::Awake();
    _minAttackDistance = _kind.minDistanceToOpponent;
    _dying = GetComponent<HasDyingAnimation>();
    // A weapon that is already set is kept; the search below the unit is only the default.
    if (!_weapon) _weapon = GetObject().GetComponentInChildren<Sword>(true);
}

void MeleeZombie::ResetState() {
    _state = State::INIT;
    ResetMelee();
}

void MeleeZombie::ResetMelee() {
    HideHealthBar();
    if (_weapon) {
        _weapon->SetFaction(Faction());
        _weapon->ResetState();
    }
    SetTarget(nullptr);
    _isReinforcement = false;
    _maxDeltaAttackDistance = _kind.maxDeltaAttackDistance;
}

void MeleeZombie::Strike(Soldier* target) {
    SetCurState(State::ATTACK);
    if (_weapon) _weapon->Setup(Faction(), ValueOf(_attackDamage), target);
    // A timer left from an earlier strike would disarm the new one before its time.
    ClearTimer(_idAttack);
    // The target is held through a LifeHandle because it can die within the strike, which lasts
    // 1.4 s for the walker and 0.8 s for the jumper.
    _idAttack = ScheduleAlive(_kind.durAnimAttack, [held = LifeHandle(target)](Soldier& self) {
        static_cast<MeleeZombie&>(self).EndAttack(held.Get());
    });
}

void MeleeZombie::EndAttack(Soldier* target) {
    _idAttack = 0;
    // Disarmed in both cases: a hitbox left armed at a dead target could meet its body's next
    // life from the pool.
    if (_weapon) _weapon->ResetState();
    ScheduleNextAttack(target);
}

void MeleeZombie::Die() { DieWithCorpse(_dying, _kind.corpseDelay); }

void CreeperZombie::Awake() {
    MeleeZombie::Awake();
    _centerPos = {0.0f, 0.0f};
}

// ---- template kinds ------------------------------------------------------------------------

namespace {
// One reader fits each of these classes because the weapon accessors sit in their common base.
template <typename Zombie>
void RegisterMelee(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<Zombie>(kinds, [](Zombie& s, const Engine::TemplateFields& f) {
        ReadUnit(s, f);
        s.SetWeapon(ReadWeapon(f, s.Weapon()));
    });
}
}  // namespace

void RegisterMeleeZombieKinds(Engine::ComponentKinds& kinds) {
    RegisterMelee<WalkerZombie>(kinds);
    RegisterMelee<CreeperZombie>(kinds);
    RegisterMelee<JumpZombie>(kinds);
}

void RegisterGroundZombieKinds(Engine::ComponentKinds& kinds) {
    RegisterMelee<GroundZombie>(kinds);
    RegisterEntityKind<GroundSpawnAnim>(kinds,
                                        [](GroundSpawnAnim& e, const Engine::TemplateFields& f) { ReadAnimHelper(e, f); });
}

}  // namespace Tolvar
