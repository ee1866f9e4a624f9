#include "Game/Battle/World/Units/GroundZombie.h"

#include <cmath>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

// ---- rock ----------------------------------------------------------------------------------

void GroundSpawnAnim::Awake() {
    Initialize();
    if (!_animHelper) _animHelper = GetComponent<SkeletonAnimHelper>();
    RegisterStep();
    // The rock goes back to its pool when its animation ends; kept, it would pile up for
    // every zombie that rose.
    if (Updater* updater = GetUpdater()) updater->OnBegin([this] { PlayOnceThenRemove(_animHelper, ANIM_ROCK); });
}

// ---- ground zombie -------------------------------------------------------------------------

void GroundZombie::Awake() {
    MeleeZombie::Awake();
    if (Updater* updater = GetUpdater()) updater->OnEnd([this] { _isGetup = false; });
}

void GroundZombie::ResetState() {
    _state = State::INIT;
    _isGetup = true;
    _hasRisen = false;
    _emergeWithoutAnimation = false;
    ResetMelee();
}

void GroundZombie::Attack(Soldier* target) {
    if (_isGetup) return;
    MeleeZombie::Attack(target);
}

void GroundZombie::Step(float delta) {
    switch (_state) {
        case State::INIT: GetUp(); break;
        case State::MOVE:
        case State::MOVE_CLOSER_TO_TARGET:
            if (_isGetup) {
                if (!_hasRisen) {
                    GetUp();
                    break;
                }
                // Sent walking while coming up: it stops emerging where it stands and walks
                // from there, rather than vanishing to rise once more somewhere else.
                _isGetup = false;
            }
            if (_state == State::MOVE) UpdateMoveToPosition(delta);
            else UpdateMoveCloserToTarget(delta);
            break;
        case State::WORK:
            if (_emergeWithoutAnimation) OnEmerged();
            break;
        default: break;
    }
}

void GroundZombie::GetUp() {
    _isGetup = true;
    _hasRisen = true;
    SetCurState(State::WORK);

    IFactionManager* side = Side();
    const float fence = side ? std::fabs(side->FencePos().x) : 0.0f;
    Engine::Random& random = Rng();
    float x = random.Range(0.0f, fence);
    if (Faction() == Tolvar::Faction::Foe) x = -x;
    const float y = random.Range(-2.0f, 1.0f);
    SetLocalPosition({x, y});

    _lastRock = nullptr;
    IEntityManager* manager = EntityManager();
    IPoolManager* pools = manager ? manager->PoolManager() : nullptr;
    if (auto* rock = pools ? pools->Create<GroundSpawnAnim>() : nullptr) {
        rock->GetObject().SetParent(manager->View(), false);
        rock->SetLocalPosition({x, y - 0.2f});
        manager->AddEntity(*rock);
        _lastRock = rock;
    }
}

bool GroundZombie::PlayOwnState(State state) {
    if (state != State::WORK) return false;
    std::shared_ptr<Engine::AnimationEntry> entry;
    if (_animHelper)
        entry = _animHelper->PlayAnimByName(ANIM_GET_UP, false, [this] {
            if (_state == State::WORK && _isGetup) OnEmerged();
        });
    _emergeWithoutAnimation = !entry || !entry->IsCurrent();
    return true;
}

void GroundZombie::OnEmerged() {
    _emergeWithoutAnimation = false;
    _isGetup = false;
    // Through the state write, so that a zombie with nothing to fight shows its idle animation
    // rather than the last frame of emerging.
    SetCurState(State::IDLE);
    Attack(nullptr);
}

}  // namespace Tolvar
