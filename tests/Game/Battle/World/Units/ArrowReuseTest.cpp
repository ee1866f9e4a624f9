// An arrow that lodged in a body, taken again from its pool, and the room bodies keep for the
// arrows they take.

#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/UnitTestKit.h"

namespace Tolvar::UnitTesting {
namespace {

class ArrowReuseTest : public BattleFixture {
protected:
    // Lets the arrow strike the first collider of `target`; answers that collider.
    static Collider2D& Strike(Arrow& arrow, Soldier& target) {
        Collider2D* part = target.GetObject().GetComponentsInChildren<Collider2D>().front();
        arrow.OnHit(*part);
        return *part;
    }
};

TEST_F(ArrowReuseTest, AnArrowThatLodgedInABodyFliesAgainFromTheViewAsANewOne) {
    auto* target = Spawn<Swordmen>(*foe, {4, 0}, {.hp = 100});
    Arrow* arrow = FireArrow(target, {0, 0.5f}, {5, 0.5f});
    Collider2D& part = Strike(*arrow, *target);
    ASSERT_EQ(arrow->GetObject().Parent(), &part.GetObject());
    ASSERT_EQ(arrow->SortingOrder, -1);
    ASSERT_TRUE(arrow->IsDying());
    EXPECT_FLOAT_EQ(target->GetHasHealth()->Health(), 90.0f);
    arrow->Kill();
    Run(0.02f);
    // At rest it is no longer among the body's parts.
    EXPECT_EQ(arrow->GetObject().Parent(), nullptr);
    EXPECT_TRUE(part.GetObject().Children().empty());

    auto* second = Spawn<Swordmen>(*foe, {6, 0}, {.hp = 100});
    Arrow* again = FireArrow(second, {0, 0.5f}, {7, 0.5f});
    ASSERT_EQ(again, arrow);  // the pool hands the same arrow out
    EXPECT_EQ(again->GetObject().Parent(), &view);
    EXPECT_EQ(again->SortingOrder, 0);
    EXPECT_FALSE(again->IsDying());
    EXPECT_FALSE(again->IsStatic());
    Strike(*again, *second);  // its one blow per shot is there again
    EXPECT_FLOAT_EQ(second->GetHasHealth()->Health(), 90.0f);
    EXPECT_FLOAT_EQ(target->GetHasHealth()->Health(), 90.0f);
}

TEST_F(ArrowReuseTest, TheBodyPartsOfAUnitThatTakesArrowsHaveRoomForThemFromTheStart) {
    auto* unit = Spawn<Swordmen>(*foe, {4, 0});
    ASSERT_TRUE(unit->GetComponent<CanAttachArrow>());
    for (Collider2D* part : unit->GetObject().GetComponentsInChildren<Collider2D>(true))
        EXPECT_GE(part->GetObject().Children().capacity(), 16u) << part->GetObject().Name();
}

}  // namespace
}  // namespace Tolvar::UnitTesting
