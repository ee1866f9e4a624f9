#pragma once
// The single enemy of a boss battle, in one of three looks (Fire, Ice, Forest), each a separate
// drawing, collider set, weapon set and animation set in one template. It fights with weapon
// hitboxes (BossWeapon) that its strike animations switch on and off; each hitbox hurts every
// enemy whose feet it touches, once per switching. Its death ends the battle.
//
// The strike animations switch the current look's weapons with their named events
// "WEAPON_ON" and "WEAPON_OFF"; every strike's end, and every state but ATTACK, switches them off.
// The weapon layers are drawn facing right and mirrored with the boss's facing.

#include <string>
#include <string_view>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Transform.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Engine {
class Object;
}

namespace Tolvar {

class Collider2D;
class HasFaction;

class BossWeapon : public Engine::Component {
public:
    void Initialize();
    Tolvar::Faction Faction();
    void SetFaction(Tolvar::Faction faction);
    float AttackDamage = 0.0f;

    // Empties the list of units touched: the next touch of each hurts again.
    void OnColliderStateChanged();
    // Switches the hitbox; a switch either way starts a new strike.
    void SetColliderEnabled(bool enabled);
    bool IsColliderEnabled() const;
    // A collider of another body touched the hitbox.
    void OnHit(Collider2D& other);

    const std::vector<Soldier*>& SoldiersTakeDame() const { return _soldiersTakeDame; }
    // Template reference (default: the collider of the same object).
    void SetCollider(Collider2D* collider) { _collider = collider; }
    Collider2D* GetCollider() const { return _collider; }

protected:
    void Awake() override;
    void LateUpdate(double deltaTime) override;

private:
    // Notices a switch of the collider made elsewhere.
    void CheckCollider();

    Collider2D* _collider = nullptr;
    bool _initialized = false;
    std::vector<Soldier*> _soldiersTakeDame;
    bool _colliderEnable = false;
    HasFaction* _hasFaction = nullptr;
};

class Boss : public Soldier {
    TOLVAR_ENTITY(Boss, Soldier)

public:
    // One look of the template.
    struct MapSkinRender {
        Tolvar::BossType skin = Tolvar::BossType::Fire;
        Engine::Object* renderLayer = nullptr;
        Engine::Object* colliderLayer = nullptr;
        Engine::Object* weaponLayer = nullptr;
        SkeletonAnimHelper* animHelper = nullptr;
        std::string animDie;
        std::string animIdle;
        std::string animRun;
        std::vector<float> durAnimAttacks;
        std::vector<std::string> animAttacks;
    };

    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr std::string_view SKIN_NAME = "default";
    static constexpr std::string_view EVENT_WEAPON_ON = "WEAPON_ON";
    static constexpr std::string_view EVENT_WEAPON_OFF = "WEAPON_OFF";
    // The length of a strike whose animation cannot play, when the look gives none.
    static constexpr float FALLBACK_STRIKE_LENGTH = 1.0f;

    Boss();

    Type SoldierType() const override { return _soldierType; }
    void SetFaction(Tolvar::Faction faction) override;
    // Also gives every weapon the stat's value.
    void SetAttackDamage(StatPtr stat) override;
    void UpdateSkin() override;
    void Die() override;
    // Also tells the side when the boss has no health left.
    void OnHealthChanged(float health) override;
    void AttackMode() override;
    void RetreatMode() override;
    void DefenseMode() override;

    Tolvar::BossType GetBossType() const { return _bossType; }
    // Also switches to that look.
    void SetBossType(Tolvar::BossType type);
    void UpdateBossType();
    int RandomAttackIndex();
    void ResetState() override;
    // Switches every weapon of the boss.
    void SetWeaponsOn(bool on);

    const std::string& AnimDie() const { return _animDie; }
    const std::string& AnimIdle() const { return _animIdle; }
    const std::string& AnimWalk() const { return _animWalk; }
    const std::vector<float>& DurAttacks() const { return _durAttacks; }
    const std::vector<std::string>& NameAttacks() const { return _nameAttacks; }
    const std::vector<BossWeapon*>& Weapons() const { return _weapons; }
    int AttackIndex() const { return _indexAnimAttack; }

    // Template values.
    void SetSkinConfigs(std::vector<MapSkinRender> configs) { _skinConfigs = std::move(configs); }
    void SetWeapons(std::vector<BossWeapon*> weapons) { _weapons = std::move(weapons); }

protected:
    void Awake() override;
    // The looks lie on child objects, which the battle does not tick on their own.
    void Step(float delta) override;
    void Strike(Soldier* target) override;
    // Of the look in use.
    std::span<const StateAnimation> StateAnimations() const override;
    // The weapons are off but while striking; the strike is drawn from the look's strikes.
    bool PlayOwnState(State state) override;

private:
    void OnStrikeEvent(std::string_view name);
    // Only the skeleton turns with the facing: the weapon layers are mirrored to match it.
    void FaceWeapons();
    void EndStrike();

    std::string _animDie = "DIE";
    std::string _animIdle = "IDLE";
    std::string _animWalk = "WALK";
    // Views of the three names above, refreshed at every read.
    mutable std::array<StateAnimation, 4> _stateAnimations{};
    std::vector<float> _durAttacks;
    std::vector<std::string> _nameAttacks;
    std::vector<MapSkinRender> _skinConfigs;
    std::vector<BossWeapon*> _weapons;
    HasDyingAnimation* _dying = nullptr;
    int _indexAnimAttack = 0;
    Tolvar::BossType _bossType = Tolvar::BossType::Fire;
    Type _soldierType = Type::Boss;
};

}  // namespace Tolvar
