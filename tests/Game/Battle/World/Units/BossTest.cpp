// The boss: its three looks in one template, the weapon hitboxes its strikes switch on and off
// (each hurts every enemy's feet once per switching), its army orders and its death, which its
// side hears of once it lies dying.

#include <string>

#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Units/Boss.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/ZombieBossKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

// Builds a Foe boss of a chosen look, with or without a skeleton. Without one the tests call the
// weapons' OnHit themselves; with one, the clip events switch the weapons and physics finds the
// hits.
class BossTest : public ZombieBossFixture {
protected:
    // A Foe boss of a look, whose strikes last 1 s with the weapons on from 0.3 s to 0.6 s.
    Boss* Make(BossType type, Engine::Vec2 at = {5, 0},
               UnitStats stats = {.hp = 500, .damage = 40.0f, .attackSpeed = 1.0f, .distance = 2.0f}) {
        Boss* boss = manager->PoolManager()->Create<Boss>();
        if (!boss) {
            ADD_FAILURE() << "no boss template";
            return nullptr;
        }
        boss->SetBossType(type);  // before the common spawn, as the faction manager does
        boss->GetObject().SetParent(&view, false);
        boss->SetLocalPosition(at);
        manager->AddEntity(*boss);
        boss->SetFactionManager(foe.get());
        boss->SetMaxHealth(Stat(stats.hp));
        boss->SetAttackDamage(Stat(stats.damage));
        boss->SetAttackSpeed(Stat(stats.attackSpeed));
        boss->SetAttackDistance(Stat(stats.distance));
        boss->SetMoveSpeed(Stat(stats.moveSpeed));
        boss->SetFaction(Faction::Foe);
        boss->SetSkinType(SoldierSkin::Default);
        boss->SetRandomDistanceForTest(0.0f);
        return boss;
    }
    void GiveSkeleton(Boss* boss) {
        // ATTACK2 and ATTACK3 have the same length and event times, so a test need not know which
        // of them the boss picks. Times in the strike tests are read against these clips.
        boss->AnimHelper()->SetAnimation(TestSkeleton(
            {{"IDLE", 1.0f, {}},
             {"WALK", 0.6f, {}},
             {"DIE", 1.0f, {}},
             {"ATTACK2", 1.0f, {{0.3f, "WEAPON_ON"}, {0.6f, "WEAPON_OFF"}}},
             {"ATTACK3", 1.0f, {{0.3f, "WEAPON_ON"}, {0.6f, "WEAPON_OFF"}}}}));
    }
    static Collider2D* FeetOf(Soldier* s) { return s->GetObject().Find("Feet")->GetComponent<Collider2D>(); }
    static Collider2D* BodyOf(Soldier* s) { return s->GetObject().Find("Body")->GetComponent<Collider2D>(); }
    // The weapons of the boss's current look.
    std::vector<BossWeapon*> ActiveWeapons(Boss* boss) {
        std::vector<BossWeapon*> out;
        // Weapons() lists those of the hidden looks too, six in all for three looks. Asking the
        // whole hierarchy matters because a look is hidden by switching off the layer above its
        // weapons.
        for (BossWeapon* w : boss->Weapons())
            if (w->GetObject().IsActiveInHierarchy()) out.push_back(w);
        return out;
    }
    std::string Playing(Boss* boss) {
        // Current() is empty when nothing plays; an empty name stands for that.
        auto entry = boss->AnimHelper()->Animation()->Current();
        return entry ? entry->Name() : std::string();
    }
};

TEST_F(BossTest, ABossOfALookShowsOnlyThatLooksDrawingCollidersAndWeapons) {
    for (BossType type : {BossType::Fire, BossType::Ice, BossType::Forest}) {
        Boss* boss = Make(type);
        ASSERT_NE(boss, nullptr);
        // The label is also the prefix of the look's objects: Fire gives FireRender, FireColliders
        // and FireWeapons.
        const std::string look = EnumLabel(type);
        for (const char* other : {"Fire", "Ice", "Forest"}) {
            const bool on = look == other;
            EXPECT_EQ(boss->GetObject().Find(std::string(other) + "Render")->IsActiveSelf(), on) << look << other;
            EXPECT_EQ(boss->GetObject().Find(std::string(other) + "Colliders")->IsActiveSelf(), on) << look << other;
            EXPECT_EQ(boss->GetObject().Find(std::string(other) + "Weapons")->IsActiveSelf(), on) << look << other;
        }
        // The animation helper has to change with the look, or clips would play on a hidden
        // drawing.
        EXPECT_EQ(&boss->AnimHelper()->GetObject(), boss->GetObject().Find(look + "Render"));
        EXPECT_EQ(boss->SoldierType(), SoldierType::Boss);
        EXPECT_EQ(boss->Space(), 1);
        EXPECT_FLOAT_EQ(boss->MaxDeltaAttackDistance(), 1.0f);
        boss->Kill();
    }
}

TEST_F(BossTest, TheLooksAnimationsArePlayed) {
    Boss* boss = Make(BossType::Ice);
    GiveSkeleton(boss);
    EXPECT_EQ(boss->AnimIdle(), "IDLE");
    EXPECT_EQ(boss->NameAttacks().size(), 2u);
    ASSERT_EQ(boss->DurAttacks().size(), 2u);
    // The 4.4 s stay although the clips given above last 1 s, so these durations do not come from
    // the skeleton.
    EXPECT_FLOAT_EQ(boss->DurAttacks()[1], 4.4f);
    boss->SetCurState(State::MOVE);
    EXPECT_EQ(Playing(boss), "WALK");
    boss->SetCurState(State::IDLE);
    EXPECT_EQ(Playing(boss), "IDLE");
    boss->SetCurState(State::ATTACK);
    EXPECT_EQ(Playing(boss), boss->NameAttacks()[static_cast<size_t>(boss->AttackIndex())]);
}

TEST_F(BossTest, TheDamageStatAndTheSideReachEveryWeapon) {
    Boss* boss = Make(BossType::Fire);
    ASSERT_EQ(boss->Weapons().size(), 6u);
    for (BossWeapon* w : boss->Weapons()) {
        EXPECT_FLOAT_EQ(w->AttackDamage, 40.0f);
        EXPECT_EQ(w->Faction(), Faction::Foe);
        EXPECT_FALSE(w->IsColliderEnabled());
    }
    // A later change has to reach the weapons as well, those of the hidden looks included.
    boss->SetAttackDamage(Stat(55.0f));
    boss->SetFaction(Faction::Ally);
    for (BossWeapon* w : boss->Weapons()) {
        EXPECT_FLOAT_EQ(w->AttackDamage, 55.0f);
        EXPECT_EQ(w->Faction(), Faction::Ally);
    }
}

TEST_F(BossTest, AWeaponHurtsEachEnemysFeetOncePerSwitchingAndTwoWeaponsEachHurt) {
    Boss* boss = Make(BossType::Fire);
    auto* enemy = Spawn<Swordmen>(*ally, {3, 0}, {.hp = 1000});
    auto* friendUnit = Spawn<Swordmen>(*foe, {4, 0}, {.hp = 1000});
    std::vector<BossWeapon*> weapons = ActiveWeapons(boss);
    ASSERT_EQ(weapons.size(), 2u);
    BossWeapon* weapon = weapons[0];
    weapon->SetColliderEnabled(true);
    weapon->OnHit(*BodyOf(enemy));  // not the feet
    EXPECT_FLOAT_EQ(enemy->Health(), 1000.0f);
    weapon->OnHit(*FeetOf(enemy));
    weapon->OnHit(*FeetOf(enemy));
    weapon->OnHit(*FeetOf(friendUnit));
    // 1000 - 40 = 960: the second touch of the same feet and the touch of the body cost nothing.
    EXPECT_FLOAT_EQ(enemy->Health(), 960.0f);
    EXPECT_FLOAT_EQ(friendUnit->Health(), 1000.0f);
    weapons[1]->SetColliderEnabled(true);
    // Each weapon keeps its own record of whom it has hurt, so the second one takes another 40.
    weapons[1]->OnHit(*FeetOf(enemy));
    EXPECT_FLOAT_EQ(enemy->Health(), 920.0f);

    // Off and on again clears the record, which is how the next strike can hurt the same enemy:
    // 920 - 40 = 880.
    weapon->SetColliderEnabled(false);
    weapon->SetColliderEnabled(true);
    weapon->OnHit(*FeetOf(enemy));
    EXPECT_FLOAT_EQ(enemy->Health(), 880.0f);
}

TEST_F(BossTest, ADyingOrDeadEnemyIsNotHurt) {
    Boss* boss = Make(BossType::Forest);
    auto* dying = Spawn<Swordmen>(*ally, {3, 0}, {.hp = 1000});
    auto* dead = Spawn<Swordmen>(*ally, {3, -1}, {.hp = 10});
    dying->GetComponent<HasDyingAnimation>()->IsDying = true;
    dead->GetHasHealth()->Damage(10.0f);
    BossWeapon* weapon = ActiveWeapons(boss)[0];
    weapon->SetColliderEnabled(true);
    weapon->OnHit(*FeetOf(dying));
    weapon->OnHit(*FeetOf(dead));
    EXPECT_FLOAT_EQ(dying->Health(), 1000.0f);
    // The total stays at the 10 that killed the unit; a blow from the weapon would have added to
    // it.
    EXPECT_EQ(dead->GetHasHealth()->DamageTaken(), 10.0f);
}

TEST_F(BossTest, AStrikeSwitchesItsWeaponsOnAndOffThroughPhysicsAndEndsWithItsAnimation) {
    ally->SetMode(AttackMode::RETREAT);
    Boss* boss = Make(BossType::Fire, {5, 0});
    GiveSkeleton(boss);
    // It stands 1.4 from the boss, inside the attack distance of 2, so the boss strikes without
    // walking.
    auto* enemy = Spawn<Swordmen>(*ally, {3.6f, 0}, {.hp = 1000});
    boss->Attack(enemy);
    ASSERT_EQ(boss->CurState(), State::ATTACK);
    Run(0.2f);
    EXPECT_FLOAT_EQ(enemy->Health(), 1000.0f);
    Run(0.2f);  // the weapons are on
    EXPECT_TRUE(ActiveWeapons(boss)[0]->IsColliderEnabled());
    // At 0.4 s, inside the span from 0.3 s to 0.6 s, the contact has cost one blow of 40.
    EXPECT_FLOAT_EQ(enemy->Health(), 960.0f);
    Run(0.3f);  // and off again
    EXPECT_FALSE(ActiveWeapons(boss)[0]->IsColliderEnabled());
    EXPECT_FLOAT_EQ(enemy->Health(), 960.0f);
    Run(0.34f);  // the strike's end: idle, facing the target, the next search after the pause
    EXPECT_EQ(boss->CurState(), State::IDLE);
    EXPECT_EQ(Playing(boss), "IDLE");
    EXPECT_NE(boss->IdAttackSpeed(), 0);
    // The pause ends by itself: at 2.04 s the boss is striking again without a new order.
    Run(1.0f);
    EXPECT_EQ(boss->CurState(), State::ATTACK);  // the second strike
}

TEST_F(BossTest, AStrikeWhoseTargetDiedSearchesAgainAtItsEnd) {
    ally->SetMode(AttackMode::RETREAT);
    Boss* boss = Make(BossType::Ice, {5, 0});
    GiveSkeleton(boss);
    auto* enemy = Spawn<Swordmen>(*ally, {3.6f, 0}, {.hp = 1000});
    boss->Attack(enemy);
    // Dies right after the strike begins. The strike still runs to its end at 1 s, and the boss
    // then drops the target and sets a timer for the next search.
    enemy->GetHasHealth()->Damage(1000.0f);
    Run(1.04f);
    EXPECT_EQ(boss->Target(), nullptr);
    EXPECT_NE(boss->IdAttackOtherTarget(), 0);
}

TEST_F(BossTest, ItsDeathReachesItsSideWhenItAlreadyLiesDyingAndTheBodyGoesAfterItsDelay) {
    Boss* boss = Make(BossType::Fire);
    GiveSkeleton(boss);
    // Leaves 1 of 500 health, so nothing is reported yet; the next 10 go past zero and are
    // reported once.
    boss->GetHasHealth()->Damage(499.0f);
    EXPECT_EQ(bossSide->bossDeaths, 0);
    boss->GetHasHealth()->Damage(10.0f);
    EXPECT_EQ(bossSide->bossDeaths, 1);
    // Recorded by the side while it is being told, which proves the order: the boss takes on DIE
    // first and reports its death afterwards.
    EXPECT_EQ(bossSide->stateAtBossDeath, State::DIE);
    EXPECT_EQ(Playing(boss), "DIE");
    EXPECT_TRUE(boss->GetComponent<HasDyingAnimation>()->IsDying);
    Run(12.4f);
    EXPECT_TRUE(boss->IsRegistered());
    Run(0.2f);
    EXPECT_FALSE(boss->IsRegistered());
}

TEST_F(BossTest, AtTheEndOfTheBattleItIdlesWhenTheOtherSideWonAndCelebratesWithoutAnimationOtherwise) {
    Boss* boss = Make(BossType::Forest);
    GiveSkeleton(boss);
    boss->SetCurState(State::MOVE);
    // EndGame is given the winner. Ally won and the boss is Foe, so it stops; with Foe as winner
    // it celebrates.
    boss->EndGame(Faction::Ally);
    EXPECT_EQ(boss->CurState(), State::IDLE);
    EXPECT_EQ(Playing(boss), "IDLE");
    boss->SetCurState(State::MOVE);
    boss->EndGame(Faction::Foe);
    EXPECT_EQ(boss->CurState(), State::CELEBRATE);
    // CELEBRATE brings no clip of its own, so the walk set before it is still playing.
    EXPECT_EQ(Playing(boss), "WALK");
}

TEST_F(BossTest, ADefenceOrderLooksOnlyInItsOwnHalfABossOrderHuntsAndARetreatWalksBehindHome) {
    Boss* boss = Make(BossType::Fire, {5, 0});
    foe->SetMode(AttackMode::DEFENSE);
    auto* enemy = Spawn<Swordmen>(*ally, {-5, 0}, {.hp = 1000});  // in its own half, not the boss's
    boss->DefenseMode();
    EXPECT_EQ(boss->Target(), nullptr);  // a defender looks only in its own half
    foe->SetMode(AttackMode::BOSS);
    boss->BossMode();
    // The same enemy serves both orders: ignored under defence, taken as target once the mode is
    // BOSS.
    EXPECT_EQ(boss->Target(), enemy);
    foe->SetMode(AttackMode::RETREAT);
    boss->RetreatMode();
    EXPECT_EQ(boss->CurState(), State::MOVE);
    // Behind home means 3 further along +x for the Foe side.
    EXPECT_FLOAT_EQ(boss->TargetPos().x, foe->HomePos().x + 3.0f);
}

TEST_F(BossTest, ItsSkeletonSkinIsTheDefaultOne) {
    Boss* boss = Make(BossType::Ice);
    boss->AnimHelper()->SetAnimation(TestSkeleton({{"IDLE", 1.0f, {}}}, {"Other"}));
    // Another skin is put on first, so reading the default one afterwards shows that UpdateSkin
    // changed it.
    boss->AnimHelper()->Animation()->SetSkin("Other");
    boss->UpdateSkin();
    EXPECT_EQ(boss->AnimHelper()->Animation()->SkinName(), "default");
}

TEST_F(BossTest, TheWeaponsFaceTheWayTheBossFaces) {
    Boss* boss = Make(BossType::Fire, {5, 0});
    // Facing is the sign of the layer's x scale, which mirrors the weapons on it; a change of side
    // flips it.
    Engine::Object* layer = boss->GetObject().Find("FireWeapons");
    EXPECT_LT(layer->LocalScale().x, 0.0f);  // a Foe boss faces left
    boss->SetFaction(Faction::Ally);
    EXPECT_GT(layer->LocalScale().x, 0.0f);
}

}  // namespace
}  // namespace Tolvar::UnitTesting
