/*
 * Flies a pooled bomb along an arc and puts a blast area in its place when it lands. Throw takes
 * the bomb from the pool, fills in what the blast will need and launches it; UpdateState then
 * moves it each step until it reaches its end point or leaves the field. Explode hands side,
 * damage and area factor to a BombardierWeapon, which lives on after the bomb is killed.
 */
#include "Game/Battle/World/Units/Bomb.h"

#include <optional>

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/MathUtils.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/BombardierWeapon.h"

namespace Tolvar {

void Bomb::Awake() {
    Initialize();
    if (Updater* updater = GetUpdater()) {
        updater->OnUpdate([this](float delta) { UpdateState(delta); });
        // Returns the bomb to the static state it was created in; Shoot lifts it again for the
        // next flight.
        updater->OnEnd([this] { SetIsStatic(true); });
    }
}

void Bomb::OnInitialize() {
    SetIsStatic(true);
    LookUpSide();
    _look = GetComponent<SkeletonAnimHelper>();
}

void Bomb::SetBombSkin(Skin skin) {
    _bombSkin = skin;
    _renderer = static_cast<int>(skin);
    Initialize();
    if (const std::string* name = SpriteName(); name && _look) _look->SetSkin(*name);
}

const std::string* Bomb::SpriteName() const {
    // The skin's value is the index into the names: with three names 0 to 2 are valid, and
    // anything else gives null, which leaves the look as it was. The sign is tested first because
    // a negative number turns huge as size_t.
    if (_renderer < 0 || static_cast<size_t>(_renderer) >= _skins.size()) return nullptr;
    return &_skins[static_cast<size_t>(_renderer)];
}

void Bomb::Shoot(Engine::Vec2 fromPos, Engine::Vec2 toPos) {
    Initialize();
    SetIsStatic(false);
    FromPos = fromPos;
    ToPos = toPos;
    SetPosition(fromPos);
    if (_look) _look->PlayAnimByName(ANIM_FLY, true);
    _arc.Fit(fromPos, toPos, ARC_BANDS);
}

Bomb* Bomb::Throw(IEntityManager& manager, const ThrowSpec& t) {
    Bomb* bomb = manager.PoolManager() ? manager.PoolManager()->Create<Bomb>() : nullptr;
    // Callers must expect null when there is no pool or it gives no bomb.
    if (!bomb) return nullptr;
    bomb->GetObject().SetLocalScale(t.thrower.scale);
    bomb->GetObject().SetParent(manager.View(), false);
    manager.AddEntity(*bomb);
    bomb->GroudPosY = t.groundY;
    bomb->SetFaction(t.side);
    bomb->AttackDamage = t.damage;
    bomb->AreaDamageMultiplier = t.areaMultiplier;
    bomb->SetBombSkin(t.skin);
    // Launched last, so the side, damage and skin are complete before the bomb takes its first
    // step.
    bomb->Shoot(t.from, t.to);
    return bomb;
}

void Bomb::UpdateState(float delta) {
    if (!_needUpdate) return;
    const std::optional<Engine::Vec2> at = FlyArc(FromPos, ToPos, _arc, delta);
    if (!at) {
        // No horizontal length, no arc: the bomb is at its end point at once.
        Explode();
        Kill();
        return;
    }
    // A bomb that leaves the field is removed without a blast.
    if (IsOutsideField(*at)) {
        Kill();
        return;
    }
    if (MathUtils::Approximately(*at, ToPos)) {
        // The blast comes before Kill because it reads the bomb's position, side and damage.
        Explode();
        Kill();
    }
}

void Bomb::Explode() {
    IEntityManager* manager = EntityManager();
    if (!manager || !manager->PoolManager()) return;
    auto* blast = manager->PoolManager()->Create<BombardierWeapon>();
    if (!blast) return;
    const Engine::Vec2 at = Position();
    manager->AddEntity(*blast);
    blast->GetObject().SetParent(manager->View(), false);
    blast->SetPosition(at);
    // Setup must follow the placing, since it starts the effect at the area's current position.
    blast->Setup(Faction(), AttackDamage, AreaDamageMultiplier);
}

}  // namespace Tolvar
