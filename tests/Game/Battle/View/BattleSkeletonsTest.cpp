// The battle's authored skeletons: each loads, validates and carries the animations, events and
// skins that the unit kinds play by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Resources.h"
#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Engine/Skeleton/SkeletonData.h"
#include "Engine/Skeleton/SkeletonRenderer.h"

namespace Tolvar {
namespace {

using Engine::Rgba;
using Engine::SkeletonAnimator;
using Engine::SkeletonData;
using Engine::SkeletonDrawList;
using Engine::Vec2;

// Built on first use and shared by the tests that follow, so the asset root is set up once.
const Engine::Resources& Assets() {
    static Engine::Resources resources(TOLVAR_TEST_ASSETS);
    return resources;
}

// Reports a failed load with the skeleton's name and hands back the null, so a caller that goes on
// to use the data has to check it first.
std::shared_ptr<const SkeletonData> Load(const std::string& name) {
    auto data = Engine::LoadSkeleton(Assets(), name);
    EXPECT_NE(data, nullptr) << name;
    return data;
}

// One animation a unit plays by name and what is demanded of it. The limit in eventBefore counts
// only when an event is named, and 0 there means no limit.
struct Anim {
    const char* name;
    float duration;          // seconds; 0: any
    const char* event;       // a named event it must fire, or none
    float eventBefore = 0;   // the event lands strictly before this time (the strike's length)
};

// What one skeleton file must contain. An empty skin list asks for nothing, as for the gold mine.
struct Kind {
    const char* file;
    std::vector<Anim> animations;
    std::vector<std::string> skins;
};

// Gives 10 names: the two plain skins and four pairs. For the label "Miner" the first pair is
// "Skin Miner 1" and "Skin_enemy 1"; the enemy names leave the label out, so they are alike for
// each army kind.
std::vector<std::string> ArmySkins(const std::string& label) {
    std::vector<std::string> names = {"Skin_default", "Skin_enemy"};
    for (int n = 1; n <= 4; ++n) {
        names.push_back("Skin " + label + " " + std::to_string(n));
        names.push_back("Skin_enemy " + std::to_string(n));
    }
    return names;
}

// Five kinds times five colour endings make 25 names, such as "Archer/Archer Blue". The space in
// front of the colour is part of the skin name.
std::vector<std::string> StatueSkins() {
    std::vector<std::string> names;
    for (const char* kind : {"Swordman/Swordman", "Archer/Archer", "Spear/Spear", "Bombardier/Bombardier", "Magkill/Zevevari"})
        for (const char* colour : {"", " Blue", " Gold", " Red", " Violet"}) names.push_back(std::string(kind) + colour);
    return names;
}

// The table of names the skeletons have to offer, odd spellings included. The names are looked up
// as text, so renaming an animation in an asset or here without the other makes the test fail. The
// miner has five booster skins on top of the 10 army skins.
std::vector<Kind> Kinds() {
    std::vector<std::string> miner = ArmySkins("Miner");
    for (const char* b : {"BOOSTER/BOOSTER-DEFAULT", "BOOSTER/BOOSTER-SKIN1", "BOOSTER/BOOSTER-SKIN2", "BOOSTER/BOOSTER-SKIN3",
                          "BOOSTER/BOOSTER-SKIN4"})
        miner.push_back(b);
    return {
        {"Miner",
         {{"Dao_vang", 0, "Keng Keng"}, {"Di_len2", 0.6f, nullptr}, {"Di_xuong2", 0.6f, nullptr}, {"die", 0, nullptr},
          {"Attack", 0, nullptr}, {"Victory", 0, nullptr}},
         miner},
        {"Swordsman",
         {{"Run", 0.6f, nullptr}, {"die", 0, nullptr}, {"Idle", 0, nullptr}, {"Victory", 0, nullptr},
          {"Attack", 1.0f, "Attack", 1.0f}, {"Attack2", 0.8f, "Attack", 0.8f}, {"Attack3", 0.8f, "Attack", 0.8f}},
         ArmySkins("Swordman")},
        {"Hoplite",
         {{"Run", 0.6f, nullptr}, {"die", 0, nullptr}, {"Attack", 1.4f, "Attack", 1.4f}, {"Idle", 0, nullptr},
          {"Victory", 0, nullptr}},
         ArmySkins("Spear")},
        {"Archer",
         {{"shot", 0, nullptr}, {"Idle", 0, nullptr}, {"Runn", 0.6f, nullptr}, {"die", 0, nullptr}, {"Victory", 0, nullptr}},
         ArmySkins("Archer")},
        {"Statue",
         {{"Idle", 0, nullptr}, {"die", 0, nullptr}, {"Attack_Begin", 0, "laser_on"}, {"Attack", 0, nullptr},
          {"Attack_End", 0, "laser_off"}},
         StatueSkins()},
        {"GoldMine", {{"Idle", 0, nullptr}}, {}},
    };
}

// The lowest and highest points of a posed skeleton.
std::pair<Vec2, Vec2> Bounds(const SkeletonAnimator& animator) {
    SkeletonDrawList list;
    animator.BuildDrawList(list);
    // Starts as an inside-out box, so the first point sets both corners. If nothing is drawn it is
    // returned that way, with low above high.
    Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    auto add = [&](Vec2 p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    };
    for (const auto& p : list.primitives) {
        // Parts scaled to nothing are stowed (a statue's laser before it fires).
        if (p.width < 1e-3f && p.radius < 1e-3f) continue;
        // Discs and rings are held as a centre and a radius, so their box comes from those. Other
        // shapes refer to a run of points in the list that the whole skeleton shares. Line width
        // is not added, which is one reason the height checks need a tolerance.
        if (p.kind == Engine::PrimitiveKind::Disc || p.kind == Engine::PrimitiveKind::Ring) {
            add(p.centre - Vec2{p.radius, p.radius});
            add(p.centre + Vec2{p.radius, p.radius});
        } else {
            for (int i = 0; i < p.pointCount; ++i) add(list.points[static_cast<size_t>(p.firstPoint + i)]);
        }
    }
    return {low, high};
}

// The largest distance any point moved between two poses. Lists of different length cannot be
// paired and give a huge value, so a limit check fails. Values kept in the primitives themselves,
// such as a disc's centre, are not compared.
float MaxDifference(const SkeletonDrawList& a, const SkeletonDrawList& b) {
    if (a.points.size() != b.points.size()) return 1e9f;
    float worst = 0;
    for (size_t i = 0; i < a.points.size(); ++i) worst = std::max(worst, (a.points[i] - b.points[i]).Length());
    return worst;
}

// A role's place in the list of roles is also its index into each skin's colours. An unknown skin
// or role gives -1 in each part, which equals no real colour, so the comparison fails instead of
// reading outside the list.
Rgba Role(const SkeletonData& data, const std::string& skin, const std::string& role) {
    const int s = data.FindSkin(skin);
    const auto& roles = data.Roles();
    const auto r = std::find(roles.begin(), roles.end(), role);
    if (s < 0 || r == roles.end()) return {-1, -1, -1, -1};
    return data.Skins()[static_cast<size_t>(s)].colours[static_cast<size_t>(r - roles.begin())];
}

// Takes the parsed value without a check, so it is meant for well-formed literals.
Rgba Hex(const char* text) { return *Rgba::Parse(text); }

TEST(BattleSkeletonsTest, EachKindHasTheAnimationsEventsAndSkinsItPlaysByName) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.file);
        auto data = Load(kind.file);
        ASSERT_NE(data, nullptr);
        for (const Anim& a : kind.animations) {
            const auto* animation = data->FindAnimation(a.name);
            // Stops the test if the animation is missing, since the lines below read from the
            // pointer.
            ASSERT_NE(animation, nullptr) << "animation " << a.name;
            if (a.duration > 0) {
                EXPECT_NEAR(animation->duration, a.duration, 1e-4f) << a.name;
            }
            if (a.event) {
                // Finds the first event of that name, so where an animation fires it several times
                // the time limits apply to the earliest.
                auto e = std::find_if(animation->events.begin(), animation->events.end(),
                                      [&](const auto& ev) { return ev.name == a.event; });
                ASSERT_NE(e, animation->events.end()) << a.name << " fires \"" << a.event << "\"";
                if (a.eventBefore > 0) {
                    EXPECT_LT(e->time, a.eventBefore) << a.name;
                }
                // Holds for each named event in the table, including the miner's pick and the
                // statue's laser, and not just for sword strikes.
                EXPECT_GT(e->time, 0.1f) << a.name << ": a strike winds up before it lands";
            }
        }
        for (const std::string& skin : kind.skins) EXPECT_GE(data->FindSkin(skin), 0) << "skin \"" << skin << "\"";
    }
}

TEST(BattleSkeletonsTest, OnlyStrikesFireTheStrikeEvent) {
    // Handlers attached to a strike listen for "Attack"; no walk or idle may fire it by mistake.
    for (const char* file : {"Swordsman", "Hoplite", "Miner", "Archer"}) {
        auto data = Load(file);
        ASSERT_NE(data, nullptr);
        for (const auto& a : data->Animations()) {
            // True if the name begins with "Attack", so "Attack2" and "Attack3" count as strikes
            // too. The search is pinned to position 0 and does not find the word further on.
            const bool strike = a.name.rfind("Attack", 0) == 0;
            for (const auto& e : a.events) {
                if (e.name == "Attack") {
                    EXPECT_TRUE(strike) << file << " " << a.name;
                }
            }
        }
    }
}

TEST(BattleSkeletonsTest, SkinsColourTheSideAndTheArmyAccents) {
    struct Case {
        const char* file;
        const char* skin;
        const char* role;
        const char* colour;
    };
    // The cases check that a skin changes what it should and leaves the rest. "Skin Swordman 1"
    // has its own ink and accent but keeps the side colour of "Skin_default", and the enemy skins
    // keep theirs. The fourth accent, #7b4bc4, is shared by the archer's enemy skin and the
    // miner's own.
    const Case cases[] = {
        {"Swordsman", "Skin_default", "side", "#2e6bd6"},   {"Swordsman", "Skin_enemy", "side", "#c8372d"},
        {"Swordsman", "Skin_enemy", "accent", "#c8372d"},   {"Swordsman", "Skin Swordman 1", "ink", "#5b5750"},
        {"Swordsman", "Skin Swordman 1", "accent", "#d8d2c0"}, {"Swordsman", "Skin Swordman 1", "side", "#2e6bd6"},
        {"Hoplite", "Skin Spear 2", "accent", "#e3b52b"},   {"Hoplite", "Skin_enemy 2", "side", "#c8372d"},
        {"Archer", "Skin Archer 3", "accent", "#d4a017"},   {"Archer", "Skin Archer 3", "accent2", "#ffe08a"},
        {"Archer", "Skin_enemy 4", "accent", "#7b4bc4"},    {"Miner", "Skin Miner 4", "accent", "#7b4bc4"},
        {"Miner", "Skin_enemy 1", "ink", "#5b5750"},        {"Miner", "Skin_enemy", "ink", "#1d1d24"},
        {"Statue", "Spear/Spear Red", "trim", "#b8342b"},   {"Statue", "Archer/Archer Blue", "trim", "#3d6fc2"},
        {"Statue", "Magkill/Zevevari Gold", "trim", "#d4a017"}, {"Statue", "Bombardier/Bombardier Violet", "trim", "#7b4bc4"},
        {"Statue", "Swordman/Swordman", "stone", "#9a958c"},
        {"GoldMine", "default", "gold", "#f2c14e"},
    };
    for (const auto& c : cases) {
        auto data = Load(c.file);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Role(*data, c.skin, c.role), Hex(c.colour)) << c.file << " " << c.skin << " " << c.role;
    }
}

// Checks that the feet touch y = 0 at rest and through the whole walk, because units are placed by
// their ground position. A pose that dips or floats would show as sinking or hovering.
TEST(BattleSkeletonsTest, UnitsStandOnTheGroundAboutAUnitAndAHalfTall) {
    for (const char* file : {"Miner", "Swordsman", "Hoplite", "Archer"}) {
        SCOPED_TRACE(file);
        SkeletonAnimator animator(Load(file));
        animator.Play("Idle", true);
        const auto [low, high] = Bounds(animator);
        EXPECT_NEAR(low.y, 0.0f, 0.04f) << "feet on the ground";
        const Vec2 head = *animator.BoneWorldPosition("head");
        // The bone sits below the crown, so 0.35 is added to reach the top of the head. With the
        // tolerance, the bone itself must lie between 1.33 and 1.57.
        EXPECT_NEAR(head.y + 0.35f, 1.8f, 0.12f) << "the top of the head";
        for (const char* walk : {"Run", "Runn", "Di_len2", "Di_xuong2"}) {
            // The walks have different names from kind to kind, so the list holds them all and
            // those a skeleton lacks are passed over.
            if (!animator.Data()->FindAnimation(walk)) continue;
            animator.Play(walk, true);
            // Steps of 0.1 s through one cycle of 0.6 s, the length the table above demands of
            // these walks.
            for (float t = 0; t < 0.6f; t += 0.1f) {
                EXPECT_NEAR(Bounds(animator).first.y, 0.0f, 0.05f) << walk << " at " << t;
                animator.Advance(0.1f);
            }
        }
    }
}

TEST(BattleSkeletonsTest, LoopsJoinUpAndDeathsFallThenLieStill) {
    for (const char* file : {"Miner", "Swordsman", "Hoplite", "Archer"}) {
        SCOPED_TRACE(file);
        auto data = Load(file);
        ASSERT_NE(data, nullptr);
        SkeletonAnimator animator(data);
        for (const auto& a : data->Animations()) {
            // Deaths, strikes and the shot are played once and may end in another pose than they
            // began with, so they need not join up.
            if (a.name == "die" || a.name.rfind("Attack", 0) == 0 || a.name == "shot") continue;
            SkeletonDrawList start, end;
            animator.Play(a.name, true);
            animator.BuildDrawList(start);
            // Stops a millisecond short of the end. At the full duration a loop would wrap to its
            // start, and the start would be compared with itself.
            animator.Advance(a.duration - 0.001f);
            animator.BuildDrawList(end);
            // Leaves room for the movement of that last millisecond, but not for a visible jump.
            EXPECT_LT(MaxDifference(start, end), 0.03f) << a.name << " loops without a jump";
        }
        animator.Play("die", false);
        // Goes a little past the end, so the pose is the one the animation holds and not one just
        // before it.
        animator.Advance(data->FindAnimation("die")->duration + 0.01f);
        SkeletonDrawList fallen, later;
        animator.BuildDrawList(fallen);
        const Vec2 head = *animator.BoneWorldPosition("head");
        EXPECT_LT(head.y, 0.45f) << "lying on the ground";
        EXPECT_NEAR(Bounds(animator).first.y, 0.0f, 0.06f) << "resting on it, not sunk in";
        animator.Advance(5.0f);
        animator.BuildDrawList(later);
        // Asks for an exact 0, as a finished animation must not drift at all, even after 5 more
        // seconds.
        EXPECT_EQ(MaxDifference(fallen, later), 0.0f) << "and still until removed";
    }
}

TEST(BattleSkeletonsTest, TheArcherLoosesItsArrowAtTheEndOfTheDraw) {
    SkeletonAnimator animator(Load("Archer"));
    ASSERT_TRUE(animator.BoneWorldPosition("arrowPos").has_value()) << "where arrows leave the bow";
    animator.Play("shot", false);
    // How far the bow is drawn: the distance between the nock of the string and the hand on the
    // grip. It reads the translation of both bones in world space, so the arm's own movement does
    // not matter.
    auto pull = [&] {
        const auto nock = *animator.BoneWorldMatrix("nock");
        const auto grip = *animator.BoneWorldMatrix("handB");
        return (Vec2{nock.tx, nock.ty} - Vec2{grip.tx, grip.ty}).Length();
    };
    const float rest = pull();
    // At 0.95 s the string must be more than 0.3 beyond its resting distance. At 1.05 s it must be
    // back within 0.05, so the release falls between the two.
    animator.Advance(0.95f);
    EXPECT_GT(pull(), rest + 0.3f) << "drawn just before 1 s";
    animator.Advance(0.1f);
    EXPECT_LT(pull(), rest + 0.05f) << "loose just after";
}

TEST(BattleSkeletonsTest, TheStatueStandsSixUnitsTallAndUnfoldsItsLaserOnlyToAttack) {
    auto data = Load("Statue");
    ASSERT_NE(data, nullptr);
    SkeletonAnimator animator(data);
    // Measured before any animation is played, so this is the setup pose.
    auto [low, high] = Bounds(animator);
    // Takes a point 0.9 above the head bone in the bone's own space into the world, so the bone's
    // rotation and scale are counted in.
    const float headTop = (*animator.BoneWorldMatrix("head")).Apply({0, 0.9f}).y;
    EXPECT_NEAR(headTop, 6.0f, 0.6f) << "the figure, helmet and all";
    EXPECT_LT(high.y, 8.5f) << "a raised weapon on top";
    EXPECT_NEAR(low.y, 0.0f, 0.1f);
    // The laser is part of the skeleton even now, scaled to nothing. Bounds leaves such parts out,
    // or they could stretch the width.
    EXPECT_LT(high.x, 3.0f) << "no laser in the setup pose";
    animator.Play("Attack", true);
    animator.Advance(0.1f);
    EXPECT_GT(Bounds(animator).second.x, 5.0f) << "the laser reaches into the field";
    animator.Play("Attack_End", false);
    // The fold has to be finished half a second into the closing animation.
    animator.Advance(0.5f);
    EXPECT_LT(Bounds(animator).second.x, 3.0f) << "and folds away again";
    animator.Play("die", false);
    animator.Advance(3.5f);
    EXPECT_LT(Bounds(animator).second.y, 3.5f) << "collapsed";

    // Counts slots by their wear threshold, used directly as an index, so thresholds must lie
    // between 0 and 100. A negative value marks a slot that has none. The statue needs at least
    // one slot for each of 25, 50 and 75.
    int wear[101] = {};
    for (const auto& slot : data->Slots()) {
        const int t = Engine::WearThreshold(slot.name);
        if (t >= 0) ++wear[t];
    }
    EXPECT_GT(wear[25], 0);
    EXPECT_GT(wear[50], 0);
    EXPECT_GT(wear[75], 0);
}

TEST(BattleSkeletonsTest, StatueKindsSwapWeaponsAndTheMinersBoosterAddsAGlow) {
    auto statue = Load("Statue");
    ASSERT_NE(statue, nullptr);
    const int weapon = statue->FindSlot("weapon");
    ASSERT_GE(weapon, 0);
    // Follows a skin to its attachment in the given slot and returns the name. A negative index
    // means the skin puts nothing there. The skin must exist, because its index is used unchecked.
    auto attachmentOf = [](const SkeletonData& data, const std::string& skin, int slot) {
        const int a = data.Skins()[static_cast<size_t>(data.FindSkin(skin))].slotAttachments[static_cast<size_t>(slot)];
        return a < 0 ? std::string() : data.Attachments()[static_cast<size_t>(a)].name;
    };
    // The colours differ from line to line on purpose: the weapon must follow the statue's kind
    // and not its colour.
    EXPECT_EQ(attachmentOf(*statue, "Swordman/Swordman Red", weapon), "sword");
    EXPECT_EQ(attachmentOf(*statue, "Spear/Spear", weapon), "spear");
    EXPECT_EQ(attachmentOf(*statue, "Archer/Archer Gold", weapon), "bow");
    EXPECT_EQ(attachmentOf(*statue, "Magkill/Zevevari Violet", weapon), "staff");
    EXPECT_EQ(attachmentOf(*statue, "Bombardier/Bombardier Blue", weapon), "bomb");

    auto miner = Load("Miner");
    ASSERT_NE(miner, nullptr);
    const int boost = miner->FindSlot("boost");
    ASSERT_GE(boost, 0);
    // The ordinary skins leave the boost slot empty, the enemy ones as well, so the glow appears
    // with a booster skin alone.
    EXPECT_EQ(attachmentOf(*miner, "Skin_default", boost), "");
    EXPECT_EQ(attachmentOf(*miner, "Skin_enemy 3", boost), "");
    EXPECT_EQ(attachmentOf(*miner, "BOOSTER/BOOSTER-SKIN3", boost), "boostGlow");
}

}  // namespace
}  // namespace Tolvar
