#pragma once
// The bombardiers' bomb: a pooled projectile that flies a high arc to its end point and explodes
// there into a blast (BombardierWeapon). It hurts nothing in flight.

#include <string>
#include <string_view>
#include <vector>

#include "Engine/Transform.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class HasFaction;
class IEntityManager;
class SkeletonAnimHelper;

class Bomb : public Entity {
    TOLVAR_ENTITY(Bomb, Entity)

public:
    // The look's animation while the bomb flies (its fuse burns).
    static constexpr std::string_view ANIM_FLY = "Idle";

    // The index of the bomb's sprite.
    enum class Skin : std::int32_t { Black = 0, Green = 1 };

    // What a unit's throw gives its bomb.
    struct ThrowSpec {
        // The thrower's world transform (its scale, mirroring included, goes to the bomb) and
        // ground line.
        Engine::Transform thrower;
        float groundY = 0.0f;
        Tolvar::Faction side = Tolvar::Faction::Ally;
        float damage = 0.0f;
        float areaMultiplier = 1.0f;
        Skin skin = Skin::Black;
        Engine::Vec2 from;
        Engine::Vec2 to;
    };

    void Initialize();
    Tolvar::Faction Faction();
    void SetFaction(Tolvar::Faction faction);
    bool IsStatic() const { return _static; }
    void SetIsStatic(bool value);
    void UpdateStatic() { _needUpdate = !_static; }

    float AttackDamage = 0.0f;
    // The thrower's ground line; kept, not read by the bomb.
    float GroudPosY = 0.0f;
    // Scales the blast's area.
    float AreaDamageMultiplier = 1.0f;
    Engine::Vec2 FromPos;
    Engine::Vec2 ToPos;

    Skin BombSkin() const { return _bombSkin; }
    // Also shows that sprite (the skin of the same name on the bomb's skeleton).
    void SetBombSkin(Skin skin);
    // The bomb's look, when its template has one.
    SkeletonAnimHelper* Look() const { return _look; }

    void Shoot(Engine::Vec2 fromPos, Engine::Vec2 toPos);
    // A bomb from the battle's pools, placed in the view and thrown; none when the pools have none.
    static Bomb* Throw(IEntityManager& manager, const ThrowSpec& spec);
    void UpdateState(float delta);
    // Leaves a blast at the bomb's place.
    void Explode();
    // Degrees about the depth axis for a direction.
    static float LookAtTarget(Engine::Vec2 r);

    // What the battle view draws: the sprite shown (none when the template lists too few).
    const std::string* SpriteName() const;
    float LaunchHeight() const { return _launchHeight; }
    float Speed() const { return _speed; }
    bool NeedUpdate() const { return _needUpdate; }
    // Template values: the sprite names by skin, and the renderer's sprite index.
    void SetSkins(std::vector<std::string> skins) { _skins = std::move(skins); }

protected:
    void Awake() override;

private:
    HasFaction* _hasFaction = nullptr;
    SkeletonAnimHelper* _look = nullptr;
    std::vector<std::string> _skins;
    int _renderer = 0;
    bool _initialized = false;
    bool _static = false;
    bool _needUpdate = false;
    float _playerX = 0.0f;
    float _targetX = 0.0f;
    float _nextX = 0.0f;
    float _dist = 0.0f;
    float _baseY = 0.0f;
    float _height = 0.0f;
    float _launchHeight = 0.1f;
    float _speed = 6.0f;
    Engine::Vec2 _movePosition;
    Skin _bombSkin = Skin::Black;
};

}  // namespace Tolvar
