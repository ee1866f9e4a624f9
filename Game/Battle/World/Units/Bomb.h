#pragma once
// The bombardiers' bomb: a pooled projectile that flies a high arc to its end point and explodes
// there into a blast (BombardierWeapon). It hurts nothing in flight.

#include <string>
#include <string_view>
#include <vector>

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Projectile.h"

namespace Tolvar {

class IEntityManager;
class SkeletonAnimHelper;

class Bomb : public Projectile {
    TOLVAR_ENTITY(Bomb, Projectile)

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

    // Arc top and speed by the throw's horizontal length.
    static constexpr Arc::Bands ARC_BANDS{{{0.5f, 2.0f}, {1.0f, 3.0f}, {2.0f, 4.5f}, {3.0f, 6.0f}}};

    void UpdateStatic() override { _needUpdate = !IsStatic(); }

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

    // What the battle view draws: the sprite shown (none when the template lists too few).
    const std::string* SpriteName() const;
    float LaunchHeight() const { return _arc.height; }
    float Speed() const { return _arc.speed; }
    bool NeedUpdate() const { return _needUpdate; }
    // Template values: the sprite names by skin, and the renderer's sprite index.
    void SetSkins(std::vector<std::string> skins) { _skins = std::move(skins); }

protected:
    void Awake() override;
    void OnInitialize() override;

private:
    SkeletonAnimHelper* _look = nullptr;
    std::vector<std::string> _skins;
    int _renderer = 0;
    bool _needUpdate = false;
    Arc _arc{.height = 0.1f, .speed = 6.0f};
    Skin _bombSkin = Skin::Black;
};

}  // namespace Tolvar
