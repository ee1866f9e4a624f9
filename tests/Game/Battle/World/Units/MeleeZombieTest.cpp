// The walker, the creeper and the jumper: the melee pattern of the army units with their own
// names, stand-off, strike lengths and corpse delays, and no skins.

#include <string>

#include "Game/Battle/World/Units/MeleeZombie.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "Game/Battle/World/Units/Sword.h"
#include "tests/Game/Battle/World/Units/ZombieBossKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

// Make gives the three kinds one shared skeleton, and CheckKind takes a kind through a whole life:
// spawn, strike, pause, death and removal. A strike arms the zombie's weapon at its start and
// disarms it at its end, and the weapon's hitbox is what hurts the target. Most strikes are
// started with DoSpecificAttack directly, so the timing counts from that call.
class MeleeZombieKinds : public ZombieBossFixture {
protected:
    template <typename T>
    T* Make(Side& side, Engine::Vec2 at, UnitStats stats = {.attackSpeed = 2.0f, .distance = 1.0f}) {
        T* zombie = Spawn<T>(side, at, stats);
        // The skeleton holds the animations of all three kinds, so that one Make serves each of
        // them; a kind plays only the names it asks for.
        zombie->AnimHelper()->SetAnimation(TestSkeleton({{"WALK", 0.6f, {}},
                                                         {"ATTACK", 1.4f, {}},
                                                         {"DIE-WALK", 1.0f, {}},
                                                         {"CREEP", 0.8f, {}},
                                                         {"DIE-CREEP", 1.0f, {}},
                                                         {"JUMP", 0.8f, {}}}));
        zombie->SetRandomDistanceForTest(0.0f);
        return zombie;
    }

    // Runs the checks of one kind.
    template <typename T>
    void CheckKind(SoldierType type, float attackLength, float corpseDelay) {
        // The same lines run for three kinds, so the kind's label is added to any failure message.
        SCOPED_TRACE(EnumLabel(type));
        foe->SetMode(AttackMode::RETREAT);
        T* zombie = Make<T>(*foe, {0, 0});
        EXPECT_EQ(zombie->SoldierType(), type);
        EXPECT_EQ(zombie->Space(), 1);
        EXPECT_FLOAT_EQ(zombie->MinAttackDistance(), 0.3f);
        EXPECT_FLOAT_EQ(zombie->MaxDeltaAttackDistance(), 0.7f);
        ASSERT_NE(zombie->Weapon(), nullptr);
        EXPECT_EQ(zombie->Weapon()->Faction(), Faction::Foe);
        EXPECT_FALSE(zombie->Weapon()->IsArmed());

        // The target stands 0.8 away, within the attack distance of 1, and has health enough to
        // outlive the strike.
        auto* target = Spawn<Swordmen>(*ally, {-0.8f, 0}, {.hp = 1000});
        ally->SetMode(AttackMode::RETREAT);
        zombie->DoSpecificAttack(target);
        EXPECT_EQ(zombie->CurState(), State::ATTACK);
        EXPECT_EQ(zombie->AnimHelper()->Animation()->Current()->Name(), std::string(T::ANIM_ATTACK));
        EXPECT_TRUE(zombie->Weapon()->IsArmed());
        // The two checks bracket the strike's end: 1.34 s and 1.44 s for a length of 1.4, or 0.74
        // s and 0.84 s for the jumper's 0.8.
        Run(attackLength - 0.06f);
        EXPECT_EQ(zombie->CurState(), State::ATTACK);
        Run(0.1f);
        EXPECT_EQ(zombie->CurState(), State::IDLE);
        EXPECT_EQ(zombie->AnimHelper()->Animation()->Current()->Name(), std::string(T::ANIM_IDLE));
        EXPECT_FALSE(zombie->Weapon()->IsArmed());
        // The target lives, so the zombie keeps a scheduled call for its next strike, where a dead
        // target would start a search instead.
        EXPECT_NE(zombie->IdAttackSpeed(), 0);

        zombie->Die();
        EXPECT_EQ(zombie->AnimHelper()->Animation()->Current()->Name(), std::string(T::ANIM_DIE));
        // The body must still lie there 0.1 s before its delay ends and be gone 0.1 s after it:
        // 12.4 s and 12.6 s for a delay of 12.5.
        Run(corpseDelay - 0.1f);
        EXPECT_TRUE(zombie->IsRegistered());
        Run(0.2f);
        EXPECT_FALSE(zombie->IsRegistered());
        // The next kind is checked at the same spot, so a target left over would stand within its
        // reach.
        target->Kill();
    }
};

TEST_F(MeleeZombieKinds, EachKindStrikesForItsLengthAndLeavesItsBodyForItsDelay) {
    CheckKind<WalkerZombie>(SoldierType::WalkerZombie, 1.4f, 12.5f);
    CheckKind<CreeperZombie>(SoldierType::CreeperZombie, 1.4f, 12.5f);
    CheckKind<JumpZombie>(SoldierType::JumpZombie, 0.8f, 3.0f);
}

TEST_F(MeleeZombieKinds, WalkingAndCelebratingPlayTheKindsAnimations) {
    struct Row {
        State state;
        const char* walker;
        const char* creeper;
        const char* jumper;
    };
    WalkerZombie* walker = Make<WalkerZombie>(*foe, {0, 0});
    CreeperZombie* creeper = Make<CreeperZombie>(*foe, {0, -1});
    JumpZombie* jumper = Make<JumpZombie>(*foe, {0, -2});
    // Each kind has a single looping animation that serves for walking, standing, celebrating and
    // closing in alike.
    for (const Row& row : {Row{State::MOVE, "WALK", "CREEP", "JUMP"}, Row{State::IDLE, "WALK", "CREEP", "JUMP"},
                           Row{State::CELEBRATE, "WALK", "CREEP", "JUMP"},
                           Row{State::MOVE_CLOSER_TO_TARGET, "WALK", "CREEP", "JUMP"}}) {
        walker->SetCurState(row.state);
        creeper->SetCurState(row.state);
        jumper->SetCurState(row.state);
        EXPECT_EQ(walker->AnimHelper()->Animation()->Current()->Name(), row.walker);
        EXPECT_EQ(creeper->AnimHelper()->Animation()->Current()->Name(), row.creeper);
        EXPECT_EQ(jumper->AnimHelper()->Animation()->Current()->Name(), row.jumper);
        EXPECT_TRUE(walker->AnimHelper()->Animation()->Current()->Loop());
    }
}

TEST_F(MeleeZombieKinds, TheCreepersBodyMiddleIsAtItsFeet) {
    EXPECT_FLOAT_EQ(Make<CreeperZombie>(*foe, {0, 0})->CenterPos().y, 0.0f);
    // The walker stands at y = -1 and still gives 0.5, so CenterPos is an offset from the unit's
    // position and not a place in the world.
    EXPECT_FLOAT_EQ(Make<WalkerZombie>(*foe, {0, -1})->CenterPos().y, 0.5f);
}

TEST_F(MeleeZombieKinds, ATargetThatDiedDuringTheStrikeIsDroppedAndTheZombieSearchesAtOnce) {
    WalkerZombie* zombie = Make<WalkerZombie>(*foe, {0, 0});
    auto* target = Spawn<Swordmen>(*ally, {-0.8f, 0}, {.hp = 1000});
    ally->SetMode(AttackMode::RETREAT);
    zombie->DoSpecificAttack(target);
    // The target dies before the first step, but the zombie plays its 1.4 s strike to the end and
    // lets go of it only then, hence the 1.5 s run.
    target->GetHasHealth()->Damage(1000.0f);
    Run(1.5f);
    EXPECT_EQ(zombie->Target(), nullptr);
    EXPECT_FALSE(zombie->Weapon()->IsArmed());
    EXPECT_NE(zombie->IdAttackOtherTarget(), 0);
}

TEST_F(MeleeZombieKinds, TheStrikeHurtsItsTargetThroughTheHitbox) {
    WalkerZombie* zombie = Make<WalkerZombie>(*foe, {0, 0}, {.damage = 15.0f, .distance = 1.0f});
    auto* target = Spawn<Swordmen>(*ally, {-0.7f, 0}, {.hp = 100});
    ally->SetMode(AttackMode::RETREAT);
    zombie->DoSpecificAttack(target);
    Run(0.1f);
    // One hit of 15 takes the health from 100 to 85.
    EXPECT_FLOAT_EQ(target->Health(), 85.0f);
    // After 1.3 s in all the 1.4 s strike is still going on and the two still stand together, yet
    // the health stays at 85: one strike hurts a target once.
    Run(1.2f);
    EXPECT_FLOAT_EQ(target->Health(), 85.0f);
}

TEST_F(MeleeZombieKinds, ZombiesHaveNoSkinsAndTheirDeathGivesBackOnePlace) {
    WalkerZombie* zombie = Make<WalkerZombie>(*foe, {0, 0});
    // The skin name is read before the call, so the test needs no knowledge of what the default is
    // called.
    const std::string before = zombie->AnimHelper()->Animation()->SkinName();
    zombie->SetSkinType(SoldierSkin::Gold);
    EXPECT_EQ(zombie->AnimHelper()->Animation()->SkinName(), before);
    // Three places less the walker's one leave 2.
    foe->SetCountSoldier(3);
    zombie->Die();
    EXPECT_EQ(foe->CountSoldier(), 2);
}

}  // namespace
}  // namespace Tolvar::UnitTesting
