#include "Game/Battle/World/Units/Bombardier.h"

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/Bomb.h"
#include "Game/Data/SkinHelper.h"

namespace Tolvar {

namespace {
const std::vector<SkinConfigRow>& BombardierSkins() {
    static const std::vector<SkinConfigRow> rows = SkinHelper::GetConfigSkinBombardier();
    return rows;
}
}  // namespace

void Bombardier::Awake() {
    Soldier::Awake();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] { ResetState(); });
        updater->OnEnd([this] { ClearScheduler(); });
        updater->OnUpdate([this](float delta) { Step(delta); });
    }
}

void Bombardier::ResetState() { ResetCommon(MAX_DELTA_ATTACK_DISTANCE); }

void Bombardier::UpdateSkin() {
    if (auto name = SkinHelper::Find(BombardierSkins(), _skin, Faction())) SetSkin(*name);
}

void Bombardier::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

Engine::Vec2 Bombardier::BombPos() const {
    return _bombPos ? _bombPos->WorldPosition() : Position() + _centerPos;
}

void Bombardier::DoSpecificAttack(Soldier* target) {
    if (!target || ValueOf(_attackDistance) < Engine::Distance(Position(), target->Position())) {
        Attack(target);
        return;
    }
    SetCurState(State::ATTACK);
    ClearTimer(_idAttack);
    _idAttack = ScheduleAlive(DUR_THROW_BOMB, [held = LifeHandle(target)](Soldier& self) {
        auto& bombardier = static_cast<Bombardier&>(self);
        bombardier._idAttack = 0;
        bombardier.ThrowBomb(held.Get());
    });
}

void Bombardier::ThrowBomb(Soldier* target) {
    if (IsTargetGone(target)) {
        AttackOtherTarget(0.0f);
        return;
    }
    SetTargetPos(target->Position());
    if (IEntityManager* manager = EntityManager()) {
        // The area stat only sizes the blast; without one the blast keeps its template size.
        if (Bomb* bomb = Bomb::Throw(*manager, {.thrower = Engine::Transform::FromMatrix(GetObject().WorldMatrix()),
                                                .groundY = Position().y,
                                                .side = Faction(),
                                                .damage = ValueOf(_attackDamage),
                                                .areaMultiplier = _areaDamge ? _areaDamge->Multiplier() : 1.0f,
                                                .skin = Bomb::Skin::Black,
                                                .from = BombPos(),
                                                .to = TargetPos()}))
            _lastBomb = bomb;
    }
    SetCurState(State::IDLE);
    ClearTimer(_idAttackSpeed);
    _idAttackSpeed = ScheduleAlive(ValueOf(_attackSpeed), [](Soldier& self) { self.Attack(nullptr); });
}

void Bombardier::OnStateChanged() {
    if (!_animHelper) return;
    switch (_state) {
        case State::MOVE:
        case State::MOVE_CLOSER_TO_TARGET: _animHelper->PlayAnimByName(ANIM_RUN, true); break;
        case State::IDLE: _animHelper->PlayAnimByName(ANIM_IDLE, true); break;
        case State::ATTACK: _animHelper->PlayAnimByName(ANIM_ATTACK, false); break;
        case State::DIE: _animHelper->PlayAnimByName(ANIM_DIE, false); break;
        case State::CELEBRATE: _animHelper->PlayAnimByName(ANIM_CELEBRATE, true); break;
        default: break;
    }
}

}  // namespace Tolvar
