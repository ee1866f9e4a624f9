/*
 * Offers the game's base numbers through an abstract interface and implements it with a sheet
 * filled from JSON. Parse and Load are the public ways to get a sheet, since the constructor is
 * private; after that the public members are const, so a sheet can be shared without its values
 * changing. Most getters return a stored number directly, while move speeds and several attack
 * distances are stored as a class and looked up in one of two lists at each call. A new stat
 * touches the interface, the override, the private member and the reader's table together.
 */
#pragma once
// The unit stat sheet: the fixed time step, the battlefield's size and every unit kind's base
// values. One data file (Assets/Data/UnitStats.json) holds it; it is read-only once loaded.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Data/BattleEnums.h"

namespace Engine {
// A declaration is enough because Load takes the resources by reference; the full type is needed
// only in the source file.
class Resources;
}

namespace Tolvar {

// What code that reads the stats depends on. It speaks in plain numbers: the speed and distance
// classes belong to the implementation below, so another implementation need not have them.
class IConfigManager {
public:
    // Virtual so that a sheet held and deleted through an IConfigManager pointer runs the
    // destructor of the real class.
    virtual ~IConfigManager() = default;

    // Both steps are in seconds. In a loaded sheet the minimum is at least 0 and no larger than
    // the maximum.
    virtual float MinTimeStep() const = 0;
    virtual float MaxTimeStep() const = 0;
    virtual float LevelWidth() const = 0;
    virtual float LevelHeight() const = 0;
    // In a loaded sheet the minimum lies strictly below the maximum; either may be negative.
    virtual float LimitMinY() const = 0;
    virtual float LimitMaxY() const = 0;

    // The statue has health and nothing else here: no attack, speed, cost or training time.
    virtual float StatueHP() const = 0;

    // The set of seven values that each trainable kind has. In a loaded sheet health and attack
    // speed are above 0, so dividing by them is possible, while damage, cost and training time may
    // be 0.
    virtual float ArcherHP() const = 0;
    virtual float ArcherAttackSpeed() const = 0;
    virtual float ArcherAttackDamage() const = 0;
    virtual float ArcherMoveSpeed() const = 0;
    virtual float ArcherAttackDistance() const = 0;
    // Whole gold, from 0 up to DataLimits::MaxGold in a loaded sheet.
    virtual int ArcherCost() const = 0;
    virtual float ArcherTrainingTime() const = 0;

    virtual float SwordmenHP() const = 0;
    virtual float SwordmenAttackSpeed() const = 0;
    virtual float SwordmenAttackDamage() const = 0;
    virtual float SwordmenMoveSpeed() const = 0;
    virtual float SwordmenAttackDistance() const = 0;
    virtual int SwordmenCost() const = 0;
    virtual float SwordmenTrainingTime() const = 0;

    virtual float SpearHP() const = 0;
    virtual float SpearAttackSpeed() const = 0;
    virtual float SpearAttackDamage() const = 0;
    virtual float SpearMoveSpeed() const = 0;
    virtual float SpearAttackDistance() const = 0;
    virtual int SpearCost() const = 0;
    virtual float SpearTrainingTime() const = 0;

    virtual float MinerHP() const = 0;
    virtual float MinerAttackSpeed() const = 0;
    virtual float MinerAttackDamage() const = 0;
    virtual float MinerMoveSpeed() const = 0;
    virtual float MinerAttackDistance() const = 0;
    virtual int MinerCost() const = 0;
    virtual float MinerTrainingTime() const = 0;
    // Whole gold as well, but at least 1, so a full bag is never worth nothing; the upper limit is
    // the same gold ceiling as for prices.
    virtual int MinerBagSize() const = 0;
    // Above 0 in a loaded sheet, unlike the training times, which may be 0.
    virtual float MinerMiningTime() const = 0;

    virtual float BombardierHP() const = 0;
    virtual float BombardierAttackSpeed() const = 0;
    virtual float BombardierAttackDamage() const = 0;
    virtual float BombardierMoveSpeed() const = 0;
    virtual float BombardierAttackDistance() const = 0;
    virtual int BombardierCost() const = 0;
    virtual float BombardierTrainingTime() const = 0;
    // A second damage figure beside the attack damage, present for the bombardier, the wizard and
    // the giant. It may be 0.
    virtual float BombardierAreaDamage() const = 0;

    virtual float WizardHP() const = 0;
    virtual float WizardAttackSpeed() const = 0;
    virtual float WizardAttackDamage() const = 0;
    virtual float WizardMoveSpeed() const = 0;
    virtual float WizardAttackDistance() const = 0;
    virtual int WizardCost() const = 0;
    virtual float WizardTrainingTime() const = 0;
    virtual float WizardAreaDamage() const = 0;

    virtual float GiantHP() const = 0;
    virtual float GiantAttackSpeed() const = 0;
    virtual float GiantAttackDamage() const = 0;
    virtual float GiantMoveSpeed() const = 0;
    virtual float GiantAttackDistance() const = 0;
    virtual int GiantCost() const = 0;
    virtual float GiantTrainingTime() const = 0;
    virtual float GiantAreaDamage() const = 0;

    // The tower has no health, cost or training time in this interface, only its attack values and
    // a move speed.
    virtual float ArcherTowerAttackSpeed() const = 0;
    virtual float ArcherTowerAttackDamage() const = 0;
    virtual float ArcherTowerMoveSpeed() const = 0;
    virtual float ArcherTowerAttackDistance() const = 0;

    // The zombie kinds give health and move speed, and some of them an attack distance. The sheet
    // holds no damage or attack speed for them, so code handling units in general cannot expect
    // those values here.
    virtual float WalkerZombieHP() const = 0;
    virtual float WalkerZombieMoveSpeed() const = 0;
    virtual float WalkerZombieAttackDistance() const = 0;

    virtual float CreeperZombieHP() const = 0;
    virtual float CreeperZombieMoveSpeed() const = 0;
    virtual float CreeperZombieAttackDistance() const = 0;

    // No attack distance for this kind; the bombardier and giant zombies lack one too.
    virtual float GroundZombieHP() const = 0;
    virtual float GroundZombieMoveSpeed() const = 0;

    virtual float JumpZombieHP() const = 0;
    virtual float JumpZombieMoveSpeed() const = 0;
    virtual float JumpZombieAttackDistance() const = 0;

    virtual float BombardierZombieHP() const = 0;
    virtual float BombardierZombieMoveSpeed() const = 0;

    virtual float GiantZombieHP() const = 0;
    virtual float GiantZombieMoveSpeed() const = 0;
};

// The sheet read from JSON. Its members start at zero or at the first class and are filled by
// StatSheetReader before Parse hands the object out, so a caller sees only sheets that passed the
// checks.
class DefaultConfigManager final : public IConfigManager {
public:
    // A move-speed class: the index into the _moveSpeed list.
    enum class MoveSpeed : std::int32_t { Slow = 0, Medium = 1, Fast = 2, UltraFast = 3, VerySlow = 4 };
    // An attack-reach class: the index into the _distance list.
    enum class DISTANCE : std::int32_t { Near = 0, Medium = 1, Far = 2 };

    // A resource path without the file's extension, used by Load when the caller gives none.
    static constexpr const char* DefaultPath = "Data/UnitStats";
    // The least number of entries the reader accepts in _moveSpeed. It must equal the number of
    // MoveSpeed members: if a sixth class were added and this stayed at 5, a five-entry list would
    // still load and the new class would fall back to the Slow entry.
    static constexpr std::size_t MoveSpeedClasses = 5;
    // The same bond between DISTANCE and _distance: one entry for each class, at the least.
    static constexpr std::size_t DistanceClasses = 3;

    // Reads and validates a sheet (prices, bag and time step within DataLimits); throws only
    // DataError, naming the file and the field.
    static std::unique_ptr<DefaultConfigManager> Parse(std::string_view text, const std::string& file);
    // Loads the sheet at a resource path; a missing, oversized or invalid sheet is logged and
    // answers none.
    static std::shared_ptr<DefaultConfigManager> Load(const Engine::Resources& resources,
                                                      const std::string& path = DefaultPath);

    // Public so that a class can be turned into a speed without going through one unit's getter;
    // the getters below use it too.
    float MoveSpeedFromEnum(MoveSpeed speed) const;
    float DistanceFromEnum(DISTANCE distance) const;

    float MinTimeStep() const override { return _minTimeStep; }
    float MaxTimeStep() const override { return _maxTimeStep; }
    float LevelWidth() const override { return _levelWidth; }
    float LevelHeight() const override { return _levelHeight; }
    float LimitMinY() const override { return _limitMinY; }
    float LimitMaxY() const override { return _limitMaxY; }

    float StatueHP() const override { return _StatueHP; }

    float ArcherHP() const override { return _archerHP; }
    float ArcherAttackSpeed() const override { return _archerAttackSpeed; }
    float ArcherAttackDamage() const override { return _archerAttackDame; }
    // The lookup runs at each call instead of once at load. Units of the same class therefore
    // share one number: changing the Fast entry in the data changes every unit marked Fast.
    float ArcherMoveSpeed() const override { return MoveSpeedFromEnum(_archerMoveSpeed); }
    // The archer's reach is one of three shared distances, unlike the giant's, the tower's and the
    // zombies', which are numbers of their own.
    float ArcherAttackDistance() const override { return DistanceFromEnum(_archerAttackDistance); }
    int ArcherCost() const override { return _archerCost; }
    float ArcherTrainingTime() const override { return _archerTrainTime; }

    float SwordmenHP() const override { return _SwordmenHP; }
    float SwordmenAttackSpeed() const override { return _SwordmenAttackSpeed; }
    float SwordmenAttackDamage() const override { return _SwordmenAttackDame; }
    float SwordmenMoveSpeed() const override { return MoveSpeedFromEnum(_SwordmenMoveSpeed); }
    float SwordmenAttackDistance() const override { return DistanceFromEnum(_SwordmenAttackDistance); }
    int SwordmenCost() const override { return _SwordmenCost; }
    float SwordmenTrainingTime() const override { return _SwordmenTrainTime; }

    float SpearHP() const override { return _SpearHP; }
    float SpearAttackSpeed() const override { return _SpearAttackSpeed; }
    float SpearAttackDamage() const override { return _SpearAttackDame; }
    float SpearMoveSpeed() const override { return MoveSpeedFromEnum(_SpearMoveSpeed); }
    float SpearAttackDistance() const override { return DistanceFromEnum(_SpearAttackDistance); }
    int SpearCost() const override { return _SpearCost; }
    float SpearTrainingTime() const override { return _SpearTrainTime; }

    float MinerHP() const override { return _MinerHP; }
    float MinerAttackSpeed() const override { return _MinerAttackSpeed; }
    float MinerAttackDamage() const override { return _MinerAttackDame; }
    float MinerMoveSpeed() const override { return MoveSpeedFromEnum(_MinerMoveSpeed); }
    float MinerAttackDistance() const override { return DistanceFromEnum(_MinerAttackDistance); }
    int MinerCost() const override { return _MinerCost; }
    float MinerTrainingTime() const override { return _MinerTrainTime; }
    int MinerBagSize() const override { return _MinerBagSize; }
    float MinerMiningTime() const override { return _MinerMiningTime; }

    float BombardierHP() const override { return _BombardierHP; }
    float BombardierAttackSpeed() const override { return _BombardierAttackSpeed; }
    float BombardierAttackDamage() const override { return _BombardierAttackDame; }
    float BombardierMoveSpeed() const override { return MoveSpeedFromEnum(_BombardierMoveSpeed); }
    float BombardierAttackDistance() const override { return DistanceFromEnum(_BombardierAttackDistance); }
    int BombardierCost() const override { return _BombardierCost; }
    float BombardierTrainingTime() const override { return _BombardierTrainTime; }
    float BombardierAreaDamage() const override { return _BombardierAreaDamage; }

    float WizardHP() const override { return _WizardHP; }
    float WizardAttackSpeed() const override { return _WizardAttackSpeed; }
    float WizardAttackDamage() const override { return _WizardAttackDame; }
    float WizardMoveSpeed() const override { return MoveSpeedFromEnum(_WizardMoveSpeed); }
    float WizardAttackDistance() const override { return DistanceFromEnum(_WizardAttackDistance); }
    int WizardCost() const override { return _WizardCost; }
    float WizardTrainingTime() const override { return _WizardTrainTime; }
    float WizardAreaDamage() const override { return _WizardAreaDamage; }

    float GiantHP() const override { return _GiantHP; }
    float GiantAttackSpeed() const override { return _GiantAttackSpeed; }
    float GiantAttackDamage() const override { return _GiantAttackDame; }
    float GiantMoveSpeed() const override { return MoveSpeedFromEnum(_GiantMoveSpeed); }
    // Returned as stored: this field is a plain float in the data, so a class name such as Near
    // does not fit it. The reader demands a value above 0.
    float GiantAttackDistance() const override { return _GiantAttackDistance; }
    int GiantCost() const override { return _GiantCost; }
    float GiantTrainingTime() const override { return _GiantTrainTime; }
    float GiantAreaDamage() const override { return _GiantAreaDamage; }

    float ArcherTowerAttackSpeed() const override { return _ArcherTowerAttackSpeed; }
    float ArcherTowerAttackDamage() const override { return _ArcherTowerAttackDame; }
    // The tower mixes both forms: its move speed is a class looked up in the list, its attack
    // distance a number of its own.
    float ArcherTowerMoveSpeed() const override { return MoveSpeedFromEnum(_ArcherTowerMoveSpeed); }
    float ArcherTowerAttackDistance() const override { return _ArcherTowerAttackDistance; }

    float WalkerZombieHP() const override { return _WalkerZombieHP; }
    float WalkerZombieMoveSpeed() const override { return MoveSpeedFromEnum(_WalkerZombieMoveSpeed); }
    // Zombie reaches are plain numbers above 0, so they can be tuned one by one without touching
    // the shared distance list.
    float WalkerZombieAttackDistance() const override { return _WalkerZombieAttackDistance; }

    float CreeperZombieHP() const override { return _CreeperZombieHP; }
    float CreeperZombieMoveSpeed() const override { return MoveSpeedFromEnum(_CreeperZombieMoveSpeed); }
    float CreeperZombieAttackDistance() const override { return _CreeperZombieAttackDistance; }

    float GroundZombieHP() const override { return _GroundZombieHP; }
    float GroundZombieMoveSpeed() const override { return MoveSpeedFromEnum(_GroundZombieMoveSpeed); }

    float JumpZombieHP() const override { return _JumpZombieHP; }
    float JumpZombieMoveSpeed() const override { return MoveSpeedFromEnum(_JumpZombieMoveSpeed); }
    float JumpZombieAttackDistance() const override { return _JumpZombieAttackDistance; }

    float BombardierZombieHP() const override { return _BombardierZombieHP; }
    float BombardierZombieMoveSpeed() const override { return MoveSpeedFromEnum(_BombardierZombieMoveSpeed); }

    float GiantZombieHP() const override { return _GiantZombieHP; }
    float GiantZombieMoveSpeed() const override { return MoveSpeedFromEnum(_GiantZombieMoveSpeed); }

private:
    // Gives the reader in the source file access to the members and the constructor. Its table
    // takes pointers to these members, so renaming or retyping one here means changing its row
    // there.
    friend struct StatSheetReader;
    // Private because an unfilled sheet has empty class lists, and the lookups call front() on a
    // list when the index misses.
    DefaultConfigManager() = default;

    // The initial values below are placeholders until the reader has run. Zero would not pass the
    // rules for many of these fields, such as the health values, so it should not be taken for a
    // usable default.
    float _minTimeStep = 0.0f;
    float _maxTimeStep = 0.0f;
    float _levelWidth = 0.0f;
    float _levelHeight = 0.0f;
    float _limitMinY = 0.0f;
    float _limitMaxY = 0.0f;
    // Indexed by the MoveSpeed value, so the order in the data is Slow, Medium, Fast, UltraFast,
    // VerySlow: the slowest name comes last, not first. Entries are above 0.
    std::vector<float> _moveSpeed;
    // Indexed by the DISTANCE value: Near, Medium, Far. Entries are above 0.
    std::vector<float> _distance;
    float _StatueHP = 0.0f;
    float _archerHP = 0.0f;
    float _archerAttackDame = 0.0f;
    float _archerAttackSpeed = 0.0f;
    // Holds the class and not the distance; the type is what makes the reader expect a member of
    // DISTANCE for this field instead of a number.
    DISTANCE _archerAttackDistance = DISTANCE::Near;
    MoveSpeed _archerMoveSpeed = MoveSpeed::Slow;
    float _archerTrainTime = 0.0f;
    int _archerCost = 0;
    float _SwordmenHP = 0.0f;
    float _SwordmenAttackDame = 0.0f;
    float _SwordmenAttackSpeed = 0.0f;
    DISTANCE _SwordmenAttackDistance = DISTANCE::Near;
    MoveSpeed _SwordmenMoveSpeed = MoveSpeed::Slow;
    float _SwordmenTrainTime = 0.0f;
    int _SwordmenCost = 0;
    float _SpearHP = 0.0f;
    float _SpearAttackDame = 0.0f;
    float _SpearAttackSpeed = 0.0f;
    DISTANCE _SpearAttackDistance = DISTANCE::Near;
    MoveSpeed _SpearMoveSpeed = MoveSpeed::Slow;
    float _SpearTrainTime = 0.0f;
    int _SpearCost = 0;
    float _MinerHP = 0.0f;
    float _MinerAttackDame = 0.0f;
    float _MinerAttackSpeed = 0.0f;
    DISTANCE _MinerAttackDistance = DISTANCE::Near;
    MoveSpeed _MinerMoveSpeed = MoveSpeed::Slow;
    float _MinerTrainTime = 0.0f;
    int _MinerCost = 0;
    // An int, like the costs, so the reader takes it through ToInt and then applies the Bag rule.
    int _MinerBagSize = 0;
    float _MinerMiningTime = 0.0f;
    float _BombardierHP = 0.0f;
    float _BombardierAttackDame = 0.0f;
    float _BombardierAttackSpeed = 0.0f;
    DISTANCE _BombardierAttackDistance = DISTANCE::Near;
    MoveSpeed _BombardierMoveSpeed = MoveSpeed::Slow;
    float _BombardierTrainTime = 0.0f;
    int _BombardierCost = 0;
    float _BombardierAreaDamage = 0.0f;
    float _WizardHP = 0.0f;
    float _WizardAttackDame = 0.0f;
    float _WizardAttackSpeed = 0.0f;
    DISTANCE _WizardAttackDistance = DISTANCE::Near;
    MoveSpeed _WizardMoveSpeed = MoveSpeed::Slow;
    float _WizardTrainTime = 0.0f;
    int _WizardCost = 0;
    float _WizardAreaDamage = 0.0f;
    float _GiantHP = 0.0f;
    float _GiantAttackDame = 0.0f;
    float _GiantAttackSpeed = 0.0f;
    // A float where the other trainable kinds have a DISTANCE, which is why its getter skips the
    // lookup.
    float _GiantAttackDistance = 0.0f;
    MoveSpeed _GiantMoveSpeed = MoveSpeed::Slow;
    float _GiantTrainTime = 0.0f;
    int _GiantCost = 0;
    float _GiantAreaDamage = 0.0f;
    float _ArcherTowerAttackDame = 0.0f;
    float _ArcherTowerAttackSpeed = 0.0f;
    float _ArcherTowerAttackDistance = 0.0f;
    MoveSpeed _ArcherTowerMoveSpeed = MoveSpeed::Slow;
    float _WalkerZombieHP = 0.0f;
    float _WalkerZombieAttackDistance = 0.0f;
    MoveSpeed _WalkerZombieMoveSpeed = MoveSpeed::Slow;
    float _CreeperZombieHP = 0.0f;
    float _CreeperZombieAttackDistance = 0.0f;
    MoveSpeed _CreeperZombieMoveSpeed = MoveSpeed::Slow;
    float _GroundZombieHP = 0.0f;
    MoveSpeed _GroundZombieMoveSpeed = MoveSpeed::Slow;
    float _JumpZombieHP = 0.0f;
    float _JumpZombieAttackDistance = 0.0f;
    MoveSpeed _JumpZombieMoveSpeed = MoveSpeed::Slow;
    float _BombardierZombieHP = 0.0f;
    MoveSpeed _BombardierZombieMoveSpeed = MoveSpeed::Slow;
    float _GiantZombieHP = 0.0f;
    MoveSpeed _GiantZombieMoveSpeed = MoveSpeed::Slow;
};

// Lists the names for the functions in BattleEnums.h. It stands in the namespace and not in the
// class because argument-dependent lookup for a nested enumeration searches the namespace around
// its class. A new class needs an entry here too, or EnumFromText answers none for its name.
constexpr auto OvraEnumNames(DefaultConfigManager::MoveSpeed) {
    using S = DefaultConfigManager::MoveSpeed;
    // Each entry pairs name and value, so the order of this array does not matter; the order of
    // the _moveSpeed list follows the values. Matching is exact: "UltraFast" is found, "ultrafast"
    // is not.
    return std::to_array<EnumNameEntry<S>>({{S::Slow, "Slow"},
                                           {S::Medium, "Medium"},
                                           {S::Fast, "Fast"},
                                           {S::UltraFast, "UltraFast"},
                                           {S::VerySlow, "VerySlow"}});
}

// The same for the reach classes. Medium exists in both enumerations without a clash, because the
// argument's type selects which array is searched.
constexpr auto OvraEnumNames(DefaultConfigManager::DISTANCE) {
    using D = DefaultConfigManager::DISTANCE;
    return std::to_array<EnumNameEntry<D>>({{D::Near, "Near"}, {D::Medium, "Medium"}, {D::Far, "Far"}});
}

}  // namespace Tolvar
