/*
 * Runs the attack cycle shared by the giant kinds. Strike only enters ATTACK; PlayOwnState then
 * starts a randomly drawn animation, whose strike event drops a pooled GiantWeapon and whose end
 * schedules the next attack. If nothing can play, PlayAttack drops the weapon itself and a timer
 * takes over the ending. Callbacks carry the unit's life number, so one left from an earlier life
 * does nothing.
 */
#include "Game/Battle/World/Units/GiantUnit.h"

#include <set>
#include <string>

#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/GiantWeapon.h"

namespace Tolvar {

void GiantUnit::Awake() {
    Soldier::Awake();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
}

void GiantUnit::ResetState() { ResetCommon(MAX_DELTA_ATTACK_DISTANCE); }

void GiantUnit::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

int GiantUnit::RandomAttackIndex() {
    // The upper bound is the number of strikes, so the result can index the list only because
    // Range leaves that bound out; the list must not be empty.
    _indexAnimAttack = Rng().Range(0, static_cast<int>(_kind.strikes.size()));
    return _indexAnimAttack;
}

// The target is not used here: the weapon hurts whatever enemy feet it touches.
void GiantUnit::Strike(Soldier* /*target*/) { SetCurState(State::ATTACK); }

bool GiantUnit::PlayOwnState(State state) {
    if (state != State::ATTACK) return false;
    PlayAttack();
    return true;
}

void GiantUnit::OnStatePlayed(State state, const std::shared_ptr<Engine::AnimationEntry>& entry) {
    if (state == State::IDLE && entry) {
        // The handle covers a unit that is gone, the life number one that is in use again: a
        // callback made in life 3 is ignored once _life is 4.
        entry->OnEvent([handle = HandleAs<GiantUnit>(), life = _life](const Engine::AnimationEvent& e) {
            if (GiantUnit* self = handle.Get(); self && self->_life == life) self->OnStrikeEvent(e);
        });
    } else if (state == State::DIE) {
        PlaySound(Audio::GiantPain, Position());
    }
}

void GiantUnit::PlayAttack() {
    const std::string_view name = _kind.strikes[static_cast<size_t>(RandomAttackIndex())];
    const unsigned life = _life;
    auto handle = HandleAs<GiantUnit>();
    std::shared_ptr<Engine::AnimationEntry> entry;
    if (_animHelper) {
        entry = _animHelper->PlayAnimByName(name, false, [handle, life] {
            if (GiantUnit* self = handle.Get(); self && self->_life == life) self->ScheduleNextAttack(self->Target());
        });
    }
    // An entry that is not current will not deliver its events or its end, so it counts as no
    // animation.
    if (entry && entry->IsCurrent()) {
        entry->OnEvent([handle, life](const Engine::AnimationEvent& e) {
            if (GiantUnit* self = handle.Get(); self && self->_life == life) self->OnStrikeEvent(e);
        });
        return;
    }
    // Without its animation the unit would stand in ATTACK for good: it strikes now and ends
    // the attack after a fixed time. Told once per kind.
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(Class().Name()).second)
        Engine::Log::Error(Class().Name() + ": no \"" + std::string(name) + "\" animation to play; it strikes at once "
                           "and ends each attack after " + std::to_string(FALLBACK_ATTACK_DURATION) + " s");
    ThrowGiantWeapon();
    PlaySound(Audio::SwordAttack, Position());
    // An earlier end timer must go first, or it could cut this attack short.
    ClearTimer(_idAttack);
    _idAttack = ScheduleAlive(FALLBACK_ATTACK_DURATION, [](Soldier& self) {
        auto& giant = static_cast<GiantUnit&>(self);
        giant._idAttack = 0;
        // The unit may have left ATTACK during the wait; then the attack is over and nothing is
        // scheduled.
        if (giant.CurState() == State::ATTACK) giant.ScheduleNextAttack(giant.Target());
    });
}

void GiantUnit::OnStrikeEvent(const Engine::AnimationEvent& event) {
    if (event.name == _kind.strikeEvent) {
        ThrowGiantWeapon();
        PlaySound(Audio::SwordAttack, Position());
    } else if (!_kind.breathEvent.empty() && event.name == _kind.breathEvent) {
        PlaySound(Audio::GiantBreath, Position());
    }
}

void GiantUnit::ThrowGiantWeapon() {
    const Engine::Vec2 p = Position();
    const float direction = static_cast<float>(static_cast<int>(Dir()));
    // With x 4, a strike width of 1.5 and a direction value of -1, the weapon lands at x 2.5.
    SpawnGiantWeapon({p.x + _dameArea.x * direction, p.y}, Dir());
}

void GiantUnit::SpawnGiantWeapon(Engine::Vec2 pos, Direction dir) {
    IEntityManager* manager = EntityManager();
    if (!manager || !manager->PoolManager()) return;
    auto* weapon = manager->PoolManager()->Create<GiantWeapon>();
    if (!weapon) return;
    manager->AddEntity(*weapon);
    weapon->GetObject().SetParent(manager->View(), false);
    weapon->SetLocalPosition(pos);
    // Setup comes last because it activates the weapon: its trigger must not go live before it
    // stands at the strike position.
    weapon->Setup(Faction(), ValueOf(_attackDamage), dir);
    _lastWeapon = weapon;
}

}  // namespace Tolvar
