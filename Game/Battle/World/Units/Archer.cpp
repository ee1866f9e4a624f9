/*
 * Holds the archer and the arrow it fires. Strike starts the attack state and a timer for the
 * animation; when that ends, Shoot takes an arrow from the pool through Arrow::Nock, launches it
 * and sets a second timer for the next attack. The arrow then flies by itself: each update moves
 * it along the fitted arc until it leaves the field, drops below its ground height or reaches its
 * end point.
 */
#include "Game/Battle/World/Units/Archer.h"

#include <optional>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Template.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/MathUtils.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Data/SkinHelper.h"

namespace Tolvar {

// ---- arrow ---------------------------------------------------------------------------------

void Arrow::Awake() {
    Initialize();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] {
            ++_life;
            SortingOrder = 0;
        });
        updater->OnUpdate([this](float delta) { UpdateState(delta); });
        updater->OnEnd([this] { SetIsStatic(true); });
    }
    HitWithTriggers();
}

void Arrow::OnInitialize() {
    SetIsStatic(true);
    LookUpTarget();
    LookUpSide();
}

// Derives _needUpdate from the static flag; UpdateState does nothing while it is false, so a
// resting arrow stays put.
void Arrow::UpdateStatic() {
    RestartTrail();
    _needUpdate = !IsStatic();
}

void Arrow::Shoot(Engine::Vec2 fromPos, Engine::Vec2 toPos) {
    Initialize();
    SetIsStatic(false);
    Rearm();
    FromPos = fromPos;
    ToPos = toPos;
    SetPosition(fromPos);
    _arc.Fit(fromPos, toPos, ARC_BANDS);
}

void Arrow::UpdateState(float delta) {
    if (!_needUpdate) return;
    const std::optional<Engine::Vec2> at = FlyArc(FromPos, ToPos, _arc, delta);
    if (!at) {
        // No horizontal length, no arc: the arrow drops at its end point at once.
        AttachArrowOnGround();
        return;
    }
    _trail.Add(*at, delta);
    // Tested before landing, so an arrow that has left the field is killed instead of being
    // attached to the ground.
    if (IsOutsideField(*at)) {
        Kill();
        return;
    }
    // The ground is the shooter's own height, stored by Nock: for a shooter at y 2, an arrow at y
    // 1.9 has landed.
    if (at->y < GroudPosY || MathUtils::Approximately(*at, ToPos)) AttachArrowOnGround();
}

Arrow* Arrow::Nock(Soldier& shooter, Soldier* target) {
    IEntityManager* manager = shooter.EntityManager();
    Arrow* arrow = manager && manager->PoolManager() ? manager->PoolManager()->Create<Arrow>() : nullptr;
    if (!arrow) return nullptr;
    const Engine::Transform world = Engine::Transform::FromMatrix(shooter.GetObject().WorldMatrix());
    // The arrow hangs below the manager's view, not below the shooter, so the shooter's world
    // scale is copied to it.
    arrow->GetObject().SetLocalScale(world.scale);
    arrow->GroudPosY = shooter.Position().y;
    if (Tolvar::HasTarget* hasTarget = arrow->HasTarget()) hasTarget->Target = target;
    arrow->GetObject().SetParent(manager->View(), false);
    manager->AddEntity(*arrow);
    // The end of the arrow's last life cleared its target: give it again.
    if (Tolvar::HasTarget* hasTarget = arrow->HasTarget()) hasTarget->Target = target;
    arrow->SetFaction(shooter.Faction());
    arrow->AttackDamage = Soldier::ValueOf(shooter.AttackDamage());
    return arrow;
}

// ---- archer --------------------------------------------------------------------------------

namespace {
const std::vector<SkinConfigRow>& ArcherSkins() {
    // Read once at the first use and shared by all archers.
    static const std::vector<SkinConfigRow> rows = SkinHelper::GetConfigSkinArcher();
    return rows;
}
}  // namespace

void Archer::Awake() {
    Soldier::Awake();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
}

void Archer::ResetState() { ResetCommon(MAX_DELTA_ATTACK_DISTANCE); }

void Archer::UpdateSkin() {
    // Without a matching row the present skin stays.
    if (auto name = SkinHelper::Find(ArcherSkins(), _skin, Faction())) SetSkin(*name);
}

void Archer::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

Engine::Vec2 Archer::ArrowPos() const {
    // Without an arrow point, the shot starts from the unit's position plus its centre offset.
    return _arrowPos ? _arrowPos->WorldPosition() : Position() + _centerPos;
}

void Archer::Strike(Soldier* target) {
    SetCurState(State::ATTACK);
    // Drops a strike still waiting, so that only one shot is due at a time.
    ClearTimer(_idAttack);
    // The target may be gone before the animation ends, so the timer keeps a LifeHandle and asks
    // it again on firing instead of holding a bare pointer.
    _idAttack = ScheduleAlive(DUR_ANIM_ATTACK, [held = LifeHandle(target)](Soldier& self) {
        Soldier* target = held.Get();
        auto& archer = static_cast<Archer&>(self);
        // This timer has fired, so its key is dropped; 0 means no timer.
        archer._idAttack = 0;
        if (IsTargetGone(target)) archer.Attack(nullptr);
        else archer.Shoot(target);
    });
}

void Archer::Shoot(Soldier* target) {
    if (IsTargetGone(target)) {
        AttackOtherTarget(0.0f);
        return;
    }
    SetTargetPos(target->Position());
    Arrow* arrow = Arrow::Nock(*this, target);
    // Nock may return no arrow; the archer then still goes idle and waits for its next attack.
    if (arrow) _lastArrow = arrow;
    // Sounds on about half of the shots.
    if (Rng().Range(0.0f, 1.0f) > 0.5f) PlaySound(Audio::ArcherAttack, ArrowPos());
    const Engine::Vec2 aim = TargetPos();
    // Aims one unit past the target, away from the archer: for a target at x 5, an archer at x 2
    // aims at 6 and one at x 8 aims at 4. With equal x the end lies one unit to the left.
    const Engine::Vec2 end = aim.x > Position().x ? Engine::Vec2{aim.x + 1.0f, aim.y} : Engine::Vec2{aim.x - 1.0f, aim.y};
    if (arrow) arrow->Shoot(ArrowPos(), end);
    SetCurState(State::IDLE);
    ClearTimer(_idAttackSpeed);
    // Despite its name, _attackSpeed is used as a delay: a larger value means slower attacks.
    _idAttackSpeed = ScheduleAlive(ValueOf(_attackSpeed), [](Soldier& self) { self.Attack(nullptr); });
}

// ---- template kinds ------------------------------------------------------------------------

void RegisterArcherKinds(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<Archer>(kinds, [](Archer& s, const Engine::TemplateFields& f) {
        ReadUnit(s, f);
        // The field is optional; ArrowPos has a fallback for units without it.
        if (f.Has("arrowPos")) s.SetArrowPoint(f.ObjectRef("arrowPos"));
    });
    RegisterEntityKind<Arrow>(kinds);
}

}  // namespace Tolvar
