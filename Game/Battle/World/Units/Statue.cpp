/*
 * Turns level data into a side's statue and drives the laser it can carry. Template rows are
 * stored first, and choosing a type then switches the matching collider object on and copies that
 * row's animation names, which the idle, death and turret code plays later. Health reports go to
 * the bar, then the side's observers, then the side itself. The turret methods play an animation
 * and let its events switch the laser's collider, and each switch empties the list of units
 * already hit.
 */
#include "Game/Battle/World/Units/Statue.h"

#include <algorithm>
#include <cmath>

#include "Engine/Object.h"
#include "Engine/Template.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/FootStrike.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

// Six types with five colours each fill the 30 rows exactly. The table is built on the first call
// and lives until the program ends, so views of its names stay valid. Wizard and Giant share the
// same skin names.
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
    // A type without rows, such as Type::Statue, ends here with an empty view.
    return {};
}

void Statue::Awake() {
    // Its own life binding: a statue neither steps nor keeps timers of its own.
    BaseAwake();
    _dying = GetComponent<HasDyingAnimation>();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] {
            // Die() returns at once while the state is DIE, so a statue that begins again has to
            // leave that state first.
            _state = State::INIT;
            HideHealthBar();
        });
        updater->OnUpdate([](float) {});
    }
}

// Searched anew on each call and null when there is no laser child, so callers have to check the
// result.
StatueLazeWeapon* Statue::Laser() const { return GetObject().GetComponentInChildren<StatueLazeWeapon>(true); }

void Statue::SetFaction(Tolvar::Faction faction) {
    // The base call goes first because UpdateLayer() reads the faction back from the laser's
    // HasFaction instead of taking it as an argument.
    Soldier::SetFaction(faction);
    if (StatueLazeWeapon* laser = Laser()) {
        laser->UpdateLayer();
        // The laser points at the field: to the right from the left side, to the left from the right.
        Engine::Object& beam = laser->GetObject();
        // Taking the absolute value makes repeated calls harmless: an x of -1.5 becomes 1.5 for
        // Ally and stays -1.5 for the other side, however often the faction is set.
        const float x = std::fabs(beam.LocalPosition().x);
        beam.SetLocalPosition({faction == Tolvar::Faction::Ally ? x : -x, beam.LocalPosition().y});
    }
}

void Statue::SetStatueType(Type type) {
    _statueType = type;
    UpdateStatueType();
    // The skin name depends on the type as well as the colour: a Gold statue that turns from
    // Swordmen to Archer needs "Archer/Archer Gold".
    UpdateStatueSkin();
}

void Statue::SetStatueSkin(Tolvar::StatueSkin skin) {
    _statueSkin = skin;
    UpdateStatueSkin();
}

void Statue::UpdateStatueType() {
    // The loop doesn't stop at the match, since the layers of the other rows must be switched off
    // too. If two rows share a type, the later one's names win; if none matches, every layer goes
    // off and the previous names stay.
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
    // Without a matching row, the skin already shown and its stored name are kept.
    if (name.empty()) return;
    _skinName = std::string(name);
    SetSkin(_skinName);
}

void Statue::OnHealthChanged(float health) {
    // The bar is updated before the side is looked up, so it follows the health even for a statue
    // without a side.
    if (_healthBar) _healthBar->SetHealth(health);
    IFactionManager* side = Side();
    if (!side) return;
    side->DispatchEvent([health](const FactionObserver& o) {
        if (o.StatueHealthChanged) o.StatueHealthChanged(health);
    });
    // Observers hear the final value before the side learns of the death. The collapse itself is
    // not started here; that is Die()'s work.
    if (health <= 0.0f) side->OnStatueDie();
}

bool Statue::PlayOwnState(State state) {
    if (!_animHelper) return true;
    // Death plays once and idle loops. Other states play nothing here, as the turret methods start
    // their own animations.
    if (state == State::DIE && !_animDie.empty()) _animHelper->PlayAnimByName(_animDie, false);
    else if (state == State::IDLE && !_animIdle.empty()) _animHelper->PlayAnimByName(_animIdle, true);
    return true;
}

void Statue::Die() {
    // Lets only the first call through, so the sound plays once and one Kill() is scheduled per
    // collapse.
    if (CurState() == State::DIE) return;
    PlaySound(Audio::StatueCollapse, Position());
    SetCurState(State::DIE);
    HideHealthBar();
    if (_dying) _dying->IsDying = true;
    AnimDie();
}

void Statue::AnimDie() {
    if (_animHelper && !_animDie.empty()) _animHelper->PlayAnimByName(_animDie, false);
    // Scheduled even when there is no death animation to play, so the statue is still removed
    // after DUR_DIE_TIME. There is no guard in this method, and a direct second call would
    // schedule a second Kill().
    ScheduleAlive(DUR_DIE_TIME, [](Soldier& self) { self.Kill(); });
}

namespace {
// The turret's animations switch the laser: on at the wind-up's "laser_on" event (or its end),
// off at the wind-down's "laser_off" event (or its end).
void SwitchOnCue(const std::shared_ptr<Engine::AnimationEntry>& entry, StatueLazeWeapon* laser, const char* cue,
                 bool enable) {
    if (!entry || !laser) return;
    // The callbacks can run after the laser is gone, so they hold a handle and check it instead of
    // keeping the raw pointer. The cue is kept as a bare pointer, so callers must pass text that
    // outlives the animation, as string literals do.
    auto handle = laser->HandleAs<StatueLazeWeapon>();
    entry->OnEvent([handle, cue, enable](const Engine::AnimationEvent& e) {
        if (e.name != cue) return;
        if (StatueLazeWeapon* l = handle.Get()) l->SetLaserEnabled(enable);
    });
    // Covers an animation that lacks the cue. When both fire, the second call sets the same value,
    // CheckCollider() sees no change, and units hit in between stay on the hit list.
    entry->OnComplete([handle, enable] {
        if (StatueLazeWeapon* l = handle.Get()) l->SetLaserEnabled(enable);
    });
}
}  // namespace

void Statue::StartSpawnLaze() {
    StatueLazeWeapon* laser = Laser();
    Engine::SkeletonAnimator* skeleton = _animHelper ? _animHelper->Animation() : nullptr;
    auto begin = skeleton && !_animBeginAttack.empty() ? skeleton->Play(_animBeginAttack, false) : nullptr;
    // With no skeleton, no wind-up name or a wind-up that did not become current, no cue can be
    // waited for, so the laser goes on at once and the attack loop starts directly.
    if (!begin || !begin->IsCurrent()) {
        if (laser) laser->SetLaserEnabled(true);
        if (skeleton && !_animAttack.empty()) skeleton->Play(_animAttack, true);
        return;
    }
    // Queued behind the wind-up instead of played, which would cut the wind-up short. The skeleton
    // can't be null here, because begin came from it.
    if (!_animAttack.empty()) skeleton->AddAnimation(_animAttack, true);
    SwitchOnCue(begin, laser, "laser_on", true);
}

void Statue::StopSpawnLaze() {
    StatueLazeWeapon* laser = Laser();
    Engine::SkeletonAnimator* skeleton = _animHelper ? _animHelper->Animation() : nullptr;
    auto end = skeleton && !_animEndAttack.empty() ? skeleton->Play(_animEndAttack, false) : nullptr;
    // Mirrors StartSpawnLaze(): without a usable wind-down the laser goes off immediately.
    // Otherwise it keeps hurting units until the "laser_off" cue or the end of the animation.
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
    // A reference set by the template wins; the parents are searched only when there is none.
    if (!_hasFaction) _hasFaction = GetComponentInParent<HasFaction>();
    // Starts from the collider's real state, so a laser that is enabled from the beginning does
    // not count as a switch at the first check.
    _colliderEnable = IsLaserEnabled();
}

bool StatueLazeWeapon::IsLaserEnabled() const { return _collider && _collider->IsEnabled(); }

void StatueLazeWeapon::SetLaserEnabled(bool enabled) {
    if (!_collider) return;
    // The layer is set before the collider goes on, so it never starts touching bodies on an
    // outdated side's layer.
    UpdateLayer();
    _collider->SetEnabled(enabled);
    // Checked right away, so that off and on again within one frame still counts as two switches
    // and empties the hit list.
    CheckCollider();
}

void StatueLazeWeapon::UpdateLayer() {
    if (_collider && _hasFaction) _collider->SetLayer(HasFaction::LayerFor(_hasFaction->Faction(), true));
}

void StatueLazeWeapon::OnColliderStateChanged() { _soldiersTakeDame.clear(); }

void StatueLazeWeapon::CheckCollider() {
    const bool enabled = IsLaserEnabled();
    // Only a change counts: off to on clears the list, while on to on keeps it.
    if (enabled == _colliderEnable) return;
    _colliderEnable = enabled;
    _soldiersTakeDame.clear();
}

// Catches a collider that was enabled or disabled directly, without SetLaserEnabled().
void StatueLazeWeapon::LateUpdate(double) { CheckCollider(); }

void StatueLazeWeapon::OnTrigger(Collider2D& other) {
    if (!IsEnabled()) return;
    StrikeAtFeet(other, GetObject().WorldPosition(),
                 _hasFaction ? std::optional<Tolvar::Faction>(_hasFaction->Faction()) : std::nullopt, AttackDamage,
                 _soldiersTakeDame);
}

// ---- template kinds ------------------------------------------------------------------------

namespace {
void ReadStatue(Statue& s, const Engine::TemplateFields& f) {
    ReadUnit(s, f);
    // A template without this field leaves the rows as they were, whereas an empty list replaces
    // them with none.
    if (!f.Raw("mapTypeCollider")) return;
    std::vector<Statue::MapTypeCollider> entries;
    for (const nlohmann::json* entry : Entries(f, "mapTypeCollider")) {
        const nlohmann::json& item = *entry;
        Statue::MapTypeCollider config;
        const std::string typeName = item.value("type", std::string{});
        auto type = EnumFromText<SoldierType>(typeName);
        if (!type) {
            f.Error("mapTypeCollider", "unknown type \"" + typeName + "\"");
            // An unknown type drops only this row. A missing layer object below is reported too,
            // but its row stays with a null layer, which UpdateStatueType() skips.
            continue;
        }
        config.type = *type;
        const std::string layer = item.value("colliderLayer", std::string{});
        if (!layer.empty()) {
            config.colliderLayer = f.Owner().Find(layer);
            if (!config.colliderLayer) f.Error("mapTypeCollider", "no object at \"" + layer + "\"");
        }
        config.animIdle = item.value("animIdle", std::string{});
        config.animDie = item.value("animDie", std::string{});
        config.animBeginAttack = item.value("animBeginAttack", std::string{});
        config.animAttack = item.value("animAttack", std::string{});
        config.animEndAttack = item.value("animEndAttack", std::string{});
        entries.push_back(std::move(config));
    }
    // This only stores the rows; they take effect at the next SetStatueType() or
    // UpdateStatueType().
    s.SetMapTypeCollider(std::move(entries));
}
}  // namespace

void RegisterStatueKinds(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<Statue>(kinds, ReadStatue);
    kinds.Register<StatueLazeWeapon>("StatueLazeWeapon", [](StatueLazeWeapon& w, const Engine::TemplateFields& f) {
        // A null faction makes Initialize() search the parents. A null collider leaves the laser
        // permanently off.
        w.Configure(f.Has("faction") ? f.ComponentRef<HasFaction>("faction") : nullptr,
                    f.Has("collider") ? f.ComponentRef<Collider2D>("collider") : nullptr);
        w.AttackDamage = static_cast<float>(f.Number("attackDamage", 20.0));
    });
}

}  // namespace Tolvar
