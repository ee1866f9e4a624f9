#include "Game/Battle/World/Units/Boss.h"

#include <algorithm>
#include <cmath>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/OneShotEffect.h"

namespace Tolvar {

// ---- weapon --------------------------------------------------------------------------------

void BossWeapon::Awake() { Initialize(); }

void BossWeapon::Initialize() {
    if (_initialized) return;
    _initialized = true;
    if (!_collider) _collider = GetComponent<Collider2D>();
    _hasFaction = GetComponent<HasFaction>();
    if (_collider) {
        _colliderEnable = _collider->IsEnabled();
        _collider->SetOnTriggerEnter([this](Collider2D& other) { OnHit(other); });
    }
}

Tolvar::Faction BossWeapon::Faction() {
    Initialize();
    return _hasFaction ? _hasFaction->Faction() : Tolvar::Faction::Foe;
}

void BossWeapon::SetFaction(Tolvar::Faction faction) {
    Initialize();
    if (_hasFaction) _hasFaction->SetFaction(faction);
}

void BossWeapon::OnColliderStateChanged() { _soldiersTakeDame.clear(); }

bool BossWeapon::IsColliderEnabled() const { return _collider && _collider->IsEnabled(); }

void BossWeapon::SetColliderEnabled(bool enabled) {
    Initialize();
    if (_collider) _collider->SetEnabled(enabled);
    CheckCollider();
}

void BossWeapon::CheckCollider() {
    if (!_collider) return;
    const bool enabled = _collider->IsEnabled();
    if (enabled == _colliderEnable) return;
    _colliderEnable = enabled;
    OnColliderStateChanged();
}

void BossWeapon::LateUpdate(double) { CheckCollider(); }

void BossWeapon::OnHit(Collider2D& other) {
    Initialize();
    if (!IsEnabled()) return;
    CheckCollider();
    const Engine::Vec2 at = GetObject().WorldPosition();
    Engine::Vec2 hit = other.GetObject().WorldPosition();
    Soldier* unit = other.GetObject().GetComponentInParent<Soldier>();
    if (!unit || !unit->IsAlive() || unit->Health() <= 0.0f) return;
    if (IEntityManager* manager = unit->EntityManager(); manager && other.IsBound())
        if (auto closest = manager->Physics().ClosestPoint(other.Id(), at)) hit = *closest;
    // Only the feet count: the touched collider lies on a body marked as feet.
    bool foot = false;
    for (Engine::Object* o = &other.GetObject(); o; o = o->Parent()) {
        if (o->GetComponent<IsFoot>()) {
            foot = true;
            break;
        }
        if (o == &unit->GetObject()) break;
    }
    if (!foot) return;
    if (std::find(_soldiersTakeDame.begin(), _soldiersTakeDame.end(), unit) != _soldiersTakeDame.end()) return;
    _soldiersTakeDame.push_back(unit);
    auto* faction = unit->GetComponent<HasFaction>();
    if (!faction || faction->Faction() == Faction()) return;
    auto* health = unit->GetComponent<HasHealth>();
    if (!health || health->Health() <= 0.0f) return;
    if (auto* dying = unit->GetComponent<HasDyingAnimation>(); dying && dying->IsDying) return;
    health->Damage(AttackDamage, false, &other, hit, at - hit);
}

// ---- boss ----------------------------------------------------------------------------------

Boss::Boss() : _durAttacks{3.0f, 4.4f}, _nameAttacks{"ATTACK2", "ATTACK3"} {}

void Boss::Awake() {
    Soldier::Awake();
    UpdateBossType();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] { ResetState(); });
        updater->OnEnd([this] { ClearScheduler(); });
        updater->OnUpdate([this](float delta) {
            // The looks lie on child objects, which the battle does not tick on their own.
            AdvanceChildSkeleton(*this, _animHelper, delta);
            Step(delta);
            FaceWeapons();
        });
    }
}

void Boss::ResetState() {
    _state = State::INIT;
    HideHealthBar();
    SetTarget(nullptr);
    _isReinforcement = false;
    SetWeaponsOn(false);
}

void Boss::SetBossType(Tolvar::BossType type) {
    _bossType = type;
    UpdateBossType();
}

void Boss::UpdateBossType() {
    for (const MapSkinRender& config : _skinConfigs) {
        const bool on = config.skin == _bossType;
        for (Engine::Object* layer : {config.renderLayer, config.colliderLayer, config.weaponLayer})
            if (layer) layer->SetActive(on);
        if (!on) continue;
        _animDie = config.animDie;
        _animIdle = config.animIdle;
        _animWalk = config.animRun;
        _durAttacks = config.durAnimAttacks;
        _nameAttacks = config.animAttacks;
        _animHelper = config.animHelper;
        TurnSkeleton();
        OnStateChanged();
    }
}

void Boss::SetFaction(Tolvar::Faction faction) {
    Soldier::SetFaction(faction);
    for (BossWeapon* weapon : _weapons)
        if (weapon) weapon->SetFaction(faction);
    FaceWeapons();
}

void Boss::FaceWeapons() {
    const float dir = static_cast<float>(static_cast<int>(_dir));
    for (const MapSkinRender& config : _skinConfigs) {
        if (!config.weaponLayer) continue;
        Engine::Vec2 scale = config.weaponLayer->LocalScale();
        scale.x = std::fabs(scale.x) * dir;
        config.weaponLayer->SetLocalScale(scale);
    }
}

void Boss::SetAttackDamage(StatPtr stat) {
    Soldier::SetAttackDamage(std::move(stat));
    const float value = ValueOf(_attackDamage);
    for (BossWeapon* weapon : _weapons)
        if (weapon) weapon->AttackDamage = value;
}

void Boss::SetWeaponsOn(bool on) {
    for (BossWeapon* weapon : _weapons)
        if (weapon) weapon->SetColliderEnabled(on);
}

void Boss::UpdateSkin() { SetSkin(std::string(SKIN_NAME)); }

void Boss::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

void Boss::OnHealthChanged(float health) {
    Soldier::OnHealthChanged(health);
    if (health <= 0.0f)
        if (IFactionManager* side = Side()) side->OnBossDie();
}

int Boss::RandomAttackIndex() {
    const int count = static_cast<int>(_nameAttacks.size());
    _indexAnimAttack = count > 0 ? Rng().Range(0, count) : 0;
    return _indexAnimAttack;
}

void Boss::DoSpecificAttack(Soldier* target) {
    if (!target || ValueOf(_attackDistance) < Engine::Distance(Position(), target->Position())) {
        Attack(target);
        return;
    }
    SetCurState(State::ATTACK);
}

void Boss::OnStateChanged() {
    if (_state != State::ATTACK) SetWeaponsOn(false);
    switch (_state) {
        case State::MOVE:
        case State::MOVE_CLOSER_TO_TARGET:
            if (_animHelper) _animHelper->PlayAnimByName(_animWalk, true);
            break;
        case State::IDLE:
            if (_animHelper) _animHelper->PlayAnimByName(_animIdle, true);
            break;
        case State::ATTACK: {
            RandomAttackIndex();
            std::shared_ptr<Engine::AnimationEntry> entry;
            if (_animHelper && static_cast<size_t>(_indexAnimAttack) < _nameAttacks.size()) {
                entry = _animHelper->PlayAnimByName(_nameAttacks[static_cast<size_t>(_indexAnimAttack)], false,
                                                    [this] { EndStrike(); });
                if (entry) entry->OnEvent([this](const Engine::AnimationEvent& e) { OnStrikeEvent(e.name); });
            }
            if (!entry || !entry->IsCurrent()) {
                // Without its animation the strike cannot end by itself: it ends after its length.
                const size_t i = static_cast<size_t>(_indexAnimAttack);
                const float length = i < _durAttacks.size() ? _durAttacks[i] : FALLBACK_STRIKE_LENGTH;
                ClearTimer(_idAttack);
                _idAttack = ScheduleAlive(length, [](Soldier& self) {
                    auto& boss = static_cast<Boss&>(self);
                    boss._idAttack = 0;
                    if (boss._state == State::ATTACK) boss.EndStrike();
                });
            }
            break;
        }
        case State::DIE:
            if (_animHelper) _animHelper->PlayAnimByName(_animDie, false);
            break;
        default: break;
    }
}

void Boss::OnStrikeEvent(std::string_view name) {
    if (name == EVENT_WEAPON_ON) SetWeaponsOn(true);
    else if (name == EVENT_WEAPON_OFF) SetWeaponsOn(false);
}

void Boss::EndStrike() {
    SetWeaponsOn(false);
    ScheduleNextAttack(Target());
}

void Boss::ScheduleNextAttack(Soldier* target) {
    if (!IsAlive()) return;
    if (IsTargetGone(target)) {
        Attack(nullptr);
        return;
    }
    SetTargetPos(target->Position());
    SetCurState(State::IDLE);
    ClearTimer(_idAttackSpeed);
    _idAttackSpeed = ScheduleAlive(ValueOf(_attackSpeed), [](Soldier& self) { self.Attack(nullptr); });
}

void Boss::AttackMode() {
    ClearScheduler();
    Attack(nullptr);
}

void Boss::DefenseMode() {
    ClearScheduler();
    SetTarget(nullptr);
    Attack(nullptr);
}

void Boss::RetreatMode() {
    ClearScheduler();
    Soldier::RetreatMode();
}

}  // namespace Tolvar
