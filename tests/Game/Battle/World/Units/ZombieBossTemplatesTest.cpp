// The templates of the zombie kinds, the boss, the demon and the effects: each makes its kind
// with its parts and the art it names, without a single logged error.

#include <string>

#include "Engine/Log.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/BombardierZombie.h"
#include "Game/Battle/World/Units/Boss.h"
#include "Game/Battle/World/Units/DamageBooster.h"
#include "Game/Battle/World/Units/EffectBloodOnGround.h"
#include "Game/Battle/World/Units/GiantZombie.h"
#include "Game/Battle/World/Units/GroundZombie.h"
#include "Game/Battle/World/Units/MeleeZombie.h"
#include "Game/Battle/World/Units/NightwingWeapon.h"
#include "Game/Battle/World/Units/Sword.h"
#include "tests/Game/Battle/World/Units/ZombieBossKit.h"

namespace Tolvar::UnitTesting {
namespace {

// Most objects here come straight from the pool and are not registered or given stats, so the
// checks see what the template itself provides.
class ZombieBossTemplatesTest : public ZombieBossFixture {
protected:
    template <typename T>
    T* Make() {
        // A missing template fails the test with the name of the kind, but the null is still
        // returned, so callers that use the result at once depend on the template being there.
        T* made = manager->PoolManager()->Create<T>();
        EXPECT_NE(made, nullptr) << T::StaticClass().Name();
        return made;
    }
    // The unit's skeleton has every animation of `names`.
    static void HasAnimations(Soldier* unit, std::initializer_list<std::string_view> names) {
        // An ASSERT leaves only the function it stands in, which must return void. A unit without
        // a skeleton therefore ends this helper, and the test goes on to the next kind.
        ASSERT_NE(unit->AnimHelper(), nullptr);
        ASSERT_NE(unit->AnimHelper()->Animation(), nullptr);
        auto data = unit->AnimHelper()->Animation()->Data();
        ASSERT_NE(data, nullptr) << unit->GetObject().Name();
        for (std::string_view name : names) EXPECT_NE(data->FindAnimation(name), nullptr) << name;
    }
};

TEST_F(ZombieBossTemplatesTest, EveryKindIsMadeWithItsPartsAndItsArtWithoutErrors) {
    // Made before the first object, so that errors logged while the parts and the art are put
    // together are among the entries read at the end.
    Engine::LogCapture log;
    for (Soldier* melee : std::initializer_list<Soldier*>{Make<WalkerZombie>(), Make<CreeperZombie>(),
                                                          Make<GroundZombie>(), Make<JumpZombie>()}) {
        // The list holds plain soldiers, and the weapon and the kind are reached through
        // MeleeZombie. A null from Make stays null through the cast and is stopped by the
        // assertion below.
        auto* zombie = dynamic_cast<MeleeZombie*>(melee);
        ASSERT_NE(zombie, nullptr);
        EXPECT_NE(zombie->Weapon(), nullptr);
        EXPECT_NE(zombie->HealthBar(), nullptr);
        EXPECT_NE(zombie->GetHasHealth(), nullptr);
        // The animation names come from the zombie's own table, so this fails when the table and
        // the skeleton disagree, whichever of the two was changed.
        const MeleeZombieKind& kind = zombie->Kind();
        HasAnimations(zombie, {kind.animRun, kind.animIdle, kind.animAttack, kind.animDie, kind.animCelebrate});
    }
    HasAnimations(Make<GroundZombie>(), {GroundZombie::ANIM_GET_UP});
    GiantZombie* giant = Make<GiantZombie>();
    HasAnimations(giant, {"Walk", "Idle", "Attack", "Attack 2", "Die"});
    EXPECT_FLOAT_EQ(giant->DameArea().x, 1.5f);
    BombardierZombie* thrower = Make<BombardierZombie>();
    HasAnimations(thrower, {"WALK", "ATTACK", "DIE-WALK"});
    // The bomb has to start at another height than the unit's own position.
    EXPECT_NE(thrower->BombPos().y, thrower->Position().y);
    Nightwing* demon = Make<Nightwing>();
    HasAnimations(demon, {"FLY", "ATTACK"});
    EXPECT_NE(demon->HealthBar(), nullptr);

    for (BossType type : {BossType::Fire, BossType::Ice, BossType::Forest}) {
        Boss* boss = Make<Boss>();
        // The type is set before the skeleton is looked at, because the five names must be found
        // with each of the three types.
        boss->SetBossType(type);
        HasAnimations(boss, {"IDLE", "WALK", "DIE", "ATTACK2", "ATTACK3"});
        EXPECT_EQ(boss->Weapons().size(), 6u);
        // Gives the boss back before the next round, so the following type can be set on a body
        // that has already had another one.
        manager->PoolManager()->Destroy(*boss);
    }

    // One strike is switched through the three types, so each SetType has to replace what the type
    // before it left. The animation name is asked of the strike after the switch.
    DamageBooster* rain = Make<DamageBooster>();
    for (BoosterType type : {BoosterType::ToxicRain, BoosterType::BurningArrows, BoosterType::FranticThunder}) {
        rain->SetType(type);
        ASSERT_NE(rain->AnimHelper(), nullptr) << EnumLabel(type);
        ASSERT_NE(rain->AnimHelper()->Animation()->Data(), nullptr);
        EXPECT_NE(rain->AnimHelper()->Animation()->Data()->FindAnimation(rain->AnimName()), nullptr);
    }
    EffectBloodOnGround* stain = Make<EffectBloodOnGround>();
    ASSERT_NE(stain->AnimHelper()->Animation()->Data(), nullptr);
    EXPECT_NE(stain->AnimHelper()->Animation()->Data()->FindAnimation("animation"), nullptr);
    GroundSpawnAnim* rock = Make<GroundSpawnAnim>();
    ASSERT_NE(rock->AnimHelper()->Animation()->Data(), nullptr);
    EXPECT_NE(rock->AnimHelper()->Animation()->Data()->FindAnimation("ROCK"), nullptr);
    NightwingWeapon* fireball = Make<NightwingWeapon>();
    EXPECT_NE(fireball->HasTarget(), nullptr);
    EXPECT_NE(fireball->LaunchEffect(), nullptr);
    // Without gravity the fireball keeps to the line it was shot along instead of dropping.
    EXPECT_FLOAT_EQ(fireball->GetBodySettings().gravityScale, 0.0f);

    // Only entries at the Error level fail the test; warnings pass.
    for (const auto& entry : log.Entries())
        EXPECT_NE(entry.level, Engine::LogLevel::Error) << entry.message;
}

TEST_F(ZombieBossTemplatesTest, AFireballShotWithItsArtPlaysItsLaunchOnceThenFlies) {
    NightwingWeapon* fireball = Make<NightwingWeapon>();
    fireball->GetObject().SetParent(&view, false);
    manager->AddEntity(*fireball);
    // The side is set before the shot, and the red skin expected below is the one for Foe.
    fireball->SetFaction(Faction::Foe);
    fireball->Shoot(0, 1, -90.0f, 16.0f);
    auto* skeleton = fireball->GetObject().GetComponent<SkeletonAnimHelper>()->Animation();
    // Read before any step has run, so Shoot itself must start the launch and switch its effect
    // on.
    EXPECT_EQ(skeleton->Current()->Name(), "Launch");
    EXPECT_EQ(skeleton->SkinName(), "SKIN-RED");
    EXPECT_TRUE(fireball->LaunchEffect()->IsActiveSelf());
    // 17 steps, enough for the launch to end. The skeleton must then have gone over to Idle and
    // the launch effect must be off, without another call from the test.
    Run(0.34f);
    EXPECT_EQ(skeleton->Current()->Name(), "Idle");
    EXPECT_FALSE(fireball->LaunchEffect()->IsActiveSelf());
}

}  // namespace
}  // namespace Tolvar::UnitTesting
