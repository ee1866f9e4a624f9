#include "Game/Battle/World/Units/Bomb.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/MathUtils.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/BombardierWeapon.h"
#include "Game/Data/ConfigManager.h"

namespace Tolvar {

void Bomb::Awake() {
    Initialize();
    if (Updater* updater = GetUpdater()) {
        updater->OnUpdate([this](float delta) { UpdateState(delta); });
        updater->OnEnd([this] {
            _static = true;
            _needUpdate = false;
        });
    }
}

void Bomb::Initialize() {
    if (_initialized) return;
    _initialized = true;
    _static = true;
    _needUpdate = false;
    _hasFaction = GetComponent<HasFaction>();
    _look = GetComponent<SkeletonAnimHelper>();
}

Tolvar::Faction Bomb::Faction() {
    Initialize();
    return _hasFaction ? _hasFaction->Faction() : Tolvar::Faction::Ally;
}

void Bomb::SetFaction(Tolvar::Faction faction) {
    Initialize();
    if (_hasFaction) _hasFaction->SetFaction(faction);
}

void Bomb::SetIsStatic(bool value) {
    if (value == _static) return;
    _static = value;
    UpdateStatic();
}

void Bomb::SetBombSkin(Skin skin) {
    _bombSkin = skin;
    _renderer = static_cast<int>(skin);
    Initialize();
    if (const std::string* name = SpriteName(); name && _look) _look->SetSkin(*name);
}

const std::string* Bomb::SpriteName() const {
    if (_renderer < 0 || static_cast<size_t>(_renderer) >= _skins.size()) return nullptr;
    return &_skins[static_cast<size_t>(_renderer)];
}

float Bomb::LookAtTarget(Engine::Vec2 r) { return std::atan2(r.y, r.x) * 180.0f / std::numbers::pi_v<float>; }

void Bomb::Shoot(Engine::Vec2 fromPos, Engine::Vec2 toPos) {
    Initialize();
    if (_static) {
        _static = false;
        _needUpdate = true;
    }
    FromPos = fromPos;
    ToPos = toPos;
    SetPosition(fromPos);
    if (_look) _look->PlayAnimByName(ANIM_FLY, true);
    const float h = std::fabs(fromPos.x - toPos.x);
    if (h <= 4.0f) {
        _launchHeight = 0.5f;
        _speed = 2.0f;
    } else if (h <= 6.0f) {
        _launchHeight = 1.0f;
        _speed = 3.0f;
    } else if (h <= 9.0f) {
        _launchHeight = 2.0f;
        _speed = 4.5f;
    } else {
        _launchHeight = 3.0f;
        _speed = 6.0f;
    }
}

Bomb* Bomb::Throw(IEntityManager& manager, const ThrowSpec& t) {
    Bomb* bomb = manager.PoolManager() ? manager.PoolManager()->Create<Bomb>() : nullptr;
    if (!bomb) return nullptr;
    bomb->GetObject().SetLocalScale(t.thrower.scale);
    bomb->GetObject().SetParent(manager.View(), false);
    manager.AddEntity(*bomb);
    bomb->GroudPosY = t.groundY;
    bomb->SetFaction(t.side);
    bomb->AttackDamage = t.damage;
    bomb->AreaDamageMultiplier = t.areaMultiplier;
    bomb->SetBombSkin(t.skin);
    bomb->Shoot(t.from, t.to);
    return bomb;
}

void Bomb::UpdateState(float delta) {
    if (!_needUpdate) return;
    _playerX = FromPos.x;
    _targetX = ToPos.x;
    _dist = _targetX - _playerX;
    if (std::fabs(_dist) < 1e-6f) {
        // No horizontal length, no arc: the bomb is at its end point at once.
        _movePosition = ToPos;
        SetPosition(_movePosition);
        Explode();
        Kill();
        return;
    }
    const Engine::Vec2 p = Position();
    const MathUtils::ArcStep arc = MathUtils::StepAlongArc(FromPos, ToPos, p.x, _speed * delta, _launchHeight);
    _nextX = arc.nextX;
    _baseY = arc.baseY;
    _height = arc.height;
    _movePosition = arc.Point();
    GetObject().SetLocalRotation(LookAtTarget(_movePosition - p));
    SetPosition(_movePosition);

    if (IEntityManager* manager = EntityManager(); manager && manager->ConfigManager()) {
        const IConfigManager& config = *manager->ConfigManager();
        if (MathUtils::IsOutsideField(_movePosition, config.LevelWidth(), config.LevelHeight())) {
            Kill();
            return;
        }
    }
    if (MathUtils::Approximately(_movePosition, ToPos)) {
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
    blast->Setup(Faction(), AttackDamage, AreaDamageMultiplier);
}

}  // namespace Tolvar
