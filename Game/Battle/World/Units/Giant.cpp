#include "Game/Battle/World/Units/Giant.h"

#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/GiantWeapon.h"
#include "Game/Data/SkinHelper.h"

namespace Tolvar {

namespace {
const std::vector<SkinConfigRow>& GiantSkins() {
    static const std::vector<SkinConfigRow> rows = SkinHelper::GetConfigSkinGiant();
    return rows;
}
bool reportedMissingAttack = false;
}  // namespace

void Giant::Awake() {
    Soldier::Awake();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] { ResetState(); });
        updater->OnEnd([this] { ClearScheduler(); });
        updater->OnUpdate([this](float delta) { Step(delta); });
    }
}

void Giant::ResetState() { ResetCommon(MAX_DELTA_ATTACK_DISTANCE); }

void Giant::UpdateSkin() {
    if (auto name = SkinHelper::Find(GiantSkins(), _skin, Faction())) SetSkin(*name);
}

void Giant::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

int Giant::RandomAttackIndex() { return Rng().Range(0, static_cast<int>(NAME_ATTACKS.size())); }

void Giant::DoSpecificAttack(Soldier* target) {
    if (!target || ValueOf(_attackDistance) < Engine::Distance(Position(), target->Position())) {
        Attack(target);
        return;
    }
    // The attack animation drives the strike and the attack's end.
    SetCurState(State::ATTACK);
}

void Giant::OnStateChanged() {
    const unsigned life = _life;
    auto onEvent = [handle = HandleAs<Giant>(), life](const Engine::AnimationEvent& e) {
        if (Giant* giant = handle.Get(); giant && giant->_life == life) giant->OnUserDefinedEvent(nullptr, e);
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

void Giant::PlayAttack() {
    _indexAnimAttack = RandomAttackIndex();
    const std::string_view name = NAME_ATTACKS[static_cast<size_t>(_indexAnimAttack)];
    const unsigned life = _life;
    auto handle = HandleAs<Giant>();
    std::shared_ptr<Engine::AnimationEntry> entry;
    if (_animHelper) {
        entry = _animHelper->PlayAnimByName(name, false, [handle, life] {
            if (Giant* giant = handle.Get(); giant && giant->_life == life) giant->ScheduleNextAttack(giant->Target());
        });
    }
    if (entry && entry->IsCurrent()) {
        entry->OnEvent([handle, life](const Engine::AnimationEvent& e) {
            if (Giant* giant = handle.Get(); giant && giant->_life == life) giant->OnUserDefinedEvent(nullptr, e);
        });
        return;
    }
    // Without its animation the giant would stand in ATTACK for good: strike now and end the
    // attack after a fixed time.
    if (!reportedMissingAttack) {
        reportedMissingAttack = true;
        Engine::Log::Error("Giant: no \"" + std::string(name) + "\" animation to play; giants strike at once and end "
                           "each attack after " + std::to_string(FALLBACK_ATTACK_DURATION) + " s");
    }
    ThrowGiantWeapon();
    PlaySound(Audio::SwordAttack, Position());
    ClearTimer(_idAttack);
    _idAttack = ScheduleAlive(FALLBACK_ATTACK_DURATION, [](Soldier& self) {
        auto& giant = static_cast<Giant&>(self);
        giant._idAttack = 0;
        if (giant.CurState() == State::ATTACK) giant.ScheduleNextAttack(giant.Target());
    });
}

void Giant::OnUserDefinedEvent(const Engine::AnimationEntry* /*entry*/, const Engine::AnimationEvent& event) {
    if (event.name == "Attack") {
        ThrowGiantWeapon();
        PlaySound(Audio::SwordAttack, Position());
    } else if (event.name == "Breath") {
        PlaySound(Audio::GiantBreath, Position());
    }
}

void Giant::ThrowGiantWeapon() {
    const Engine::Vec2 p = Position();
    const float w = _dameArea.x;
    SpawnGiantWeapon(p.x + w * static_cast<float>(static_cast<int>(Dir())), p.y, Dir());
}

void Giant::SpawnGiantWeapon(float x, float y, Direction dir) {
    IEntityManager* manager = EntityManager();
    if (!manager || !manager->PoolManager()) return;
    auto* weapon = manager->PoolManager()->Create<GiantWeapon>();
    if (!weapon) return;
    manager->AddEntity(*weapon);
    weapon->GetObject().SetParent(manager->View(), false);
    weapon->SetLocalPosition({x, y});
    weapon->Setup(Faction(), ValueOf(_attackDamage), dir);
    _lastWeapon = weapon;
}

void Giant::ScheduleNextAttack(Soldier* target) {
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
