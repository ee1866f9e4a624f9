// Hitboxes held in front of a unit turn with it.

#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/UnitTestKit.h"

namespace Tolvar::UnitTesting {
namespace {

// Each case spawns a unit at x = 0 and compares the sword's world x with the body's, first as
// spawned and then after a change of faction.
class FacingTest : public BattleFixture {};

TEST_F(FacingTest, TheSwordIsInFrontOfEitherSide) {
    struct Case {
        const char* kind;
        bool foe;
    };
    for (Case c : {Case{"Swordmen", false}, Case{"Swordmen", true}, Case{"Hoplite", false}, Case{"Hoplite", true}}) {
        Side& side = c.foe ? *foe : *ally;
        // The kind is compared as text, and both branches are cast so that the conditional yields
        // one type, Soldier*.
        Soldier* unit = std::string(c.kind) == "Swordmen" ? static_cast<Soldier*>(Spawn<Swordmen>(side, {0.0f, 0.0f}))
                                                          : static_cast<Soldier*>(Spawn<Hoplite>(side, {0.0f, 0.0f}));
        ASSERT_NE(unit, nullptr);
        Engine::Object* sword = unit->GetObject().Find("Sword");
        ASSERT_NE(sword, nullptr) << c.kind;
        // The body's x is taken before the turn and used for both comparisons, so the sword has to
        // change sides around a fixed point.
        const float bodyX = unit->GetObject().WorldPosition().x;
        const float swordX = sword->WorldPosition().x;
        if (c.foe) EXPECT_LT(swordX, bodyX) << c.kind << " of the Foe faces left";
        else EXPECT_GT(swordX, bodyX) << c.kind << " of the Ally faces right";
        // Turning back restores the original place.
        unit->SetFaction(c.foe ? Faction::Ally : Faction::Foe);
        if (c.foe) EXPECT_GT(sword->WorldPosition().x, bodyX);
        else EXPECT_LT(sword->WorldPosition().x, bodyX);
    }
}

}  // namespace
}  // namespace Tolvar::UnitTesting
