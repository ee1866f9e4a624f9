/*
 * Drives a boss whose strikes are timed by animation. In ATTACK, PlayOwnState draws a strike whose
 * events switch the weapon colliders; the animation's end, or a timer when it cannot play, calls
 * EndStrike, which switches them off and schedules the next attack. Each weapon passes its touches
 * to StrikeAtFeet with a list of units, emptied when its collider is seen to switch. The template
 * reader stores the looks, and UpdateBossType then activates one look's layers and copies its
 * names, lengths and helper into the boss.
 */
#include "Game/Battle/World/Units/Boss.h"

#include <algorithm>
#include <cmath>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Engine/Template.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/FootStrike.h"
#include "Game/Battle/World/Units/OneShotEffect.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"

namespace Tolvar {

// ---- weapon --------------------------------------------------------------------------------

void BossWeapon::Awake() { Initialize(); }

void BossWeapon::Initialize() {
    // Other methods call this too, so a weapon is ready even when the boss uses it before the
    // weapon's own Awake; the flag keeps the setup from running twice.
    if (_initialized) return;
    _initialized = true;
    if (!_collider) _collider = GetComponent<Collider2D>();
    _hasFaction = GetComponent<HasFaction>();
    if (_collider) {
        // Taking the starting state as known keeps the first CheckCollider from mistaking it for a
        // switch.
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
    // Checking at once, and not at the next LateUpdate, makes an off and on within one frame count
    // as two switches, so the list is emptied.
    CheckCollider();
}

void BossWeapon::CheckCollider() {
    if (!_collider) return;
    const bool enabled = _collider->IsEnabled();
    // Setting the state it already has is no switch: a second "WEAPON_ON" in a row keeps the list,
    // so units already touched are not hurt again.
    if (enabled == _colliderEnable) return;
    _colliderEnable = enabled;
    OnColliderStateChanged();
}

void BossWeapon::LateUpdate(double) { CheckCollider(); }

void BossWeapon::OnHit(Collider2D& other) {
    Initialize();
    if (!IsEnabled()) return;
    // The collider may have been switched directly since the last LateUpdate; the list must be
    // emptied before this touch is judged, or units from the previous strike would still count as
    // touched.
    CheckCollider();
    StrikeAtFeet(other, GetObject().WorldPosition(), Faction(), AttackDamage, _soldiersTakeDame);
}

// ---- boss ----------------------------------------------------------------------------------

Boss::Boss() : _durAttacks{3.0f, 4.4f}, _nameAttacks{"ATTACK2", "ATTACK3"} {}

void Boss::Awake() {
    Soldier::Awake();
    UpdateBossType();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
}

void Boss::Step(float delta) {
    AdvanceChildSkeleton(*this, _animHelper, delta);
    Soldier::Step(delta);
    // Comes last so that the weapon layers follow the facing as this step leaves it.
    FaceWeapons();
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
    // Visits every look and not just the chosen one, because the layers of the others must be
    // switched off. A type without an entry leaves all listed layers off and keeps the previous
    // names, lengths and helper.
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
        // Called after the names and the helper are replaced, since StateAnimations and
        // PlayOwnState read them.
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
        // The absolute value drops the mirroring of earlier calls, so repeating this does not flip
        // the layer back: -1.5 with dir -1 stays -1.5, and with dir 1 becomes 1.5.
        scale.x = std::fabs(scale.x) * dir;
        config.weaponLayer->SetLocalScale(scale);
    }
}

void Boss::SetAttackDamage(StatPtr stat) {
    Soldier::SetAttackDamage(std::move(stat));
    // The weapons get a plain number taken now, not the stat itself; a later change inside the
    // stat does not reach them through this call.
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
    // With no strike names the index is 0, which fails the size check in PlayOwnState, so the
    // strike runs on the timer.
    _indexAnimAttack = count > 0 ? Rng().Range(0, count) : 0;
    return _indexAnimAttack;
}

void Boss::Strike(Soldier* /*target*/) {
    // The target is not used: the hitboxes hurt the enemies they touch, whichever unit was aimed
    // at.
    SetCurState(State::ATTACK);
}

std::span<const Soldier::StateAnimation> Boss::StateAnimations() const {
    // Filled again at each call because the entries view strings that change with the look; a span
    // kept across a look change could point at old text. ATTACK has no entry, since PlayOwnState
    // plays it.
    _stateAnimations = {{{State::MOVE, _animWalk, true},
                         {State::MOVE_CLOSER_TO_TARGET, _animWalk, true},
                         {State::IDLE, _animIdle, true},
                         {State::DIE, _animDie, false}}};
    return _stateAnimations;
}

bool Boss::PlayOwnState(State state) {
    if (state != State::ATTACK) {
        SetWeaponsOn(false);
        return false;
    }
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
        // Names and lengths pair by index: with the constructor's values, index 1 is "ATTACK3" and
        // lasts 4.4 s. An index beyond the lengths gives 1.0 s.
        const float length = i < _durAttacks.size() ? _durAttacks[i] : FALLBACK_STRIKE_LENGTH;
        ClearTimer(_idAttack);
        _idAttack = ScheduleAlive(length, [](Soldier& self) {
            auto& boss = static_cast<Boss&>(self);
            boss._idAttack = 0;
            // The boss may have left ATTACK while the timer ran; ending the strike then would
            // schedule an attack out of turn.
            if (boss._state == State::ATTACK) boss.EndStrike();
        });
    }
    return true;
}

void Boss::OnStrikeEvent(std::string_view name) {
    if (name == EVENT_WEAPON_ON) SetWeaponsOn(true);
    else if (name == EVENT_WEAPON_OFF) SetWeaponsOn(false);
}

void Boss::EndStrike() {
    // Switches the weapons off even when the animation sent no "WEAPON_OFF", as a strike run by
    // the timer never does.
    SetWeaponsOn(false);
    ScheduleNextAttack(Target());
}

void Boss::AttackMode() {
    ClearScheduler();
    Attack(nullptr);
}

void Boss::DefenseMode() {
    ClearScheduler();
    // The target is dropped before Attack(nullptr), so the search does not start from the old one.
    SetTarget(nullptr);
    Attack(nullptr);
}

void Boss::RetreatMode() {
    ClearScheduler();
    Soldier::RetreatMode();
}

// ---- template kinds ------------------------------------------------------------------------

namespace {
void ReadBoss(Boss& boss, const Engine::TemplateFields& f) {
    ReadUnit(boss, f);
    if (f.Has("weapons")) boss.SetWeapons(f.ComponentRefs<BossWeapon>("weapons"));
    std::vector<Boss::MapSkinRender> configs;
    for (const nlohmann::json* entry : Entries(f, "skinConfigs")) {
        const nlohmann::json& item = *entry;
        const std::string skinName = item.value("skin", std::string{});
        auto skin = EnumFromText<BossType>(skinName);
        if (!skin) {
            f.Error("skinConfigs", "unknown skin \"" + skinName + "\"");
            // Only this entry is dropped; the looks after it are still read.
            continue;
        }
        Boss::MapSkinRender config;
        config.skin = *skin;
        config.renderLayer = PathIn(item, "renderLayer", "skinConfigs", f);
        config.colliderLayer = PathIn(item, "colliderLayer", "skinConfigs", f);
        config.weaponLayer = PathIn(item, "weaponLayer", "skinConfigs", f);
        config.animHelper = HelperIn(item, "animHelper", "skinConfigs", f);
        config.animDie = item.value("animDie", std::string{"DIE"});
        config.animIdle = item.value("animIdle", std::string{"IDLE"});
        config.animRun = item.value("animRun", std::string{"WALK"});
        if (auto it = item.find("durAnimAttacks"); it != item.end() && it->is_array())
            for (const auto& d : *it) {
                // A rejected value is left out without a gap, so later ones move up: 3.0, "x", 4.4
                // becomes 3.0, 4.4, and 4.4 then belongs to the second strike name.
                if (d.is_number() && d.get<double>() >= 0.0) config.durAnimAttacks.push_back(d.get<float>());
                else f.Error("skinConfigs", "durAnimAttacks holds a value that is not a duration");
            }
        if (auto it = item.find("animAttacks"); it != item.end() && it->is_array())
            for (const auto& name : *it) {
                if (name.is_string()) config.animAttacks.push_back(name.get<std::string>());
                else f.Error("skinConfigs", "animAttacks holds a value that is not a name");
            }
        configs.push_back(std::move(config));
    }
    // This only stores the looks; none is applied until UpdateBossType runs, from Awake or
    // SetBossType.
    boss.SetSkinConfigs(std::move(configs));
}
}  // namespace

void RegisterBossKinds(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<Boss>(kinds, ReadBoss);
    // Registered as a plain component and not as an entity kind, because a weapon is a part of the
    // boss's template and derives from Engine::Component.
    kinds.Register<BossWeapon>("BossWeapon", [](BossWeapon& w, const Engine::TemplateFields& f) { ReadCollider(w, f); });
}

}  // namespace Tolvar
