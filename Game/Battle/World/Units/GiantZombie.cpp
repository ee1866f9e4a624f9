#include "Game/Battle/World/Units/GiantZombie.h"

#include <string>

#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/GiantWeapon.h"

namespace Tolvar {

namespace {
bool reportedMissingStrike = false;
}

void GiantZombie::Awake() {
    Soldier::Awake();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] { ResetState(); });
        updater->OnEnd([this] { ClearScheduler(); });
        updater->OnUpdate([this](float delta) { Step(delta); });
    }
}

void GiantZombie::ResetState() { ResetCommon(MAX_DELTA_ATTACK_DISTANCE); }

void GiantZombie::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

int GiantZombie::RandomAttackIndex() {
    _indexAnimAttack = Rng().Range(0, static_cast<int>(NAME_ATTACKS.size()));
    return _indexAnimAttack;
}

void GiantZombie::DoSpecificAttack(Soldier* target) {
    if (!target || ValueOf(_attackDistance) < Engine::Distance(Position(), target->Position())) {
        Attack(target);
        return;
    }
    // The strike animation ends the attack.
    SetCurState(State::ATTACK);
}

void GiantZombie::OnStateChanged() {
    const unsigned life = _life;
    auto onEvent = [handle = HandleAs<GiantZombie>(), life](const Engine::AnimationEvent& e) {
        if (GiantZombie* self = handle.Get(); self && self->_life == life) self->OnUserDefinedEvent(e);
    };
    switch (_state) {
        case State::MOVE:
        case State::MOVE_CLOSER_TO_TARGET:
            if (_animHelper) _animHelper->PlayAnimByName(ANIM_RUN, true);
            break;
        case State::IDLE:
            if (_animHelper)
                if (auto entry = _animHelper->PlayAnimByName(ANIM_IDLE, true)) entry->OnEvent(onEvent);
            break;
        case State::ATTACK: PlayAttack(); break;
        case State::DIE:
            if (_animHelper) _animHelper->PlayAnimByName(ANIM_DIE, false);
            PlaySound(Audio::GiantPain, Position());
            break;
        case State::CELEBRATE:
            if (_animHelper) _animHelper->PlayAnimByName(ANIM_CELEBRATE, true);
            break;
        default: break;
    }
}

void GiantZombie::PlayAttack() {
    const std::string_view name = NAME_ATTACKS[static_cast<size_t>(RandomAttackIndex())];
    const unsigned life = _life;
    auto handle = HandleAs<GiantZombie>();
    std::shared_ptr<Engine::AnimationEntry> entry;
    if (_animHelper) {
        entry = _animHelper->PlayAnimByName(name, false, [handle, life] {
            if (GiantZombie* self = handle.Get(); self && self->_life == life) self->ScheduleNextAttack(self->Target());
        });
    }
    if (entry && entry->IsCurrent()) {
        entry->OnEvent([handle, life](const Engine::AnimationEvent& e) {
            if (GiantZombie* self = handle.Get(); self && self->_life == life) self->OnUserDefinedEvent(e);
        });
        return;
    }
    // Without its animation the zombie would stand in ATTACK for good: it strikes now and ends
    // the attack after a fixed time.
    if (!reportedMissingStrike) {
        reportedMissingStrike = true;
        Engine::Log::Error("GiantZombie: no \"" + std::string(name) +
                           "\" animation to play; giant zombies strike at once and end each attack after " +
                           std::to_string(FALLBACK_ATTACK_DURATION) + " s");
    }
    ThrowGiantWeapon();
    PlaySound(Audio::SwordAttack, Position());
    ClearTimer(_idAttack);
    _idAttack = ScheduleAlive(FALLBACK_ATTACK_DURATION, [](Soldier& self) {
        auto& zombie = static_cast<GiantZombie&>(self);
        zombie._idAttack = 0;
        if (zombie.CurState() == State::ATTACK) zombie.ScheduleNextAttack(zombie.Target());
    });
}

void GiantZombie::OnUserDefinedEvent(const Engine::AnimationEvent& event) {
    if (event.name != EVENT_ATTACK) return;
    ThrowGiantWeapon();
    PlaySound(Audio::SwordAttack, Position());
}

void GiantZombie::ThrowGiantWeapon() {
    const Engine::Vec2 p = Position();
    const float direction = static_cast<float>(static_cast<int>(Dir()));
    SpawnGiantWeapon({p.x + _dameArea.x * direction, p.y}, Dir());
}

void GiantZombie::SpawnGiantWeapon(Engine::Vec2 pos, Direction dir) {
    IEntityManager* manager = EntityManager();
    if (!manager || !manager->PoolManager()) return;
    auto* weapon = manager->PoolManager()->Create<GiantWeapon>();
    if (!weapon) return;
    manager->AddEntity(*weapon);
    weapon->GetObject().SetParent(manager->View(), false);
    weapon->SetLocalPosition(pos);
    weapon->Setup(Faction(), ValueOf(_attackDamage), dir);
    _lastWeapon = weapon;
}

void GiantZombie::ScheduleNextAttack(Soldier* target) {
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

}  // namespace Tolvar
