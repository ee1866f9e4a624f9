#include "Game/Battle/World/Units/Archer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Template.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/MathUtils.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Data/ConfigManager.h"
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
    for (Collider2D* collider : GetObject().GetComponentsInChildren<Collider2D>(true))
        collider->SetOnTriggerEnter([this](Collider2D& other) { OnHit(other); });
}

void Arrow::Initialize() {
    if (_initialized) return;
    _initialized = true;
    SetIsStatic(true);
    _hasDying = GetComponent<HasDyingAnimation>();
    _hasTarget = GetComponent<Tolvar::HasTarget>();
    _hasFaction = GetComponent<HasFaction>();
}

Tolvar::HasTarget* Arrow::HasTarget() {
    Initialize();
    return _hasTarget;
}

bool Arrow::IsDying() const { return _hasDying && _hasDying->IsDying; }

Tolvar::Faction Arrow::Faction() {
    Initialize();
    return _hasFaction ? _hasFaction->Faction() : Tolvar::Faction::Ally;
}

void Arrow::SetFaction(Tolvar::Faction faction) {
    Initialize();
    if (_hasFaction) _hasFaction->SetFaction(faction);
}

void Arrow::SetIsStatic(bool value) {
    if (value == _static) return;
    _static = value;
    UpdateStatic();
}

void Arrow::UpdateStatic() {
    ++_trailClears;
    _trail.Clear();
    _needUpdate = !_static;
}

float Arrow::LookAtTarget(Engine::Vec2 r) { return std::atan2(r.y, r.x) * 180.0f / std::numbers::pi_v<float>; }

void Arrow::Shoot(Engine::Vec2 fromPos, Engine::Vec2 toPos) {
    Initialize();
    if (_static) {
        _static = false;
        UpdateStatic();
    }
    _hasHitTarget = false;
    FromPos = fromPos;
    ToPos = toPos;
    SetPosition(fromPos);
    const float h = std::fabs(fromPos.x - toPos.x);
    if (h <= 4.0f) {
        _launchHeight = 0.5f;
        _speed = 4.0f;
    } else if (h <= 6.0f) {
        _launchHeight = 0.8f;
        _speed = 6.0f;
    } else if (h <= 9.0f) {
        _launchHeight = 1.2f;
        _speed = 8.0f;
    } else {
        _launchHeight = 1.5f;
        _speed = 10.0f;
    }
}

void Arrow::UpdateState(float delta) {
    if (!_needUpdate) return;
    _playerX = FromPos.x;
    _targetX = ToPos.x;
    _dist = _targetX - _playerX;
    const Engine::Vec2 p = Position();
    if (std::fabs(_dist) < 1e-6f) {
        // No horizontal length, no arc: the arrow drops at its end point at once.
        _movePosition = ToPos;
        SetPosition(_movePosition);
        AttachArrowOnGround();
        return;
    }
    const MathUtils::ArcStep arc = MathUtils::StepAlongArc(FromPos, ToPos, p.x, _speed * delta, _launchHeight);
    _nextX = arc.nextX;
    _baseY = arc.baseY;
    _height = arc.height;
    _movePosition = arc.Point();
    GetObject().SetLocalRotation(LookAtTarget(_movePosition - p));
    SetPosition(_movePosition);
    _trail.Add(_movePosition, delta);

    if (IEntityManager* manager = EntityManager(); manager && manager->ConfigManager()) {
        const IConfigManager& config = *manager->ConfigManager();
        if (MathUtils::IsOutsideField(_movePosition, config.LevelWidth(), config.LevelHeight())) {
            Kill();
            return;
        }
    }
    if (_movePosition.y < GroudPosY || MathUtils::Approximately(_movePosition, ToPos)) AttachArrowOnGround();
}

void Arrow::AttachArrowOnGround() {
    if (_hasDying) _hasDying->IsDying = true;
    SetIsStatic(true);
    if (IEntityManager* manager = EntityManager(); manager && manager->ScheduleManager())
        manager->ScheduleManager()->ScheduleOnce(DUR_DYING_ON_GROUND, [handle = HandleAs<Arrow>(), life = _life] {
            if (Arrow* arrow = handle.Get(); arrow && arrow->_life == life) arrow->Kill();
        });
}

void Arrow::OnHit(Collider2D& other) {
    Initialize();
    const Engine::Vec2 a = Position();
    Engine::Vec2 q = other.GetObject().WorldPosition();
    if (IEntityManager* manager = EntityManager(); manager && other.IsBound())
        if (auto closest = manager->Physics().ClosestPoint(other.Id(), a)) q = *closest;
    if (!IsAlive() || IsDying() || _hasHitTarget) return;
    Entity* entity = other.GetObject().GetComponentInParent<Entity>();
    if (!entity || !entity->IsAlive() || !_hasTarget || entity != _hasTarget->Target) return;
    auto* faction = entity->GetComponent<HasFaction>();
    if (!faction || faction->Faction() == Faction()) return;
    if (entity->GetComponent<CanAttachArrow>()) {
        if (_hasDying) _hasDying->IsDying = true;
        SetIsStatic(true);
        SortingOrder = -1;
        GetObject().SetParent(&other.GetObject(), true);
        if (IEntityManager* manager = EntityManager(); manager && manager->ScheduleManager())
            manager->ScheduleManager()->ScheduleOnce(DUR_DYING_ON_GROUND, [handle = HandleAs<Arrow>(), life = _life] {
                if (Arrow* arrow = handle.Get(); arrow && arrow->_life == life) arrow->Kill();
            });
    }
    auto* health = entity->GetComponent<HasHealth>();
    if (!health) return;
    auto* dying = entity->GetComponent<HasDyingAnimation>();
    if (dying && dying->IsDying) return;
    _hasHitTarget = true;
    health->Damage(AttackDamage, false, &other, q, a - q);
}

Arrow* Arrow::Nock(Soldier& shooter, Soldier* target) {
    IEntityManager* manager = shooter.EntityManager();
    Arrow* arrow = manager && manager->PoolManager() ? manager->PoolManager()->Create<Arrow>() : nullptr;
    if (!arrow) return nullptr;
    const Engine::Transform world = Engine::Transform::FromMatrix(shooter.GetObject().WorldMatrix());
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
    if (auto name = SkinHelper::Find(ArcherSkins(), _skin, Faction())) SetSkin(*name);
}

void Archer::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

Engine::Vec2 Archer::ArrowPos() const {
    return _arrowPos ? _arrowPos->WorldPosition() : Position() + _centerPos;
}

void Archer::Strike(Soldier* target) {
    SetCurState(State::ATTACK);
    ClearTimer(_idAttack);
    _idAttack = ScheduleAlive(DUR_ANIM_ATTACK, [held = LifeHandle(target)](Soldier& self) {
        Soldier* target = held.Get();
        auto& archer = static_cast<Archer&>(self);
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
    if (arrow) _lastArrow = arrow;
    if (Rng().Range(0.0f, 1.0f) > 0.5f) PlaySound(Audio::ArcherAttack, ArrowPos());
    const Engine::Vec2 aim = TargetPos();
    const Engine::Vec2 end = aim.x > Position().x ? Engine::Vec2{aim.x + 1.0f, aim.y} : Engine::Vec2{aim.x - 1.0f, aim.y};
    if (arrow) arrow->Shoot(ArrowPos(), end);
    SetCurState(State::IDLE);
    ClearTimer(_idAttackSpeed);
    _idAttackSpeed = ScheduleAlive(ValueOf(_attackSpeed), [](Soldier& self) { self.Attack(nullptr); });
}

// ---- template kinds ------------------------------------------------------------------------

void RegisterArcherKinds(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<Archer>(kinds, [](Archer& s, const Engine::TemplateFields& f) {
        ReadUnit(s, f);
        if (f.Has("arrowPos")) s.SetArrowPoint(f.ObjectRef("arrowPos"));
    });
    RegisterEntityKind<Arrow>(kinds);
}

}  // namespace Tolvar
