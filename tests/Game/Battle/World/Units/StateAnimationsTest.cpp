// Every kind's table of state to animation: the state written plays that animation, looping or
// not, through the one state change of the units.

#include <functional>
#include <string>
#include <vector>

#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/ArcherTower.h"
#include "Game/Battle/World/Units/Bombardier.h"
#include "Game/Battle/World/Units/BombardierZombie.h"
#include "Game/Battle/World/Units/Giant.h"
#include "Game/Battle/World/Units/GiantZombie.h"
#include "Game/Battle/World/Units/MeleeZombie.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Battle/World/Units/Nightwing.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "Game/Battle/World/Units/Wizard.h"
#include "tests/Game/Battle/World/Units/ZombieBossKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

// A state to write, with the animation name and the loop flag that must follow from it.
struct Played {
    State state;
    std::string animation;
    bool loop;
};

struct KindCase {
    const char* kind;
    // Makes the unit from the pool passed in. The common signature lets all the kinds share one
    // table even though their classes differ.
    std::function<Soldier*(IPoolManager&)> make;
    // In this order; death last, since nothing follows it.
    std::vector<Played> states;
};

// The kind is fixed by the template argument, so the lambda captures nothing, and the pointer it
// gets is returned as the common base. Building the table creates no units; one is made when the
// loop reaches its row.
template <typename T>
std::function<Soldier*(IPoolManager&)> Maker() {
    return [](IPoolManager& pools) -> Soldier* { return pools.Create<T>(); };
}

class StateAnimationsTest : public ZombieBossFixture {};

TEST_F(StateAnimationsTest, EachKindPlaysItsAnimationForEachState) {
    // Names must match to the letter, and the kinds spell them differently: "die", "Die" and "Die
    // 2" are three separate animations. Some rows share an animation and differ in the flag, as
    // with CreeperZombie, whose MOVE loops "CREEP" while its ATTACK plays it once. The rows are a
    // selection: Giant has none for ATTACK, and JumpZombie and Nightwing have none for DIE.
    const KindCase cases[] = {
        {"Swordmen", Maker<Swordmen>(),
         {{State::MOVE, "Run", true}, {State::IDLE, "Idle", true}, {State::CELEBRATE, "Victory", true},
          {State::DIE, "die", false}}},
        {"Hoplite", Maker<Hoplite>(),
         {{State::MOVE_CLOSER_TO_TARGET, "Run", true}, {State::ATTACK, "Attack", false}, {State::IDLE, "Idle", true},
          {State::DIE, "die", false}}},
        {"Archer", Maker<Archer>(),
         {{State::MOVE, "Runn", true}, {State::ATTACK, "shot", false}, {State::IDLE, "Idle", true},
          {State::CELEBRATE, "Victory", true}, {State::DIE, "die", false}}},
        {"ArcherTower", Maker<ArcherTower>(),
         {{State::MOVE, "Run2", true}, {State::ATTACK, "shot", false}, {State::IDLE, "Idle", true},
          {State::DIE, "die", false}}},
        {"Miner", Maker<Miner>(),
         {{State::MOVE, "Di_len2", true}, {State::WORK, "Dao_vang", true}, {State::CELEBRATE, "Victory", true},
          {State::DIE, "die", false}}},
        {"Bombardier", Maker<Bombardier>(),
         {{State::MOVE, "Run", true}, {State::ATTACK, "Attack", false}, {State::IDLE, "Idle", true},
          {State::CELEBRATE, "Victory", true}, {State::DIE, "die", false}}},
        {"Wizard", Maker<Wizard>(),
         {{State::MOVE, "Run", true}, {State::ATTACK, "Attack", false}, {State::IDLE, "Idle", true},
          {State::CELEBRATE, "Victory", true}, {State::DIE, "die", false}}},
        {"Giant", Maker<Giant>(),
         {{State::MOVE, "Run", true}, {State::IDLE, "Idle", true}, {State::CELEBRATE, "Victory", true},
          {State::DIE, "Die 2", false}}},
        {"GiantZombie", Maker<GiantZombie>(),
         {{State::MOVE, "Walk", true}, {State::IDLE, "Idle", true}, {State::DIE, "Die", false}}},
        {"BombardierZombie", Maker<BombardierZombie>(),
         {{State::MOVE, "WALK", true}, {State::ATTACK, "ATTACK", false}, {State::IDLE, "WALK", true},
          {State::DIE, "DIE-WALK", false}}},
        {"WalkerZombie", Maker<WalkerZombie>(),
         {{State::MOVE, "WALK", true}, {State::ATTACK, "ATTACK", false}, {State::IDLE, "WALK", true},
          {State::DIE, "DIE-WALK", false}}},
        {"CreeperZombie", Maker<CreeperZombie>(),
         {{State::MOVE, "CREEP", true}, {State::ATTACK, "CREEP", false}, {State::DIE, "DIE-CREEP", false}}},
        {"JumpZombie", Maker<JumpZombie>(), {{State::MOVE, "JUMP", true}, {State::ATTACK, "JUMP", false}}},
        {"Nightwing", Maker<Nightwing>(),
         {{State::MOVE, "FLY", true}, {State::ATTACK, "ATTACK", false}, {State::IDLE, "FLY", true}}},
    };
    // The unit is taken from the pool but not added to the manager, and the battle is not run, so
    // the state writes below are what drives its animation.
    for (const KindCase& c : cases) {
        Soldier* unit = c.make(*manager->PoolManager());
        // A missing unit, helper or skeleton ends the whole test here, because the lines that
        // follow would use a null pointer. The kind in the message tells which row it was.
        ASSERT_NE(unit, nullptr) << c.kind;
        ASSERT_NE(unit->AnimHelper(), nullptr) << c.kind;
        ASSERT_NE(unit->AnimHelper()->Animation(), nullptr) << c.kind;
        // One unit goes through all the rows of its kind, so a row also checks the change from the
        // state before it.
        for (const Played& p : c.states) {
            unit->SetCurState(p.state);
            // Read straight after the write, with no update between, so the new animation has to
            // be in place by the time SetCurState returns.
            auto entry = unit->AnimHelper()->Animation()->Current();
            ASSERT_NE(entry, nullptr) << c.kind << " " << EnumLabel(p.state);
            EXPECT_EQ(entry->Name(), p.animation) << c.kind << " " << EnumLabel(p.state);
            // Checked apart from the name, since a wrong flag would go unnoticed where two states
            // share an animation. A mismatch is recorded and the remaining rows still run.
            EXPECT_EQ(entry->Loop(), p.loop) << c.kind << " " << EnumLabel(p.state);
        }
    }
}

}  // namespace
}  // namespace Tolvar::UnitTesting
