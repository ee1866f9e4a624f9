#include "Game/Battle/World/Units/Swordmen.h"

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/Sword.h"
#include "Game/Data/SkinHelper.h"

namespace Tolvar {

namespace {
// The strike's end: back to idle facing the target, the hitbox disarmed, and the next search
// after the pause; at once when the target is gone. A hitbox is never left armed at a target
// that died during the strike.
void EndMeleeAttack(Soldier& unit, Sword* weapon, Soldier* target, int& idAttackSpeed,
                    const std::function<int(float)>& scheduleNextSearch) {
    const bool targetLives = target && target->IsAlive() && (!target->GetHasHealth() || target->Health() > 0.0f);
    if (weapon) weapon->ResetState();
    if (!targetLives) {
        unit.Attack(nullptr);
        return;
    }
    unit.SetTargetPos(target->Position());
    unit.SetCurState(Soldier::State::IDLE);
    idAttackSpeed = scheduleNextSearch(Soldier::ValueOf(unit.AttackSpeed()));
}

void PlayStrike(SkeletonAnimHelper* anim, std::string_view name, Soldier& unit, Audio sound,
                const std::function<void(Audio)>& play) {
    if (!anim) return;
    auto entry = anim->PlayAnimByName(name, false);
    if (!entry) return;
    (void)unit;
    entry->OnEvent([play, sound](const Engine::AnimationEvent& e) {
        if (e.name == "Attack") play(sound);
    });
}

const std::vector<SkinConfigRow>& SwordSkins() {
    static const std::vector<SkinConfigRow> rows = SkinHelper::GetConfigSkinSword();
    return rows;
}
const std::vector<SkinConfigRow>& HopliteSkins() {
    static const std::vector<SkinConfigRow> rows = SkinHelper::GetConfigSkinHoplite();
    return rows;
}
}  // namespace

// ---- swordsman -----------------------------------------------------------------------------

void Swordmen::Awake() {
    Soldier::Awake();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
    if (!_weapon) _weapon = GetObject().GetComponentInChildren<Sword>(true);
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] { ResetState(); });
        updater->OnEnd([this] { ClearScheduler(); });
        updater->OnUpdate([this](float delta) { Step(delta); });
    }
}

void Swordmen::ResetState() {
    ResetCommon(MAX_DELTA_ATTACK_DISTANCE);
    if (_weapon) {
        _weapon->SetFaction(Faction());
        _weapon->ResetState();
    }
}

void Swordmen::SetFaction(Tolvar::Faction faction) {
    Soldier::SetFaction(faction);
    if (_weapon) _weapon->SetFaction(faction);
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
}

int Swordmen::RandomAttackIndex() {
    _indexAnimAttack = Rng().Range(0, static_cast<int>(NAME_ATTACKS.size()));
    return _indexAnimAttack;
}

void Swordmen::OnStateChanged() {
    switch (_state) {
        case State::MOVE:
        case State::MOVE_CLOSER_TO_TARGET:
            if (_animHelper) _animHelper->PlayAnimByName(ANIM_RUN, true);
            break;
        case State::IDLE:
            if (_animHelper) _animHelper->PlayAnimByName(ANIM_IDLE, true);
            break;
        case State::ATTACK:
            RandomAttackIndex();
            PlayStrike(_animHelper, NAME_ATTACKS[static_cast<size_t>(_indexAnimAttack)], *this, Audio::SwordAttack,
                       [this](Audio a) { PlaySound(a, Position()); });
            break;
        case State::DIE:
            if (_animHelper) _animHelper->PlayAnimByName(ANIM_DIE, false);
            break;
        case State::CELEBRATE:
            if (_animHelper) _animHelper->PlayAnimByName(ANIM_VICTORY, true);
            break;
        default: break;
    }
}

void Swordmen::DoSpecificAttack(Soldier* target) {
    if (!target || ValueOf(_attackDistance) < Engine::Distance(Position(), target->Position())) {
        Attack(target);
        return;
    }
    SetCurState(State::ATTACK);
    if (_weapon) _weapon->Setup(Faction(), ValueOf(_attackDamage), target);
    ClearTimer(_idAttack);
    _idAttack = ScheduleAlive(DUR_ATTACKS[static_cast<size_t>(_indexAnimAttack)], [held = LifeHandle(target)](Soldier& self) {
        static_cast<Swordmen&>(self).EndAttack(held.Get());
    });
}

void Swordmen::EndAttack(Soldier* target) {
    _idAttack = 0;
    EndMeleeAttack(*this, _weapon, target, _idAttackSpeed, [this](float pause) {
        ClearTimer(_idAttackSpeed);
        return ScheduleAlive(pause, [](Soldier& self) { self.Attack(nullptr); });
    });
}

void Swordmen::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

void Swordmen::UpdateSkin() {
    if (auto name = SkinHelper::Find(SwordSkins(), _skin, Faction())) SetSkin(*name);
}

// ---- hoplite -------------------------------------------------------------------------------

void Hoplite::Awake() {
    Soldier::Awake();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
    if (!_weapon) _weapon = GetObject().GetComponentInChildren<Sword>(true);
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] { ResetState(); });
        updater->OnEnd([this] { ClearScheduler(); });
        updater->OnUpdate([this](float delta) { Step(delta); });
    }
}

void Hoplite::ResetState() {
    ResetCommon(MAX_DELTA_ATTACK_DISTANCE);
    if (_weapon) {
        _weapon->SetFaction(Faction());
        _weapon->ResetState();
    }
}

void Hoplite::OnStateChanged() {
    switch (_state) {
        case State::MOVE:
        case State::MOVE_CLOSER_TO_TARGET:
            if (_animHelper) _animHelper->PlayAnimByName(ANIM_RUN, true);
            break;
        case State::IDLE:
            if (_animHelper) _animHelper->PlayAnimByName(ANIM_IDLE, true);
            break;
        case State::ATTACK:
            PlayStrike(_animHelper, ANIM_ATTACK, *this, Audio::SpearAttack,
                       [this](Audio a) { PlaySound(a, Position()); });
            break;
        case State::DIE:
            if (_animHelper) _animHelper->PlayAnimByName(ANIM_DIE, false);
            break;
        case State::CELEBRATE:
            if (_animHelper) _animHelper->PlayAnimByName(ANIM_CELEBRATE, true);
            break;
        default: break;
    }
}

void Hoplite::DoSpecificAttack(Soldier* target) {
    if (!target || ValueOf(_attackDistance) < Engine::Distance(Position(), target->Position())) {
        Attack(target);
        return;
    }
    SetCurState(State::ATTACK);
    if (_weapon) _weapon->Setup(Faction(), ValueOf(_attackDamage), target);
    ClearTimer(_idAttack);
    _idAttack = ScheduleAlive(DUR_ANIM_ATTACK, [held = LifeHandle(target)](Soldier& self) {
        static_cast<Hoplite&>(self).EndAttack(held.Get());
    });
}

void Hoplite::EndAttack(Soldier* target) {
    _idAttack = 0;
    EndMeleeAttack(*this, _weapon, target, _idAttackSpeed, [this](float pause) {
        ClearTimer(_idAttackSpeed);
        return ScheduleAlive(pause, [](Soldier& self) { self.Attack(nullptr); });
    });
}

void Hoplite::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

void Hoplite::UpdateSkin() {
    if (auto name = SkinHelper::Find(HopliteSkins(), _skin, Faction())) SetSkin(*name);
}

}  // namespace Tolvar
