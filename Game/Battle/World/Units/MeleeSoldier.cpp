/*
 * Runs a melee unit's attack on a timer rather than on its animation. Strike enters ATTACK, which
 * draws a strike and plays it, then arms the weapon and schedules EndAttack after that strike's
 * duration; EndAttack disarms and schedules the next attack. The animation adds only the sound, so
 * a missing one does not stall the fight. The strikes, sound and skins come from the kind, and
 * ReadTemplate can replace the first two.
 */
#include "Game/Battle/World/Units/MeleeSoldier.h"

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Template.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/Sword.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"

namespace Tolvar {

MeleeSoldier::MeleeSoldier(MeleeKind kind) : _kind(std::move(kind)) {}

void MeleeSoldier::Awake() {
    Soldier::Awake();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
    // A weapon that is already set is kept; a unit without any sword still runs its attacks, just
    // without a hitbox.
    if (!_weapon) _weapon = GetObject().GetComponentInChildren<Sword>(true);
}

void MeleeSoldier::ResetState() {
    ResetCommon(MAX_DELTA_ATTACK_DISTANCE);
    if (_weapon) {
        // The weapon holds a side of its own, so it is brought in line with the unit's at each
        // reset.
        _weapon->SetFaction(Faction());
        _weapon->ResetState();
    }
}

void MeleeSoldier::SetFaction(Tolvar::Faction faction) {
    Soldier::SetFaction(faction);
    if (_weapon) _weapon->SetFaction(faction);
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
}

int MeleeSoldier::RandomAttackIndex() {
    // A single strike draws nothing, so the battle's random sequence does not depend on it.
    _indexAnimAttack = _kind.strikes.size() > 1 ? Rng().Range(0, static_cast<int>(_kind.strikes.size())) : 0;
    return _indexAnimAttack;
}

bool MeleeSoldier::PlayOwnState(State state) {
    if (state != State::ATTACK) return false;
    RandomAttackIndex();
    // Still reported as handled: the timer set in Strike ends the attack without an animation.
    if (!_animHelper || _kind.strikes.empty()) return true;
    auto entry = _animHelper->PlayAnimByName(_kind.strikes[static_cast<size_t>(_indexAnimAttack)].animation, false);
    if (entry)
        entry->OnEvent([this, sound = _kind.strikeSound](const Engine::AnimationEvent& e) {
            if (e.name == "Attack") PlaySound(sound, Position());
        });
    return true;
}

void MeleeSoldier::Strike(Soldier* target) {
    // Must come first: entering ATTACK draws the strike index that the duration below is read
    // from. With durations 1.0 and 1.4, index 1 schedules the end after 1.4 seconds.
    SetCurState(State::ATTACK);
    if (_weapon) _weapon->Setup(Faction(), ValueOf(_attackDamage), target);
    ClearTimer(_idAttack);
    const size_t index = static_cast<size_t>(_indexAnimAttack);
    // A kind without strikes gets duration 0.
    const float duration = index < _kind.strikes.size() ? _kind.strikes[index].duration : 0.0f;
    // The target is held by a handle, not a bare pointer, because it may die before the timer
    // fires.
    _idAttack = ScheduleAlive(duration, [held = LifeHandle(target)](Soldier& self) {
        static_cast<MeleeSoldier&>(self).EndAttack(held.Get());
    });
}

void MeleeSoldier::EndAttack(Soldier* target) {
    _idAttack = 0;
    // Disarmed in both cases: a hitbox is never left armed at a target that died during the
    // strike.
    if (_weapon) _weapon->ResetState();
    ScheduleNextAttack(target);
}

void MeleeSoldier::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

void MeleeSoldier::UpdateSkin() {
    // A kind without a skin source keeps its look.
    if (!_kind.skins) return;
    if (auto name = SkinHelper::Find(_kind.skins(), _skin, Faction())) SetSkin(*name);
}

void MeleeSoldier::ReadTemplate(const Engine::TemplateFields& f) {
    ReadUnit(*this, f);
    SetWeapon(ReadWeapon(f, _weapon));
    if (f.Has("strikeSound")) {
        const std::string name = f.String("strikeSound");
        // An unknown name is reported and the kind's present sound stays.
        if (auto sound = EnumFromText<Audio>(name)) _kind.strikeSound = *sound;
        else f.Error("strikeSound", "unknown sound \"" + name + "\"");
    }
    const nlohmann::json* list = f.Raw("strikes");
    // Without a list the strikes given by the kind remain.
    if (!list) return;
    if (!list->is_array() || list->empty()) {
        f.Error("strikes", "is not a list of strikes");
        return;
    }
    std::vector<MeleeStrike> strikes;
    for (const nlohmann::json& item : *list) {
        const auto animation = item.is_object() ? item.find("animation") : item.end();
        const auto duration = item.is_object() ? item.find("duration") : item.end();
        // The object test comes first, so the iterators are not read for other values. The negated
        // comparison also turns away NaN, which a test for less than 0 would let through.
        if (!item.is_object() || animation == item.end() || !animation->is_string() || animation->get<std::string>().empty() ||
            duration == item.end() || !duration->is_number() || !(duration->get<double>() >= 0.0)) {
            // A part of the list would change how often each strike is drawn: all or nothing.
            f.Error("strikes", "holds an entry that is not {\"animation\": a name, \"duration\": seconds of 0 or more}");
            return;
        }
        strikes.push_back({animation->get<std::string>(), duration->get<float>()});
    }
    // Replaced only after every entry has passed, so a bad list leaves the old strikes whole.
    _kind.strikes = std::move(strikes);
}

}  // namespace Tolvar
