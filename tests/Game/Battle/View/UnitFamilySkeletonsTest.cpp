// The skeletons of the casters, siege kinds, demon, boss, zombies and effects: each loads
// through the engine's loader and carries the animations, events and skins the battle plays by
// name, with lengths that fit the units' timers. With TOLVAR_ART_DIR set it also writes a contact sheet of each file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Engine/Resources.h"
#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Engine/Skeleton/SkeletonData.h"
#include "Engine/Skeleton/SkeletonRenderer.h"
#include "Engine/Video/Video.h"

namespace Engine {
namespace {

const Resources& Assets() {
    static Resources resources(TOLVAR_TEST_ASSETS);
    return resources;
}

// Parses each file once and hands the same data to every caller. A null result is not kept as an
// answer: the entry stays empty and the next call tries again.
std::shared_ptr<const SkeletonData> Load(const std::string& file) {
    static std::map<std::string, std::shared_ptr<const SkeletonData>> cache;
    auto& data = cache[file];
    if (!data) data = LoadSkeleton(Assets(), file);
    return data;
}

// What one animation has to satisfy. Both ends of the duration range are allowed, and equal ends
// pin the length, as for attacks that a unit's timer also measures.
struct Anim {
    const char* name;
    float minDuration;
    float maxDuration;
    std::vector<std::pair<const char*, float>> events;  // name and time (a negative time: any)
};

// What one skeleton file has to contain. The order of the skins matters: the contact sheets draw
// their right half in skins[1], so the army kinds list an enemy skin second. An empty list means
// that no skin is checked.
struct Kind {
    const char* file;
    std::vector<Anim> animations;
    std::vector<const char*> skins;
};

const std::vector<const char*> WizardSkins = {
    "Skin_default",    "Skin_Enemy",      "Skin Zevevari 1", "Skin Zevevari 2", "Skin Zevevari 3",
    "Skin Zevevari 4", "Skin_Enemy 1",    "Skin_Enemy 2",    "Skin_Enemy 3",    "Skin_Enemy 4"};
const std::vector<const char*> BombardierSkins = {
    "Skin_default", "Skin_enemy",      "Skin Bone",         "Skin Gold 1",       "Skin Gold 2",
    "Skin Violet",  "Skin_enemy Bone", "Skin_enemy Gold 1", "Skin_enemy Gold 2", "Skin_enemy Violet"};
const std::vector<const char*> GiantSkins = {"Skin_default", "Skin_enemy",   "Skin Giant 1", "Skin Giant 2",
                                             "Skin Giant 3", "Skin Giant 4", "Skin_enemy 1", "Skin_enemy 2",
                                             "Skin_enemy 3", "Skin_enemy 4"};
const std::vector<const char*> BossSkins = {"Fire", "Ice", "Forest"};

// Shared by the four boss files, so they have to keep the same animation names and strike lengths,
// and a change here applies to all of them.
std::vector<Anim> BossAnimations() {
    return {{"IDLE", 1.0f, 3.0f, {}},
            {"WALK", 0.6f, 1.2f, {}},
            // The strike lengths the boss keeps for each look (3 and 4.4 s).
            {"ATTACK2", 3.0f, 3.0f, {{"WEAPON_ON", -1}, {"WEAPON_OFF", -1}}},
            {"ATTACK3", 4.4f, 4.4f, {{"WEAPON_ON", -1}, {"WEAPON_OFF", -1}}},
            {"DIE", 1.0f, 3.0f, {}}};
}

// The ground zombie's entry below repeats these three and adds EMERGE, so a change of the attack's
// length or of the claw's moment has to be made in both places.
std::vector<Anim> ZombieWalker() {
    // The melee zombies' attack lasts 1.4 s; the claw lands inside it.
    return {{"WALK", 0.5f, 1.0f, {}}, {"ATTACK", 1.4f, 1.4f, {{"ATTACK", 0.7f}}}, {"DIE-WALK", 0.8f, 1.6f, {}}};
}

const std::vector<Kind>& Kinds() {
    // Built on the first call and kept, so both the checks and the contact sheets walk the same
    // table; a file added here gets its sheet as well.
    static const std::vector<Kind> kinds = {
        // The cast lasts 1.8 s and the strikes fall at its end.
        {"Wizard",
         {{"Idle", 0.8f, 2.0f, {}},
          {"Run", 0.5f, 0.8f, {}},
          {"Attack", 1.8f, 1.8f, {{"Attack", -1}}},
          {"die", 0.8f, 1.6f, {}},
          {"Victory", 0.6f, 1.6f, {}}},
         WizardSkins},
        {"EffectWizardWeapon", {{"SKILL ZEVEVARI", 0.4f, 1.2f, {}}}, {}},
        // The bomb leaves the hand 0.8 s into the throw.
        {"Bombardier",
         {{"Idle", 0.8f, 2.0f, {}},
          {"Run", 0.5f, 0.8f, {}},
          {"Attack", 0.8f, 1.4f, {{"Attack", 0.8f}}},
          {"die", 0.8f, 1.6f, {}},
          {"Victory", 0.6f, 1.6f, {}}},
         BombardierSkins},
        {"Bomb", {{"Idle", 0.1f, 2.0f, {}}}, {"bomb_black", "bomb_green"}},
        {"EffectBombWeapon", {{"SKILL BOM", 0.3f, 1.0f, {}}}, {}},
        {"Giant",
         {{"Idle", 0.8f, 2.4f, {{"Breath", -1}}},
          {"Run", 0.5f, 1.0f, {}},
          {"Attack", 0.6f, 2.0f, {{"Attack", -1}}},
          {"Attack2", 0.6f, 2.0f, {{"Attack", -1}}},
          {"Attack3", 0.6f, 2.0f, {{"Attack", -1}}},
          {"Die 2", 0.8f, 2.0f, {}},
          {"Victory", 0.6f, 1.6f, {}}},
         GiantSkins},
        {"GiantWeapon", {{"Strike", 0.2f, 0.6f, {}}}, {}},
        // The arrow leaves the bow 1 s into the shot.
        {"ArcherTower",
         {{"Idle", 0.8f, 2.0f, {}}, {"Run2", 0.5f, 1.2f, {}}, {"shot", 1.0f, 1.5f, {}}, {"die", 0.8f, 2.0f, {}}},
         {"Skin_default", "Skin_enemy"}},
        // The fireball leaves 0.9 s into the attack.
        {"Nightwing", {{"FLY", 0.4f, 1.0f, {}}, {"ATTACK", 0.9f, 1.4f, {{"ATTACK", 0.9f}}}}, {"SKIN-RED", "SKIN-BLACK"}},
        {"Fireball", {{"Idle", 0.1f, 1.0f, {}}, {"Launch", 0.1f, 0.6f, {}}}, {"SKIN-RED", "SKIN-BLACK"}},
        {"Boss", BossAnimations(), BossSkins},
        {"BossFire", BossAnimations(), BossSkins},
        {"BossIce", BossAnimations(), BossSkins},
        {"BossForest", BossAnimations(), BossSkins},
        {"WalkerZombie", ZombieWalker(), {}},
        // The creeper's attack is one loop of its crawl: as long as the 1.4 s attack.
        {"CreeperZombie", {{"CREEP", 1.4f, 1.4f, {}}, {"DIE-CREEP", 0.6f, 1.6f, {}}}, {}},
        {"GroundZombie",
         {{"WALK", 0.5f, 1.0f, {}},
          {"ATTACK", 1.4f, 1.4f, {{"ATTACK", 0.7f}}},
          {"DIE-WALK", 0.8f, 1.6f, {}},
          {"EMERGE", 0.6f, 2.0f, {}}},
         {}},
        // Everything the jumper does is one 0.8 s jump.
        {"JumpZombie", {{"JUMP", 0.8f, 0.8f, {}}}, {}},
        {"GiantZombie",
         {{"Walk", 0.6f, 1.2f, {}},
          {"Idle", 0.8f, 2.4f, {}},
          {"Attack", 0.6f, 2.0f, {{"ATTACK", -1}}},
          {"Attack 2", 0.6f, 2.0f, {{"ATTACK", -1}}},
          {"Die", 0.8f, 2.0f, {}}},
         {}},
        {"BombardierZombie",
         {{"WALK", 0.5f, 1.0f, {}}, {"ATTACK", 0.8f, 1.4f, {{"ATTACK", 0.8f}}}, {"DIE-WALK", 0.8f, 1.6f, {}}},
         {}},
        {"GroundSpawnAnim", {{"ROCK", 0.4f, 1.5f, {}}}, {}},
        {"EffectBloodOnGround", {{"animation", 0.5f, 2.0f, {}}}, {}},
        {"ToxicRain", {{"ToxicRain", 0.5f, 2.0f, {}}}, {}},
        {"BurningArrows", {{"BurningArrows", 0.5f, 2.0f, {}}}, {}},
        {"FranticThunder", {{"FranticThunder", 0.4f, 2.0f, {}}}, {}},
        {"LaserTurret",
         {{"Idle", 0.1f, 3.0f, {}},
          {"Attack_Begin", 0.2f, 1.0f, {{"laser_on", -1}}},
          {"Attack", 0.2f, 2.0f, {}},
          {"Attack_End", 0.2f, 1.0f, {{"laser_off", -1}}}},
         {}},
    };
    return kinds;
}

// The ASSERTs leave the whole test, so a missing file, animation or event hides the results of the
// kinds after it, whereas a wrong length or a missing skin is reported and the walk goes on.
TEST(UnitFamilySkeletonsTest, EveryFileHasTheAnimationsEventsAndSkinsTheBattlePlays) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.file);
        auto data = Load(kind.file);
        ASSERT_NE(data, nullptr);
        for (const Anim& want : kind.animations) {
            SCOPED_TRACE(want.name);
            const SkeletonAnimation* anim = data->FindAnimation(want.name);
            ASSERT_NE(anim, nullptr);
            // The small allowance lets a pinned length pass after float rounding: 1.4 accepts
            // 1.3999 to 1.4001.
            EXPECT_GE(anim->duration, want.minDuration - 1e-4f);
            EXPECT_LE(anim->duration, want.maxDuration + 1e-4f);
            for (const auto& [event, time] : want.events) {
                // Finds the first event of that name; later ones with the same name are not
                // compared.
                auto it = std::find_if(anim->events.begin(), anim->events.end(),
                                       [&](const AnimationEvent& e) { return e.name == event; });
                ASSERT_NE(it, anim->events.end()) << "event " << event;
                // A negative time in the table asks just for the event to exist. The bombardier's
                // 0.8 is compared to within a thousandth of a second.
                if (time >= 0) {
                    EXPECT_NEAR(it->time, time, 1e-3f) << "event " << event;
                }
                // Holds for events with a free time too: a strike played once has to reach its
                // event before it ends.
                EXPECT_LE(it->time, anim->duration);
            }
        }
        // FindSkin answers with an index, and a negative one means that the skin is missing.
        for (const char* skin : kind.skins) EXPECT_GE(data->FindSkin(skin), 0) << "skin " << skin;
    }
}

// Each switch-on of the boss's weapons is followed by a switch-off within the same strike.
TEST(UnitFamilySkeletonsTest, BossStrikesSwitchTheirWeaponsOnAndOffInPairs) {
    for (const char* file : {"Boss", "BossFire", "BossIce", "BossForest"}) {
        auto data = Load(file);
        ASSERT_NE(data, nullptr);
        for (const char* name : {"ATTACK2", "ATTACK3"}) {
            const SkeletonAnimation* anim = data->FindAnimation(name);
            ASSERT_NE(anim, nullptr);
            // Starts afresh for each strike, so a weapon left on at the end of one can't be paired
            // with a switch-off in the next.
            bool on = false;
            int strikes = 0;
            // Walks the events in their stored order, which has to be the order of time. On, off,
            // on, off counts two strikes and passes; on, on, off fails at the second on.
            for (const AnimationEvent& e : anim->events) {
                if (e.name == "WEAPON_ON") {
                    EXPECT_FALSE(on) << file << " " << name << " at " << e.time;
                    on = true;
                    ++strikes;
                } else if (e.name == "WEAPON_OFF") {
                    EXPECT_TRUE(on) << file << " " << name << " at " << e.time;
                    on = false;
                }
            }
            EXPECT_FALSE(on) << file << " " << name;
            // Without this, a strike that has no weapon events would pass the pairing checks.
            EXPECT_GE(strikes, 1);
        }
    }
}

// A rectangle that grows around what is added. It starts inside out, with the minimum at the
// largest float and the maximum at the lowest, so the first point sets all four sides.
struct Box {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    // The radius widens the point on every side: a disc passes its own radius, a stroke half its
    // width.
    void Add(Vec2 p, float r = 0) {
        minX = std::min(minX, p.x - r);
        maxX = std::max(maxX, p.x + r);
        minY = std::min(minY, p.y - r);
        maxY = std::max(maxY, p.y + r);
    }
    // True until something is added. A single point with no radius already makes the box
    // non-empty, though its size is zero.
    bool Empty() const { return minX > maxX; }
};

Box Bounds(const SkeletonDrawList& list, const SkeletonPrimitive& p) {
    Box box;
    if (p.kind == PrimitiveKind::Disc || p.kind == PrimitiveKind::Ring) {
        box.Add(p.centre, p.radius);
    } else {
        for (int i = 0; i < p.pointCount; ++i) box.Add(list.points[static_cast<size_t>(p.firstPoint + i)], p.width / 2);
    }
    return box;
}

// Poses a fresh animator, so nothing carries over from an earlier call. The animation is played
// without looping, and a time past its end shows the last pose, which the death and rock checks
// use. No object matrix is set, so the coordinates are the skeleton's own, with the ground at y =
// 0. A null skin keeps the setup look.
SkeletonDrawList Posed(const std::string& file, const char* animation, float time, const char* skin = nullptr) {
    SkeletonAnimator animator(Load(file));
    if (skin) animator.SetSkin(skin);
    animator.Play(animation, false);
    animator.Advance(time);
    SkeletonDrawList list;
    animator.BuildDrawList(list);
    return list;
}

// Joins the bounds of the primitives by their two opposite corners, which already include radius
// and stroke width. Each primitive has to cover something, as the corners of an empty box would
// stretch the result to the float limits.
Box Whole(const SkeletonDrawList& list) {
    Box all;
    for (const SkeletonPrimitive& p : list.primitives) {
        Box b = Bounds(list, p);
        all.Add({b.minX, b.minY});
        all.Add({b.maxX, b.maxY});
    }
    return all;
}

TEST(UnitFamilySkeletonsTest, KindsStandAtTheirSizeOnTheGround) {
    struct Case {
        const char* file;
        const char* idle;
        float minTop, maxTop;
    };
    // The tops are heights above the ground, as the feet are at 0. Each range belongs to the pose
    // 0.3 s into the named animation, so a changed idle can move the top as much as a changed
    // size.
    for (const Case& c : std::vector<Case>{{"Wizard", "Idle", 1.8f, 2.4f},
                                           {"Bombardier", "Idle", 1.6f, 2.0f},
                                           {"Giant", "Idle", 3.3f, 3.9f},
                                           {"Boss", "IDLE", 4.2f, 4.9f},
                                           {"BossIce", "IDLE", 4.2f, 4.9f},
                                           {"WalkerZombie", "WALK", 1.4f, 1.9f},
                                           {"GiantZombie", "Idle", 3.0f, 3.9f},
                                           {"ArcherTower", "Idle", 3.6f, 4.4f}}) {
        SCOPED_TRACE(c.file);
        const Box box = Whole(Posed(c.file, c.idle, 0.3f));
        // An empty box holds the float limits, and comparing those would give misleading numbers
        // instead of a clear failure.
        ASSERT_FALSE(box.Empty());
        EXPECT_GE(box.maxY, c.minTop);
        EXPECT_LE(box.maxY, c.maxTop);
        EXPECT_NEAR(box.minY, 0.0f, 0.12f) << "stands on the ground";
    }
}

// Deaths fall, then lie still until the body is removed.
TEST(UnitFamilySkeletonsTest, DeathsEndLyingStill) {
    struct Case {
        const char* file;
        const char* die;
    };
    for (const Case& c : std::vector<Case>{{"Wizard", "die"},
                                           {"Bombardier", "die"},
                                           {"Giant", "Die 2"},
                                           {"ArcherTower", "die"},
                                           {"Boss", "DIE"},
                                           {"WalkerZombie", "DIE-WALK"},
                                           {"GroundZombie", "DIE-WALK"},
                                           {"CreeperZombie", "DIE-CREEP"},
                                           {"GiantZombie", "Die"},
                                           {"BombardierZombie", "DIE-WALK"}}) {
        SCOPED_TRACE(c.file);
        // Relies on the death animation being there, which the table test above checks under the
        // same names.
        const float duration = Load(c.file)->FindAnimation(c.die)->duration;
        // The two poses lie either side of the end, 0.25 s before it and 1 s after it, so the body
        // has to have settled before the last quarter second begins.
        const SkeletonDrawList late = Posed(c.file, c.die, duration - 0.25f);
        const SkeletonDrawList end = Posed(c.file, c.die, duration + 1.0f);
        // The points are compared index by index, which needs both poses to list the same number
        // of them.
        ASSERT_EQ(late.points.size(), end.points.size());
        float moved = 0;
        for (size_t i = 0; i < end.points.size(); ++i)
            moved = std::max(moved, std::hypot(end.points[i].x - late.points[i].x, end.points[i].y - late.points[i].y));
        EXPECT_LT(moved, 1e-3f);
        const Box box = Whole(end);
        // The file's first animation serves as the upright pose, so reordering the animations in a
        // file changes what the lying body is measured against.
        const Box standing = Whole(Posed(c.file, Load(c.file)->Animations().front().name.c_str(), 0.0f));
        // The lying body has to be lower than six tenths of the standing one: a zombie 1.7 high
        // may reach 1.02 at most.
        EXPECT_LT(box.maxY - box.minY, (standing.maxY - standing.minY) * 0.6f) << "lies down";
        EXPECT_NEAR(box.minY, 0.0f, 0.1f) << "on the ground";
    }
}

// One-shot effects leave nothing to see once their animation has ended (the effect is removed then).
TEST(UnitFamilySkeletonsTest, EffectsVanishWhenTheyEnd) {
    for (const auto& [file, anim] : std::vector<std::pair<const char*, const char*>>{
             {"EffectBombWeapon", "SKILL BOM"},
             {"EffectWizardWeapon", "SKILL ZEVEVARI"},
             {"EffectBloodOnGround", "animation"},
             {"ToxicRain", "ToxicRain"},
             {"BurningArrows", "BurningArrows"},
             {"FranticThunder", "FranticThunder"},
             {"GiantWeapon", "Strike"}}) {
        SCOPED_TRACE(file);
        const float duration = Load(file)->FindAnimation(anim)->duration;
        const SkeletonDrawList middle = Posed(file, anim, duration * 0.4f);
        const Box seen = Whole(middle);
        // Guards the check that follows: an effect that drew nothing at all would also count as
        // vanished. An empty box has a hugely negative width and fails here.
        EXPECT_GT(seen.maxX - seen.minX, 0.2f) << "shows something while playing";
        const SkeletonDrawList end = Posed(file, anim, duration);
        // Primitives may stay in the list as long as each has shrunk to under 0.01 both ways. Size
        // alone is judged, so an effect that merely faded to transparent would not pass.
        for (const SkeletonPrimitive& p : end.primitives) {
            const Box b = Bounds(end, p);
            EXPECT_LT(std::max(b.maxX - b.minX, b.maxY - b.minY), 0.01f) << "slot " << p.slot;
        }
    }
    // The rock stays where it rose.
    const SkeletonDrawList rock = Posed("GroundSpawnAnim", "ROCK", 5.0f);
    const Box box = Whole(rock);
    EXPECT_GT(box.maxX - box.minX, 1.0f);
}

// Slot numbers belong to one skeleton, so the result is meaningful just for draw lists posed from
// the same file.
int SlotOf(const std::string& file, const char* slot) { return Load(file)->FindSlot(slot); }

// Bounds of what one slot draws. A slot that draws nothing gives an empty box, so callers that
// need the part to be visible check Empty first.
Box SlotBounds(const SkeletonDrawList& list, int slot) {
    Box box;
    for (const SkeletonPrimitive& p : list.primitives) {
        if (p.slot != slot) continue;
        Box b = Bounds(list, p);
        box.Add({b.minX, b.minY});
        box.Add({b.maxX, b.maxY});
    }
    return box;
}

// The club comes down on the ground about 1.5 in front of the giant at each strike's event, where
// the strike area is placed.
TEST(UnitFamilySkeletonsTest, GiantClubsLandInFrontOnTheirEvent) {
    // The event's name is listed per file because the spelling differs: "Attack" for the giant,
    // "ATTACK" for the zombie.
    for (const auto& [file, anims, event] :
         std::vector<std::tuple<const char*, std::vector<const char*>, const char*>>{
             {"Giant", {"Attack", "Attack2", "Attack3"}, "Attack"}, {"GiantZombie", {"Attack", "Attack 2"}, "ATTACK"}}) {
        for (const char* name : anims) {
            SCOPED_TRACE(std::string(file) + " " + name);
            const SkeletonAnimation* anim = Load(file)->FindAnimation(name);
            ASSERT_NE(anim, nullptr);
            auto it = std::find_if(anim->events.begin(), anim->events.end(),
                                   [&](const AnimationEvent& e) { return e.name == event; });
            ASSERT_NE(it, anim->events.end());
            // Posed at the time the file itself gives the event, so the strike may be retimed
            // freely as long as the club and the event move together.
            const Box head = SlotBounds(Posed(file, name, it->time), SlotOf(file, "clubHead"));
            ASSERT_FALSE(head.Empty());
            EXPECT_LT(head.minY, 0.5f);
            // The middle of the club's head has to lie between 1.0 and 2.3 ahead, which brackets
            // the 1.5 of the strike area and leaves room for swings of different reach.
            EXPECT_GT((head.minX + head.maxX) / 2, 1.0f);
            EXPECT_LT((head.minX + head.maxX) / 2, 2.3f);
        }
    }
}

// At the release the bomb is at the hand point the thrower's template launches bombs from, then
// leaves the hand.
TEST(UnitFamilySkeletonsTest, BombLeavesTheHandAtTheRelease) {
    for (const auto& [file, anim] :
         std::vector<std::pair<const char*, const char*>>{{"Bombardier", "Attack"}, {"BombardierZombie", "ATTACK"}}) {
        SCOPED_TRACE(file);
        const int shell = SlotOf(file, "bombShell");
        // Just before the release, which the table pins at 0.8 s for both throwers; if that time
        // moves, this sample and the one at 0.85 have to move with it.
        const Box before = SlotBounds(Posed(file, anim, 0.79f), shell);
        ASSERT_FALSE(before.Empty());
        // The hand point is (0.3, 1.5), and the bomb's middle may be 0.35 off it in each
        // direction.
        EXPECT_NEAR((before.minX + before.maxX) / 2, 0.3f, 0.35f);
        EXPECT_NEAR((before.minY + before.maxY) / 2, 1.5f, 0.35f);
        const Box after = SlotBounds(Posed(file, anim, 0.85f), shell);
        // Passes whether the shell has shrunk to nothing or is no longer drawn, since an empty box
        // has a negative width.
        EXPECT_LT(after.maxX - after.minX, 0.01f);
    }
}

// Looks for one primitive whose red, green and blue are each within 0.01 of the wanted colour. One
// step of an 8-bit channel is about 0.004, so two steps off still match and three don't. Alpha and
// size are not looked at, and the text has to be a valid colour.
bool Shows(const SkeletonDrawList& list, const char* hex) {
    const Rgba want = *Rgba::Parse(hex);
    return std::any_of(list.primitives.begin(), list.primitives.end(), [&](const SkeletonPrimitive& p) {
        return std::abs(p.colour.r - want.r) < 0.01f && std::abs(p.colour.g - want.g) < 0.01f &&
               std::abs(p.colour.b - want.b) < 0.01f;
    });
}

TEST(UnitFamilySkeletonsTest, SkinsAndLooksShowTheirColours) {
    struct Case {
        const char* file;
        const char* anim;
        const char* skin;  // none: the setup look
        const char* shows;
        const char* hides;
    };
    // Each case names a colour that has to appear and one that must not, so a skin that is
    // ignored, or that recolours just some parts, fails. The two Nightwing cases swap the same
    // pair. Giving "default" selects a skin of that name, while a null skin makes no selection at
    // all.
    for (const Case& c : std::vector<Case>{
             {"Wizard", "Idle", "Skin_default", "#2e6bd6", "#c8372d"},
             {"Wizard", "Idle", "Skin_Enemy 3", "#d4a017", "#2e6bd6"},
             {"Bombardier", "Idle", "Skin_enemy", "#c8372d", "#2e6bd6"},
             {"Bombardier", "Idle", "Skin Gold 1", "#e3b52b", "#d4a017"},
             {"Giant", "Idle", "Skin Giant 1", "#5b5750", "#1d1d24"},
             {"ArcherTower", "Idle", "Skin_enemy", "#c8372d", "#2e6bd6"},
             {"Nightwing", "FLY", "SKIN-RED", "#a3202a", "#141418"},
             {"Nightwing", "FLY", "SKIN-BLACK", "#141418", "#a3202a"},
             {"Boss", "IDLE", nullptr, "#e0521b", "#5fb7e5"},
             {"Boss", "IDLE", "Ice", "#5fb7e5", "#e0521b"},
             {"Boss", "IDLE", "Forest", "#3f8f3a", "#e0521b"},
             {"BossIce", "IDLE", "default", "#e8f6ff", "#ffb347"},
             {"BossForest", "IDLE", "default", "#a4d36b", "#e0521b"},
             {"BossFire", "IDLE", "default", "#ffb347", "#5fb7e5"},
             {"WalkerZombie", "WALK", nullptr, "#4d6b3c", "#1d1d24"},
             {"GiantZombie", "Idle", nullptr, "#4d6b3c", "#1d1d24"},
             {"Bomb", "Idle", "bomb_green", "#4f7d2a", "#33333c"},
             {"BombardierZombie", "WALK", nullptr, "#4f7d2a", "#33333c"},
         }) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.skin ? c.skin : "(setup)"));
        // Sampled shortly after the start, so parts that the animation shows or hides later don't
        // take part.
        const SkeletonDrawList list = Posed(c.file, c.anim, 0.1f, c.skin);
        EXPECT_TRUE(Shows(list, c.shows)) << c.shows;
        EXPECT_FALSE(Shows(list, c.hides)) << c.hides;
    }
}

// Contact sheets for a person checking the art (only with TOLVAR_ART_DIR): one row per animation,
// eight moments across it; the army kinds in their enemy skin on the right half.
TEST(UnitFamilySkeletonsTest, WritesContactSheetsWhenAskedTo) {
    const char* dir = std::getenv("TOLVAR_ART_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set TOLVAR_ART_DIR to write contact sheets";
    // Cell sizes in world units for the kinds that need more room than the 2.6 given to the rest.
    // A file added to the table with large art needs an entry here, or its poses run into each
    // other.
    const std::map<std::string, float> cells = {
        {"Giant", 4.6f},       {"GiantZombie", 4.6f},   {"Boss", 6.0f},      {"BossFire", 6.0f},
        {"BossIce", 6.0f},     {"BossForest", 6.0f},    {"ArcherTower", 5.0f}, {"ToxicRain", 7.5f},
        {"BurningArrows", 7.5f}, {"FranticThunder", 7.5f}, {"EffectWizardWeapon", 6.5f}, {"LaserTurret", 8.0f},
        {"Nightwing", 3.2f}};
    for (const Kind& kind : Kinds()) {
        auto data = Load(kind.file);
        ASSERT_NE(data, nullptr);
        const float cell = cells.count(kind.file) ? cells.at(kind.file) : 2.6f;
        const int columns = 8;
        const auto rows = static_cast<float>(data->Animations().size());
        auto video = CreateHeadlessVideo(Assets(), {.width = 1920, .height = 1080});
        ASSERT_NE(video, nullptr);
        // Takes the larger of what the columns need and what the rows need on a 16:9 picture. Boss
        // cells of 6 need 48 across; five rows need 5.2 * 6 * 16 / 9 = 55.5, so the rows decide
        // and the scale is about 34.6 pixels per unit.
        const float width = std::max(cell * columns, (rows + 0.2f) * cell * 16.0f / 9.0f);
        // Centred on the middle of the column origins, which for cells of 2.6 run from 0 to 18.2
        // and give 9.1.
        Camera2D camera{{cell * columns / 2 - cell * 0.5f, rows * cell / 2 - cell * 0.3f}, 1920.0f / width};
        video->BeginFrame();
        video->Clear(Color::Hex("#e8e4d8"));
        SkeletonRenderer renderer;
        int row = 0;
        for (const auto& animation : data->Animations()) {
            for (int column = 0; column < columns; ++column) {
                // A new animator for each cell, so that neither the skin nor the time of the cell
                // before carries over.
                SkeletonAnimator animator(data);
                // Columns 4 to 7 take the second skin. A kind with fewer than two skins keeps the
                // setup look across the whole row.
                if (column >= columns / 2 && kind.skins.size() > 1) animator.SetSkin(kind.skins[1]);
                const float y = (rows - 1 - static_cast<float>(row)) * cell;
                animator.SetObjectMatrix(Affine2D::Translation({column * cell, y}));
                animator.Play(animation.name, false);
                // Spreads eight moments evenly from start to end. Column 0 would come out at
                // -0.0001 and is held at 0; column 7 of a 1.4 s attack shows 1.3999 s.
                animator.Advance(std::max(0.0f, animation.duration * static_cast<float>(column) / (columns - 1) - 1e-4f));
                const Vec2 ground = camera.WorldToScreen({column * cell - cell * 0.45f, y});
                // The ground line goes down before the unit, so the feet are drawn over it.
                video->Line(ground, {ground.x + cell * 0.9f * camera.pixelsPerUnit, ground.y}, Color::Hex("#8a8378"), 2);
                renderer.Draw(*video, camera, animator);
            }
            TextStyle style;
            style.size = 18;
            style.color = Color::Hex("#1d1d24");
            video->Text(animation.name, camera.WorldToScreen({-cell * 0.45f, (rows - 1 - row) * cell + cell * 0.75f}),
                        style);
            ++row;
        }
        video->Present();
        // The prefix keeps these files apart from the sheets the renderer's tests write to the
        // same folder under "sheet_".
        EXPECT_TRUE(video->SaveScreenshot(std::filesystem::path(dir) / (std::string("art_") + kind.file + ".png")));
    }
}

}  // namespace
}  // namespace Engine
