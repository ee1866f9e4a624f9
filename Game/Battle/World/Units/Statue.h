#pragma once
// A side's base: a unit with health but no attack, movement or orders of its own. Its looks
// come from the level (a statue type choosing its colliders and animations, and a colour
// skin); it reports every change of its health to its side's observers, and collapses at 0.
// With the turret booster it plays an attack that switches on a laser hurting enemies' feet.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Component.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Tolvar {

class StatueLazeWeapon;

class Statue : public Soldier {
    TOLVAR_ENTITY(Statue, Soldier)

public:
    struct MapTypeCollider {
        Type type = Type::Swordmen;
        Engine::Object* colliderLayer = nullptr;
        std::string animIdle;
        std::string animDie;
        std::string animBeginAttack;
        std::string animAttack;
        std::string animEndAttack;
    };
    struct SkinRow {
        Type type;
        Tolvar::StatueSkin skin;
        std::string_view name;
    };
    static const std::array<SkinRow, 30>& SkinTable();
    // The skeleton skin of a type and colour; empty when the table has no such row.
    static std::string_view SkinName(Type type, Tolvar::StatueSkin skin);

    static constexpr float DUR_DIE_TIME = 3.3f;

    Type SoldierType() const override { return Type::Statue; }
    void SetFaction(Tolvar::Faction faction) override;
    void UpdateSkin() override {}
    void Die() override;
    void OnHealthChanged(float health) override;
    void Attack(Soldier*) override {}
    void AttackMode() override {}
    void RetreatMode() override {}
    void DefenseMode() override {}

    Type StatueType() const { return _statueType; }
    void SetStatueType(Type type);
    Tolvar::StatueSkin StatueSkin() const { return _statueSkin; }
    void SetStatueSkin(Tolvar::StatueSkin skin);
    void UpdateStatueType();
    void UpdateStatueSkin();
    void AnimDie();
    void StartSpawnLaze();
    void StopSpawnLaze();

    // Template data.
    void SetMapTypeCollider(std::vector<MapTypeCollider> entries) { _mapTypeCollider = std::move(entries); }
    const std::vector<MapTypeCollider>& MapTypeColliders() const { return _mapTypeCollider; }
    StatueLazeWeapon* Laser() const;
    const std::string& AnimIdle() const { return _animIdle; }
    const std::string& AnimDieName() const { return _animDie; }
    const std::string& AnimAttack() const { return _animAttack; }
    const std::string& CurrentSkinName() const { return _skinName; }

protected:
    void Awake() override;
    void Strike(Soldier*) override {}
    // The turret's names come from its type: a state without one plays nothing.
    bool PlayOwnState(State state) override;

private:
    std::vector<MapTypeCollider> _mapTypeCollider;
    HasDyingAnimation* _dying = nullptr;
    Type _statueType = Type::Swordmen;
    Tolvar::StatueSkin _statueSkin = Tolvar::StatueSkin::Default;
    std::string _animIdle;
    std::string _animDie;
    std::string _animBeginAttack;
    std::string _animAttack;
    std::string _animEndAttack;
    std::string _skinName;
};

// The statue's laser: a trigger switched on by the turret's attack. Each unit is hurt at most
// once while the collider keeps one enabled flag; every switch lets it hurt each unit again.
class StatueLazeWeapon : public Engine::Component {
public:
    float AttackDamage = 20.0f;

    void Initialize();
    // Empties the hit list.
    void OnColliderStateChanged();
    // Switches the laser's collider (the turret's animations do).
    void SetLaserEnabled(bool enabled);
    bool IsLaserEnabled() const;
    // Puts the collider on the projectile layer of the statue's side.
    void UpdateLayer();
    void OnTrigger(Collider2D& other);

    // Template references.
    void Configure(HasFaction* faction, Collider2D* collider) {
        _hasFaction = faction;
        _collider = collider;
    }
    Collider2D* LaserCollider() const { return _collider; }
    size_t HitCount() const { return _soldiersTakeDame.size(); }
    // The per-frame check, also callable by the battle's own step.
    void CheckCollider();

protected:
    void Awake() override;
    void LateUpdate(double deltaTime) override;

private:
    HasFaction* _hasFaction = nullptr;
    Collider2D* _collider = nullptr;
    bool _initialized = false;
    std::vector<Soldier*> _soldiersTakeDame;
    bool _colliderEnable = false;
};

}  // namespace Tolvar
