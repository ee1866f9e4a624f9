// What a battle shows of its effects: a hit flashes the body white with sparks for a moment and
// leaves a dark splash on the ground that fades; a heal shows rising crosses and ends by itself;
// arrows and fireballs draw thin fading trails; bombs are drawn in flight; and the default frame
// shows both sides' archer towers where they wait.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Engine/Video/Video.h"
#include "Game/Battle/View/BattleViewPainter.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/ArcherTower.h"
#include "Game/Battle/World/Units/Bomb.h"
#include "Game/Battle/World/Units/EffectBloodOnGround.h"
#include "Game/Battle/World/Units/NightwingWeapon.h"
#include "Game/Battle/World/Units/ProjectileTrail.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/Control/ControlTestKit.h"

namespace Tolvar {
namespace {

// Strokes are told apart by exact colour in these tests, so this has to equal the colour the hit
// effect and the arrow trail are drawn with.
const Engine::Color White{255, 255, 255, 255};

// Loads a level once per test, then lets the test cause an effect, run some time and look at what
// the painter collects. Nothing is rendered here: the checks read the lists of sprites and
// strokes.
class BattleEffectsTest : public ::testing::Test {
protected:
    BattleEffectsTest() { scene.view->LoadLevel(3); }

    // Collects into a new scene on each call, so nothing from an earlier look remains. Call it
    // again after time has passed.
    BattlefieldScene Drawn() {
        BattlefieldScene drawn;
        painter.Collect(drawn, 0.0f);
        return drawn;
    }
    // The sprite of the entity's own skeleton, if it was drawn.
    static const SkeletonSprite* SpriteOf(const BattlefieldScene& drawn, const Entity& entity) {
        // A sprite carries no reference to its entity in this check, so the two are matched by the
        // animator they share. The result points into the given scene and is void once that scene
        // is reassigned, which is why the tests look the sprite up again after each new
        // collection.
        auto* helper = entity.GetComponent<SkeletonAnimHelper>();
        if (!helper || !helper->Animation()) return nullptr;
        for (const SkeletonSprite& s : drawn.skeletons)
            if (s.animator == helper->Animation()) return &s;
        return nullptr;
    }
    static int StrokesOf(const BattlefieldScene& drawn, Engine::Color colour) {
        return static_cast<int>(std::count_if(drawn.effects.begin(), drawn.effects.end(), [&](const EffectStroke& e) {
            return e.colour == colour;
        }));
    }
    // A swordsman of the left side standing still out of everyone's way.
    Soldier* Bystander() {
        // A failed assertion returns without a value, which a function with a result cannot do.
        // The helper therefore records the failure and returns null, and the callers assert on it.
        Soldier* unit = scene.Left().Spawn(SoldierType::Swordmen);
        EXPECT_NE(unit, nullptr);
        if (!unit) return nullptr;
        scene.Left().SetMode(AttackMode::RETREAT);
        unit->ClearScheduler();
        // The idle state is set last, after the change of mode and the clearing of the unit's
        // scheduler, so that it is the one that stays.
        unit->SetCurState(Soldier::State::IDLE);
        return unit;
    }

    Testing::BattleScene scene;
    // Built from the scene's view, so it has to be declared after the scene: members are
    // initialised in the order of declaration.
    BattleViewPainter painter{*scene.view};
};

TEST_F(BattleEffectsTest, AHitFlashesTheBodyWhiteWithSparksForAMoment) {
    Soldier* unit = Bystander();
    ASSERT_NE(unit, nullptr);
    unit->GetHasHealth()->Damage(1.0f);
    BattlefieldScene drawn = Drawn();
    const SkeletonSprite* sprite = SpriteOf(drawn, *unit);
    ASSERT_NE(sprite, nullptr);
    // Checked with no time run since the damage, so the flash must start at once and near its full
    // strength, not build up.
    EXPECT_GT(sprite->flash, 0.5f);
    EXPECT_GE(StrokesOf(drawn, White), 6) << "the burst and its rays";

    // The extra 0.05 s carries the clock past the end even if the last frame falls slightly short.
    scene.Seconds(HasBeAttackedAnimation::DURATION + 0.05);
    drawn = Drawn();
    sprite = SpriteOf(drawn, *unit);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->flash, 0.0f);
    // The component stays on the unit after the effect. It is the playing state and the particle
    // object that switch off.
    auto* hit = unit->GetComponent<HasBeAttackedAnimation>();
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(hit->IsPlaying());
    ASSERT_NE(hit->Particle(), nullptr);
    EXPECT_FALSE(hit->Particle()->IsActiveSelf()) << "the particle burst ends by itself";
}

TEST_F(BattleEffectsTest, AHitLeavesADarkSplashBehindTheUnitsThatFadesAndGoes) {
    Soldier* unit = Bystander();
    ASSERT_NE(unit, nullptr);
    // Counted beforehand so that the test asks for exactly one new stain, whatever is already on
    // the field.
    const size_t before = scene.Manager().FindEntities<EffectBloodOnGround>().size();
    unit->GetHasHealth()->Damage(1.0f);
    const auto stains = scene.Manager().FindEntities<EffectBloodOnGround>();
    ASSERT_EQ(stains.size(), before + 1) << "every unit kind leaves blood";
    // Takes the last entry as the new stain, which relies on the list keeping the order in which
    // entities were added.
    EffectBloodOnGround* stain = stains[stains.size() - 1];
    EXPECT_LE(Engine::Distance(stain->Position(), unit->Position()), 0.15f);

    BattlefieldScene drawn = Drawn();
    const SkeletonSprite* sprite = SpriteOf(drawn, *stain);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->layer, -2) << "on the ground, behind the units";
    EXPECT_FLOAT_EQ(sprite->alpha, 1.0f);

    const auto entry = stain->AnimHelper()->Animation()->Current();
    ASSERT_NE(entry, nullptr);
    // Read now, because the stain leaves the battle when this animation ends and the later steps
    // are fractions of its length.
    const double length = entry->Duration();
    // At 85% of its length the stain must still be there, yet clearly fainter: above 0 and below
    // 0.75.
    scene.Seconds(length * 0.85);
    drawn = Drawn();
    sprite = SpriteOf(drawn, *stain);
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->alpha, 0.0f);
    EXPECT_LT(sprite->alpha, 0.75f) << "fading";
    // Together with the 85% already played this comes to 105% of the length plus 0.05 s, so the
    // stain must have removed itself. The old pointer is still read afterwards, so the test relies
    // on a removed entity staying allocated.
    scene.Seconds(length * 0.2 + 0.05);
    EXPECT_FALSE(stain->IsRegistered());
}

TEST_F(BattleEffectsTest, AHealShowsRisingCrossesAndSwitchesItselfOff) {
    Soldier* unit = Bystander();
    ASSERT_NE(unit, nullptr);
    const Engine::Color green = Engine::Color::Hex("#4caf50");
    // The unit has not been hurt, so the effect has to show even when there is no damage to make
    // good.
    unit->Heal(0.5f);
    auto* heal = unit->GetComponent<HasHealAnimation>();
    ASSERT_NE(heal, nullptr);
    ASSERT_NE(heal->Animator(), nullptr);
    EXPECT_TRUE(heal->IsShowing());
    scene.Seconds(0.2);
    EXPECT_GE(StrokesOf(Drawn(), green), 6);
    // With the 0.2 s before, the effect has now had 0.2 s more than its duration. Its state, its
    // object and its strokes must all be gone.
    scene.Seconds(HasHealAnimation::DURATION);
    EXPECT_FALSE(heal->IsShowing());
    EXPECT_FALSE(heal->Animator()->IsActiveSelf());
    EXPECT_EQ(StrokesOf(Drawn(), green), 0);
}

TEST_F(BattleEffectsTest, FlyingArrowsAndFireballsLeaveThinTrailsThatFadeTowardsTheirEnd) {
    IEntityManager& manager = scene.Manager();
    auto* arrow = manager.PoolManager()->Create<Arrow>();
    auto* fireball = manager.PoolManager()->Create<NightwingWeapon>();
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(fireball, nullptr);
    // The two kinds share no closer type in this list, so both are cast to Entity. Placing them
    // under the view and registering them comes before the shot, as the battle advances and draws
    // what it knows of.
    for (Entity* e : {static_cast<Entity*>(arrow), static_cast<Entity*>(fireball)}) {
        e->GetObject().SetParent(manager.View(), false);
        manager.AddEntity(*e);
    }
    // The ground is put far below both paths, so neither projectile lands during the 0.2 s and
    // loses its trail before it is looked at.
    arrow->GroudPosY = -10.0f;
    arrow->Shoot({-6.0f, 1.0f}, {6.0f, 1.0f});
    fireball->GroundPosY = -10.0f;
    fireball->Shoot(-6.0f, 3.0f, -90.0f, 16.0f);
    scene.Seconds(0.2);

    const BattlefieldScene drawn = Drawn();
    const Engine::Color orange = Engine::Color::Hex("#ffb347");
    for (const Engine::Color colour : {White, orange}) {
        // A trail is taken to be an open line of at least three points in the projectile's colour.
        // The minimum keeps out short strokes of the same colour, such as the rays of a hit.
        auto trail = std::find_if(drawn.effects.begin(), drawn.effects.end(), [&](const EffectStroke& e) {
            return e.colour == colour && !e.filled && e.count >= 3;
        });
        ASSERT_NE(trail, drawn.effects.end());
        // The points run from oldest to newest, so alphaFrom belongs to the far end and alphaTo to
        // the projectile.
        EXPECT_LT(trail->alphaFrom, trail->alphaTo) << "fainter at its far end";
        EXPECT_LE(trail->width, 0.1f) << "thin";
    }
    // Arrow sprites are found by place, within a thousandth of a unit, so no time may pass between
    // collecting the scene and this search.
    auto drawnArrow = std::find_if(drawn.arrows.begin(), drawn.arrows.end(), [&](const ArrowSprite& a) {
        return Engine::Distance(a.position, arrow->Position()) < 1e-3f;
    });
    ASSERT_NE(drawnArrow, drawn.arrows.end());
    EXPECT_FALSE(drawnArrow->flying) << "the trail replaces the streak";

    arrow->AttachArrowOnGround();
    fireball->AttachArrowOnGround();
    // Landing has to empty the trail at once. No frame runs in between, so the points cannot have
    // simply aged out.
    EXPECT_EQ(arrow->Trail().Count(), 0u);
    EXPECT_EQ(fireball->Trail().Count(), 0u);
}

TEST_F(BattleEffectsTest, ABombIsDrawnInFlightWithItsSkinAndBurningFuse) {
    Bomb* bomb = Bomb::Throw(scene.Manager(), {.side = Faction::Ally, .skin = Bomb::Skin::Green, .from = {-4, 1}, .to = {4, 0}});
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(bomb->Look(), nullptr) << "the bomb template has a look";
    Engine::SkeletonAnimator* look = bomb->Look()->Animation();
    ASSERT_NE(look, nullptr);
    // The skin asked for in the throw has to arrive at the animator by name, and the flight
    // animation must be running before any frame has passed.
    EXPECT_EQ(look->SkinName(), "bomb_green");
    ASSERT_NE(look->Current(), nullptr);
    EXPECT_EQ(look->Current()->Name(), Bomb::ANIM_FLY);
    scene.Seconds(0.1);
    const BattlefieldScene drawn = Drawn();
    const SkeletonSprite* sprite = SpriteOf(drawn, *bomb);
    ASSERT_NE(sprite, nullptr);
    // Units are drawn between the stains on layer -2 and the bombs on layer 1.
    EXPECT_EQ(sprite->layer, 1) << "in front of the units";
}

TEST_F(BattleEffectsTest, TheDefaultFrameShowsEveryArcherTowerWhereItWaits) {
    const auto towers = scene.Manager().FindEntities<ArcherTower>();
    ASSERT_GE(towers.size(), 8u) << "four a side";
    const Engine::Camera2D camera = painter.Camera().Camera();
    // The visible area is found by taking screen corners back to the world. Screen y grows
    // downwards, so the reference height gives the bottom edge.
    const float left = camera.ScreenToWorld({0, 0}).x, right = camera.ScreenToWorld({Engine::ICanvas::ReferenceWidth, 0}).x;
    const float bottom = camera.ScreenToWorld({0, Engine::ICanvas::ReferenceHeight}).y;
    for (ArcherTower* tower : towers) {
        // The position is the tower's middle, so half its width is added on each side to be sure
        // the whole tower is in view. The small allowance absorbs rounding in the camera
        // conversion.
        EXPECT_GE(tower->Position().x - BattleViewPainter::TowerHalfWidth, left - 1e-3f);
        EXPECT_LE(tower->Position().x + BattleViewPainter::TowerHalfWidth, right + 1e-3f);
        EXPECT_GE(tower->Position().y, bottom);
    }
    const BattlefieldScene drawn = Drawn();
    // Being inside the view is not enough, as a tower without a drawn skeleton would pass the
    // checks above.
    for (ArcherTower* tower : towers) EXPECT_NE(SpriteOf(drawn, *tower), nullptr);
}

TEST(ProjectileTrailTest, KeepsTheLastQuarterSecondOfPlacesOldestFirst) {
    ProjectileTrail trail;
    // Point i ends up (19 - i) * 0.02 s old. Point 7 is 0.24 s old and stays, point 6 would be
    // 0.26 s and is dropped, which leaves points 7 to 19.
    for (int i = 0; i < 20; ++i) trail.Add({static_cast<float>(i), 0.0f}, 0.02f);
    // Points older than the lifetime are gone: 0.25 s at 0.02 s a step keeps 13.
    ASSERT_EQ(trail.Count(), 13u);
    EXPECT_FLOAT_EQ(trail.At(0).position.x, 7.0f);
    EXPECT_NEAR(trail.At(0).age, 0.24f, 1e-5f);
    EXPECT_FLOAT_EQ(trail.At(trail.Count() - 1).position.x, 19.0f);
    EXPECT_FLOAT_EQ(trail.At(trail.Count() - 1).age, 0.0f);
    // Tiny steps fill it: the oldest place makes room.
    for (int i = 0; i < 100; ++i) trail.Add({100.0f + static_cast<float>(i), 0.0f}, 0.0001f);
    // These 100 steps add up to just 0.01 s, so age cannot thin them out and the fixed capacity
    // has to. The newest point must survive, and the old ones give way.
    EXPECT_EQ(trail.Count(), ProjectileTrail::CAPACITY);
    EXPECT_FLOAT_EQ(trail.At(trail.Count() - 1).position.x, 199.0f);
    trail.Clear();
    EXPECT_EQ(trail.Count(), 0u);
}

TEST(BattlefieldEffectsDrawingTest, StrokesAreDrawnInFrontOfTheFieldAndBadRangesAreSkipped) {
    Engine::Resources assets(TOLVAR_TEST_ASSETS);
    // Draws without a window but with real pixels, so the result can be read back below.
    auto video = Engine::CreateHeadlessVideo(assets, {.width = 960, .height = 540});
    ASSERT_NE(video, nullptr);
    BattlefieldCamera view;
    const Engine::Camera2D camera = view.Camera();
    BattlefieldScene drawn;
    for (int i = 0; i < 12; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 12.0f;
        // Twelve points 30 degrees apart on a circle of radius 0.5 around the world's origin, so
        // the origin lies well inside the filled shape.
        drawn.effectPoints.push_back(Engine::Vec2{std::cos(a), std::sin(a)} * 0.5f);
    }
    drawn.effects.push_back({.first = 0, .count = 12, .colour = White, .filled = true});
    // Points 10 to 14 are asked for where the last index is 11. The renderer must leave the stroke
    // out and still draw the valid one.
    drawn.effects.push_back({.first = 10, .count = 5, .colour = White});  // past the points: skipped
    BattlefieldRenderer renderer;
    video->BeginFrame();
    renderer.Draw(*video, camera, drawn);
    video->Present();
    const Engine::Vec2 centre = camera.WorldToScreen({0, 0});
    // The camera answers in reference units while ReadPixel takes real pixels, so the position is
    // scaled by the ratio of the two widths. The same factor serves for y, which holds as long as
    // both have the same proportions.
    const float s = static_cast<float>(video->PixelWidth()) / Engine::ICanvas::ReferenceWidth;
    const auto pixel = video->ReadPixel(static_cast<int>(centre.x * s), static_cast<int>(centre.y * s));
    ASSERT_TRUE(pixel.has_value());
    // A limit of 240 rather than 255 leaves room for blending and rounding.
    EXPECT_GT(pixel->r, 240);
    EXPECT_GT(pixel->g, 240);
    EXPECT_GT(pixel->b, 240);
}

}  // namespace
}  // namespace Tolvar
