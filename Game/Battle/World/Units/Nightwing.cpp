/*
 * Runs the demon's attack as a chain of states and timers. The first step after a reset looks for
 * a target, Strike waits for the attack animation to reach the shot, and Shoot sends a pooled
 * fireball and starts the cool-down, whose end attacks again. Targets are held through a
 * LifeHandle across these waits and tested again before a shot. A new timer replaces the earlier
 * one of its kind, so no step of the cycle is queued twice. The last function reads the template
 * fields of the demon and its fireball.
 */
#include "Game/Battle/World/Units/Nightwing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Template.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/NightwingWeapon.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"

namespace Tolvar {

void Nightwing::Awake() {
    // Not the base creation hook: the demon has no health wiring.
    Initialize();
    // A helper that is already set stays; the one on the demon's own object is only the fallback.
    if (!_animHelper) _animHelper = GetComponent<SkeletonAnimHelper>();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    CountLives();
    BindLife();
}

void Nightwing::ResetState() {
    _state = State::INIT;
    HideHealthBar();
    SetTarget(nullptr);
}

// ResetState leaves the demon in INIT, so the search starts here, at the next step, with no target
// given. IDLE and ATTACK need no work per step, because timers end them.
void Nightwing::Step(float delta) {
    switch (_state) {
        case State::INIT: Attack(nullptr); break;
        case State::MOVE: UpdateMoveToPosition(delta); break;
        case State::MOVE_CLOSER_TO_TARGET: UpdateMoveCloserToTarget(delta); break;
        default: break;
    }
}

// Drops the current target and searches again after `delay` seconds. Clearing the earlier timer
// keeps a single search pending, however often this is called.
void Nightwing::AttackOtherTarget(float delay) {
    if (!IsAlive()) return;
    SetTarget(nullptr);
    SetCurState(State::IDLE);
    ClearTimer(_idAttackOtherTarget);
    _idAttackOtherTarget = ScheduleAlive(delay, [](Soldier& self) { self.Attack(nullptr); });
}

void Nightwing::AttackMode() {
    // A pending shot or cool-down of the running cycle goes, so that two cycles never overlap.
    ClearScheduler();
    Attack(nullptr);
}

void Nightwing::Strike(Soldier* target) {
    SetCurState(State::ATTACK);
    ClearTimer(_idAttack);
    // The handle is resolved only when the timer fires, 0.9 seconds later, and Shoot tests the
    // result before using it. The stored id is zeroed first, since that timer has run.
    _idAttack = ScheduleAlive(DUR_ANIM_ATTACK, [held = LifeHandle(target)](Soldier& self) {
        auto& demon = static_cast<Nightwing&>(self);
        demon._idAttack = 0;
        demon.Shoot(held.Get());
    });
}

// Without a bow point in the template, shots start at the demon's centre.
Engine::Vec2 Nightwing::ArrowPos() const {
    return _arrowPos ? _arrowPos->WorldPosition() : Position() + _centerPos;
}

// The arc cosine gives 0 to 180 degrees without a side, and the sign of x adds the side: right is
// negative, left positive. For example, (3, 3) gives -45, (-1, 0) gives 90 and (0, -2) gives -180.
// The clamp keeps rounding from pushing the cosine past 1, where acos returns NaN.
float Nightwing::ShotAngle(Engine::Vec2 v) {
    const float length = v.Length();
    float c = 0.0f;
    if (length >= 1e-15f) {
        const float cosine = std::clamp(v.y / length, -1.0f, 1.0f);
        c = std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
    }
    return v.x >= 0.0f ? -c : c;
}

// Fires one shot and plans the next attack. The cool-down starts even when the pool gives no
// fireball, so the cycle does not stall.
void Nightwing::Shoot(Soldier* target) {
    if (IsTargetGone(target)) {
        AttackOtherTarget(0.0f);
        return;
    }
    SetTargetPos(target->Position());
    // A unit's position is taken as its base, so the aim is raised by a random 0.6 to 1.0 units.
    const Engine::Vec2 aim{TargetPos().x, TargetPos().y + Rng().Range(0.6f, 1.0f)};
    const Engine::Vec2 muzzle = ArrowPos();
    const float angle = ShotAngle(aim - muzzle);

    IEntityManager* manager = EntityManager();
    NightwingWeapon* fireball =
        manager && manager->PoolManager() ? manager->PoolManager()->Create<NightwingWeapon>() : nullptr;
    if (fireball) {
        const Engine::Transform world = Engine::Transform::FromMatrix(GetObject().WorldMatrix());
        fireball->GetObject().SetLocalScale(world.scale);
        fireball->GroundPosY = Position().y;
        fireball->GetObject().SetParent(manager->View(), false);
        manager->AddEntity(*fireball);
        // The fireball hurts nothing but this target; without it every contact would be ignored.
        if (Tolvar::HasTarget* hasTarget = fireball->HasTarget()) hasTarget->Target = target;
        fireball->SetFaction(Faction());
        fireball->AttackDamage = ValueOf(_attackDamage);
        _lastFireball = fireball;
    }
    PlaySound(Audio::NightwingAttack, muzzle);
    // The launch comes last: the fireball picks its skin from its faction here, and its begin hook
    // makes it static again, so the side and the registration must already be done.
    if (fireball) fireball->Shoot(muzzle.x, muzzle.y, angle, FIREBALL_SPEED);

    SetCurState(State::IDLE);
    // After a shot at a statue the demon looks for a unit again; a unit it keeps shooting.
    Soldier* next = target->SoldierType() == Type::Statue ? nullptr : target;
    ClearTimer(_idAttackSpeed);
    _idAttackSpeed = ScheduleAlive(ValueOf(_attackSpeed), [held = LifeHandle(next)](Soldier& self) {
        self.Attack(held.Get());
    });
}

// Timers are cleared before the removal, so that no pending shot or search is left for a demon
// that is gone.
void Nightwing::Die() {
    SetCurState(State::DIE);
    ClearScheduler();
    Kill();
}

void Nightwing::UpdateSkin() { SetSkin(std::string(Faction() == Tolvar::Faction::Foe ? SKIN_FOE : SKIN_ALLY)); }

bool Nightwing::PlayOwnState(State state) {
    if (state != State::DIE) return false;
    if (_animHelper)
        _animHelper->PlayAnimByName(ANIM_DISAPPEAR, false, [handle = HandleAs<Nightwing>()] {
            if (Nightwing* self = handle.Get()) self->Die();
        });
    return true;
}

// ---- template kinds ------------------------------------------------------------------------

void RegisterNightwingKinds(Engine::ComponentKinds& kinds) {
    using Engine::TemplateFields;
    RegisterEntityKind<Nightwing>(kinds, [](Nightwing& s, const TemplateFields& f) {
        ReadUnit(s, f);
        if (f.Has("arrowPos")) s.SetArrowPoint(f.ObjectRef("arrowPos"));
    });
    RegisterEntityKind<NightwingWeapon>(kinds, [](NightwingWeapon& w, const TemplateFields& f) {
        NightwingWeapon::BodySettings body;
        body.gravityScale = static_cast<float>(f.Number("gravityScale", body.gravityScale));
        // A negative drag is reported and the default stays: -0.5 leaves 0. Gravity may have
        // either sign and is taken as given.
        const double linear = f.Number("linearDrag", body.linearDrag);
        const double angular = f.Number("angularDrag", body.angularDrag);
        if (linear >= 0.0) body.linearDrag = static_cast<float>(linear);
        else f.Error("linearDrag", "is negative");
        if (angular >= 0.0) body.angularDrag = static_cast<float>(angular);
        else f.Error("angularDrag", "is negative");
        w.SetBodySettings(body);
        if (f.Has("launchEffect")) w.SetLaunchEffect(f.ObjectRef("launchEffect"));
    });
}

}  // namespace Tolvar
