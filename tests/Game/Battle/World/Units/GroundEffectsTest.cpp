// The one-shot effects: the damage-rain strike, which shows the look of its booster type once,
// and the blood stain, drawn behind the units; both go back to their pools when their
// animation ends, and never linger when nothing can play.

#include <string>

#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/DamageBooster.h"
#include "Game/Battle/World/Units/EffectBloodOnGround.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/ZombieBossKit.h"

namespace Tolvar::UnitTesting {
namespace {

// Effects come from the manager's pools, so a test controls what an effect plays by changing the
// pooled object before it is registered. Rain does this for the booster strikes and PrewarmEffects
// for the stains. Run then moves time past the end of the animation, or by a single step of 0.02 s
// where nothing can play.
class GroundEffectsTest : public ZombieBossFixture {
protected:
    // A rain strike of a type at a place, as the booster makes it; every look plays for `seconds`.
    DamageBooster* Rain(BoosterType type, Engine::Vec2 at = {0, -2}, float seconds = 1.0f) {
        // This first Create only fetches the pooled object so that its looks can be given test
        // skeletons; it is not yet the strike that the test receives.
        DamageBooster* effect = manager->PoolManager()->Create<DamageBooster>();
        if (!effect) {
            ADD_FAILURE() << "no rain template";
            return nullptr;
        }
        // Each look gets a skeleton holding only the animation it asks for by name, so playing the
        // wrong name would find nothing.
        for (const auto& render : effect->MapTypeRenders())
            if (render.animHelper) render.animHelper->SetAnimation(TestSkeleton({{render.animName, seconds, {}}}));
        // The prepared object has to go back before CreateEntity runs, because that call takes it
        // out again with the test skeletons still on it.
        manager->PoolManager()->Destroy(*effect);
        // The place and type are set in the callback, since the look has to be known by the time
        // the effect is registered and starts to play.
        return EntityHelper::CreateEntity<DamageBooster>(*manager, [&](DamageBooster& e) {
            e.SetLocalPosition(at);
            e.SetType(type);
        });
    }
    // A type that has no entry among the looks gives false, the same answer as a look that is
    // hidden.
    static bool Shown(DamageBooster* effect, BoosterType type) {
        for (const auto& render : effect->MapTypeRenders())
            if (render.type == type) return render.animHelper->GetObject().IsActiveSelf();
        return false;
    }
};

TEST_F(GroundEffectsTest, ARainStrikeShowsOnlyTheLookOfItsTypeAndPlaysItOnceOnRegistration) {
    DamageBooster* effect = Rain(BoosterType::BurningArrows);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->MapTypeRenders().size(), 3u);
    EXPECT_TRUE(Shown(effect, BoosterType::BurningArrows));
    EXPECT_FALSE(Shown(effect, BoosterType::ToxicRain));
    EXPECT_FALSE(Shown(effect, BoosterType::FranticThunder));
    ASSERT_NE(effect->AnimHelper(), nullptr);
    auto entry = effect->AnimHelper()->Animation()->Current();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name(), "BurningArrows");
    // The animation must not loop, because its end is what sends the strike back to the pool.
    EXPECT_FALSE(entry->Loop());
    EXPECT_FLOAT_EQ(effect->Position().y, -2.0f);
    Run(0.9f);
    EXPECT_TRUE(effect->IsRegistered());
    Run(0.2f);
    EXPECT_FALSE(effect->IsRegistered());
}

TEST_F(GroundEffectsTest, APooledStrikeReusedForAnotherRainSwitchesItsLook) {
    DamageBooster* first = Rain(BoosterType::ToxicRain);
    Run(1.1f);
    ASSERT_FALSE(first->IsRegistered());
    DamageBooster* second = Rain(BoosterType::FranticThunder);
    // The same object comes back, so the look of its former type has to be switched off as well as
    // the new one switched on.
    EXPECT_EQ(second, first);
    EXPECT_TRUE(Shown(second, BoosterType::FranticThunder));
    EXPECT_FALSE(Shown(second, BoosterType::ToxicRain));
    EXPECT_EQ(second->AnimName(), "FranticThunder");
}

TEST_F(GroundEffectsTest, AStrikeOfATypeWithoutALookShowsNothingAndIsRemovedAtItsNextStep) {
    // This type is not among the three looks, so no animation helper is chosen and no animation
    // end could ever remove the effect.
    DamageBooster* effect = Rain(BoosterType::Nightwing);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->AnimHelper(), nullptr);
    EXPECT_FALSE(Shown(effect, BoosterType::ToxicRain));
    EXPECT_FALSE(Shown(effect, BoosterType::BurningArrows));
    EXPECT_FALSE(Shown(effect, BoosterType::FranticThunder));
    // Removal is only marked at registration and carried out by the next step, so for now the
    // strike is both registered and pending.
    EXPECT_TRUE(effect->IsRegistered());
    EXPECT_TRUE(effect->IsRemovalPending());
    Run(0.02f);
    EXPECT_FALSE(effect->IsRegistered());
}

TEST_F(GroundEffectsTest, AStrikeWhoseLookHasNoSuchAnimationIsRemovedAtItsNextStep) {
    DamageBooster* effect = Rain(BoosterType::ToxicRain);
    Run(1.1f);
    ASSERT_FALSE(effect->IsRegistered());
    // The helper of the last look is still reachable after the return to the pool, which lets the
    // test take away the animation that look needs.
    effect->AnimHelper()->SetAnimation(TestSkeleton({{"Other", 1.0f, {}}}));
    // Rain is not used for the second strike, because it would put the matching skeletons back.
    DamageBooster* again = EntityHelper::CreateEntity<DamageBooster>(*manager, [](DamageBooster& e) {
        e.SetType(BoosterType::ToxicRain);
    });
    ASSERT_EQ(again, effect);
    Run(0.02f);
    EXPECT_FALSE(again->IsRegistered());
}

TEST_F(GroundEffectsTest, TheTemplateLooksPlayTheirOwnAnimations) {
    // Rain is passed over here too, so that the looks play what the template itself gives them.
    DamageBooster* effect = EntityHelper::CreateEntity<DamageBooster>(*manager, [](DamageBooster& e) {
        e.SetType(BoosterType::ToxicRain);
    });
    ASSERT_NE(effect, nullptr);
    // A look that could not find its animation would already be marked for removal at this point.
    EXPECT_FALSE(effect->IsRemovalPending());
    Run(3.0f);
    EXPECT_FALSE(effect->IsRegistered());
}

TEST_F(GroundEffectsTest, ABloodStainLiesBehindTheUnitsNearTheHitUnitAndGoesWhenItsAnimationEnds) {
    PrewarmEffects<EffectBloodOnGround>("animation", 1.0f, 2);
    auto* unit = Spawn<Swordmen>(*foe, {3, 0.5f});
    auto& blood = unit->GetObject().AddComponent<HasEffectBloodOnGround>();
    Entity* shown = blood.Show(*unit);
    auto* stain = dynamic_cast<EffectBloodOnGround*>(shown);
    ASSERT_NE(stain, nullptr);
    EXPECT_TRUE(stain->IsRegistered());
    // The stain may lie up to 0.1 from the unit on each axis; the extra 1e-5 absorbs float
    // rounding at the edge.
    EXPECT_LE(std::abs(stain->Position().x - 3.0f), 0.1f + 1e-5f);
    EXPECT_LE(std::abs(stain->Position().y - 0.5f), 0.1f + 1e-5f);
    EXPECT_EQ(stain->AnimHelper()->Animation()->SortingOrder(), -1);
    EXPECT_EQ(stain->AnimHelper()->Animation()->Current()->Name(), "animation");
    Run(0.9f);
    EXPECT_TRUE(stain->IsRegistered());
    Run(0.2f);
    EXPECT_FALSE(stain->IsRegistered());
}

TEST_F(GroundEffectsTest, AStainWithoutItsAnimationIsRemovedAtItsNextStep) {
    // The pooled stain knows only "other", so the "animation" it asks for cannot play.
    PrewarmEffects<EffectBloodOnGround>("other", 1.0f, 1);
    auto* unit = Spawn<Swordmen>(*foe, {3, 0.5f});
    Entity* stain = unit->GetObject().AddComponent<HasEffectBloodOnGround>().Show(*unit);
    ASSERT_NE(stain, nullptr);
    Run(0.02f);
    EXPECT_FALSE(stain->IsRegistered());
}

}  // namespace
}  // namespace Tolvar::UnitTesting
