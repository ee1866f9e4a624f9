#include "Game/Battle/World/Units/Statue.h"

#include <algorithm>
#include <cmath>

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

const std::array<Statue::SkinRow, 30>& Statue::SkinTable() {
    using T = Tolvar::SoldierType;
    using S = Tolvar::StatueSkin;
    static const std::array<SkinRow, 30> rows{{
        {T::Swordmen, S::Default, "Swordman/Swordman"},
        {T::Swordmen, S::Blue, "Swordman/Swordman Blue"},
        {T::Swordmen, S::Gold, "Swordman/Swordman Gold"},
        {T::Swordmen, S::Red, "Swordman/Swordman Red"},
        {T::Swordmen, S::Violet, "Swordman/Swordman Violet"},
        {T::Archer, S::Default, "Archer/Archer"},
        {T::Archer, S::Blue, "Archer/Archer Blue"},
        {T::Archer, S::Gold, "Archer/Archer Gold"},
        {T::Archer, S::Red, "Archer/Archer Red"},
        {T::Archer, S::Violet, "Archer/Archer Violet"},
        {T::Hoplite, S::Default, "Spear/Spear"},
        {T::Hoplite, S::Blue, "Spear/Spear Blue"},
        {T::Hoplite, S::Gold, "Spear/Spear Gold"},
        {T::Hoplite, S::Red, "Spear/Spear Red"},
        {T::Hoplite, S::Violet, "Spear/Spear Violet"},
        {T::Bombardier, S::Default, "Bombardier/Bombardier"},
        {T::Bombardier, S::Blue, "Bombardier/Bombardier Blue"},
        {T::Bombardier, S::Gold, "Bombardier/Bombardier Gold"},
        {T::Bombardier, S::Red, "Bombardier/Bombardier Red"},
        {T::Bombardier, S::Violet, "Bombardier/Bombardier Violet"},
        {T::Wizard, S::Default, "Magkill/Zevevari"},
        {T::Wizard, S::Blue, "Magkill/Zevevari Blue"},
        {T::Wizard, S::Gold, "Magkill/Zevevari Gold"},
        {T::Wizard, S::Red, "Magkill/Zevevari Red"},
        {T::Wizard, S::Violet, "Magkill/Zevevari Violet"},
        {T::Giant, S::Default, "Magkill/Zevevari"},
        {T::Giant, S::Blue, "Magkill/Zevevari Blue"},
        {T::Giant, S::Gold, "Magkill/Zevevari Gold"},
        {T::Giant, S::Red, "Magkill/Zevevari Red"},
        {T::Giant, S::Violet, "Magkill/Zevevari Violet"},
    }};
    return rows;
}

std::string_view Statue::SkinName(Type type, Tolvar::StatueSkin skin) {
    for (const SkinRow& row : SkinTable())
        if (row.type == type && row.skin == skin) return row.name;
    return {};
}

void Statue::Awake() {
    Soldier::Awake();
    _dying = GetComponent<HasDyingAnimation>();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] {
            _state = State::INIT;
            HideHealthBar();
        });
        updater->OnUpdate([](float) {});
    }
}

StatueLazeWeapon* Statue::Laser() const { return GetObject().GetComponentInChildren<StatueLazeWeapon>(true); }

void Statue::SetFaction(Tolvar::Faction faction) {
    Soldier::SetFaction(faction);
    if (StatueLazeWeapon* laser = Laser()) {
        laser->UpdateLayer();
        // The laser points at the field: to the right from the left side, to the left from the right.
        Engine::Object& beam = laser->GetObject();
        const float x = std::fabs(beam.LocalPosition().x);
        beam.SetLocalPosition({faction == Tolvar::Faction::Ally ? x : -x, beam.LocalPosition().y});
    }
}

void Statue::SetStatueType(Type type) {
    _statueType = type;
    UpdateStatueType();
    UpdateStatueSkin();
}

void Statue::SetStatueSkin(Tolvar::StatueSkin skin) {
    _statueSkin = skin;
    UpdateStatueSkin();
}

void Statue::UpdateStatueType() {
    for (const MapTypeCollider& entry : _mapTypeCollider) {
        const bool match = entry.type == _statueType;
        if (entry.colliderLayer) entry.colliderLayer->SetActive(match);
        if (!match) continue;
        _animIdle = entry.animIdle;
        _animDie = entry.animDie;
        _animBeginAttack = entry.animBeginAttack;
        _animAttack = entry.animAttack;
        _animEndAttack = entry.animEndAttack;
    }
}

void Statue::UpdateStatueSkin() {
    const std::string_view name = SkinName(_statueType, _statueSkin);
    if (name.empty()) return;
    _skinName = std::string(name);
    SetSkin(_skinName);
}

void Statue::OnHealthChanged(float health) {
    if (_healthBar) _healthBar->SetHealth(health);
    IFactionManager* side = Side();
    if (!side) return;
    side->DispatchEvent([health](const FactionObserver& o) {
        if (o.StatueHealthChanged) o.StatueHealthChanged(health);
    });
    if (health <= 0.0f) side->OnStatueDie();
}

void Statue::OnStateChanged() {
    if (!_animHelper) return;
    if (_state == State::DIE && !_animDie.empty()) _animHelper->PlayAnimByName(_animDie, false);
    else if (_state == State::IDLE && !_animIdle.empty()) _animHelper->PlayAnimByName(_animIdle, true);
}

void Statue::Die() {
    if (CurState() == State::DIE) return;
    PlaySound(Audio::StatueCollapse, Position());
    SetCurState(State::DIE);
    HideHealthBar();
    if (_dying) _dying->IsDying = true;
    AnimDie();
}

void Statue::AnimDie() {
    if (_animHelper && !_animDie.empty()) _animHelper->PlayAnimByName(_animDie, false);
    ScheduleAlive(DUR_DIE_TIME, [](Soldier& self) { self.Kill(); });
}

namespace {
// The turret's animations switch the laser: on at the wind-up's "laser_on" event (or its end),
// off at the wind-down's "laser_off" event (or its end).
void SwitchOnCue(const std::shared_ptr<Engine::AnimationEntry>& entry, StatueLazeWeapon* laser, const char* cue,
                 bool enable) {
    if (!entry || !laser) return;
    auto handle = laser->HandleAs<StatueLazeWeapon>();
    entry->OnEvent([handle, cue, enable](const Engine::AnimationEvent& e) {
        if (e.name != cue) return;
        if (StatueLazeWeapon* l = handle.Get()) l->SetLaserEnabled(enable);
    });
    entry->OnComplete([handle, enable] {
        if (StatueLazeWeapon* l = handle.Get()) l->SetLaserEnabled(enable);
    });
}
}  // namespace

void Statue::StartSpawnLaze() {
    StatueLazeWeapon* laser = Laser();
    Engine::SkeletonAnimator* skeleton = _animHelper ? _animHelper->Animation() : nullptr;
    auto begin = skeleton && !_animBeginAttack.empty() ? skeleton->Play(_animBeginAttack, false) : nullptr;
    if (!begin || !begin->IsCurrent()) {
        if (laser) laser->SetLaserEnabled(true);
        if (skeleton && !_animAttack.empty()) skeleton->Play(_animAttack, true);
        return;
    }
    if (!_animAttack.empty()) skeleton->AddAnimation(_animAttack, true);
    SwitchOnCue(begin, laser, "laser_on", true);
}

void Statue::StopSpawnLaze() {
    StatueLazeWeapon* laser = Laser();
    Engine::SkeletonAnimator* skeleton = _animHelper ? _animHelper->Animation() : nullptr;
    auto end = skeleton && !_animEndAttack.empty() ? skeleton->Play(_animEndAttack, false) : nullptr;
    if (!end || !end->IsCurrent()) {
        if (laser) laser->SetLaserEnabled(false);
        if (skeleton && !_animIdle.empty()) skeleton->Play(_animIdle, true);
        return;
    }
    if (!_animIdle.empty()) skeleton->AddAnimation(_animIdle, true);
    SwitchOnCue(end, laser, "laser_off", false);
}

// ---- laser ---------------------------------------------------------------------------------

void StatueLazeWeapon::Awake() {
    Initialize();
    if (_collider) _collider->SetOnTriggerEnter([this](Collider2D& other) { OnTrigger(other); });
}

void StatueLazeWeapon::Initialize() {
    if (_initialized) return;
    _initialized = true;
    if (!_hasFaction) _hasFaction = GetComponentInParent<HasFaction>();
    _colliderEnable = IsLaserEnabled();
}

bool StatueLazeWeapon::IsLaserEnabled() const { return _collider && _collider->IsEnabled(); }

void StatueLazeWeapon::SetLaserEnabled(bool enabled) {
    if (!_collider) return;
    UpdateLayer();
    _collider->SetEnabled(enabled);
    CheckCollider();
}

void StatueLazeWeapon::UpdateLayer() {
    if (_collider && _hasFaction) _collider->SetLayer(HasFaction::LayerFor(_hasFaction->Faction(), true));
}

void StatueLazeWeapon::OnColliderStateChanged() { _soldiersTakeDame.clear(); }

void StatueLazeWeapon::CheckCollider() {
    const bool enabled = IsLaserEnabled();
    if (enabled == _colliderEnable) return;
    _colliderEnable = enabled;
    _soldiersTakeDame.clear();
}

void StatueLazeWeapon::LateUpdate(double) { CheckCollider(); }

void StatueLazeWeapon::OnTrigger(Collider2D& other) {
    if (!IsEnabled()) return;
    const Engine::Vec2 at = GetObject().WorldPosition();
    Engine::Vec2 p = other.GetObject().WorldPosition();
    Soldier* unit = other.GetObject().GetComponentInParent<Soldier>();
    if (!unit || !unit->IsAlive() || unit->Health() <= 0.0f) return;
    if (IEntityManager* manager = unit->EntityManager(); manager && other.IsBound())
        if (auto closest = manager->Physics().ClosestPoint(other.Id(), at)) p = *closest;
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
    if (!faction || !_hasFaction || faction->Faction() == _hasFaction->Faction()) return;
    auto* health = unit->GetComponent<HasHealth>();
    if (!health || health->Health() <= 0.0f) return;
    if (auto* dying = unit->GetComponent<HasDyingAnimation>(); dying && dying->IsDying) return;
    health->Damage(AttackDamage, false, &other, p, at - p);
}

}  // namespace Tolvar
