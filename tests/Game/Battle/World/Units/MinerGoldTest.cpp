// A miner's delivery near the ends of int: the side's money saturates, never wraps into a debt.

#include <cctype>
#include <limits>
#include <ostream>
#include <string>

#include "Game/Battle/World/Units/GoldMine.h"
#include "Game/Battle/World/Units/Miner.h"
#include "tests/Game/Battle/World/Units/UnitTestKit.h"

namespace Tolvar::UnitTesting {
namespace {

// The ceiling the side's money must stop at, 2147483647 for a 32-bit int.
constexpr int Max = std::numeric_limits<int>::max();

struct Delivery {
    const char* what;
    int money;
    float bag;
    int expected;
};

// Test names say what is delivered, not the bytes of the case.
void PrintTo(const Delivery& c, std::ostream* out) { *out << c.what; }

class MinerGoldTest : public BattleFixture, public ::testing::WithParamInterface<Delivery> {};

// A single trip is enough for the sum: the miner starts 8 units from the mine, and its speed of
// 100 and mining time of 1 fit the walk, the digging and the way back into the 2.2 seconds run.
TEST_P(MinerGoldTest, ADeliverySaturatesTheSidesMoney) {
    const Delivery& c = GetParam();
    auto* mine = manager->EntityCreator()->Create<GoldMine>();
    mine->GetObject().SetParent(&view, false);
    mine->SetLocalPosition({-12, 0});
    manager->AddEntity(*mine);
    mine->SetFaction(ally->Faction());
    auto* miner = Spawn<Miner>(*ally, {-20.0f, 0.0f}, {.moveSpeed = 100.0f});
    miner->SetTimeMining(Stat(1.0f));
    miner->SetBagSize(Stat(c.bag));
    ally->SetMoney(c.money);
    Run(0.2f);
    Run(1.0f);
    Run(1.0f);
    EXPECT_EQ(ally->Money(), c.expected) << c.what;
}

// The first case starts 10 below the limit, so a plain sum with 30 would pass it by 20. The second
// bag rounds as a float to 2147483648, already one too many for an int, and 1e30 is far outside
// its range. The last case, 100 + 10 = 110, shows that a sum with room is left alone and that one
// bag was delivered, not two.
INSTANTIATE_TEST_SUITE_P(Deliveries, MinerGoldTest,
                         ::testing::Values(Delivery{"30 onto 2147483637", 2147483637, 30.0f, Max},
                                           Delivery{"a bag of 2147483647 onto nothing", 0, 2147483647.0f, Max},
                                           Delivery{"a bag of 1e30 onto a little", 5, 1e30f, Max},
                                           Delivery{"an ordinary bag", 100, 10.0f, 110}),
                         [](const ::testing::TestParamInfo<Delivery>& info) {
                             // GoogleTest takes letters, digits and underscores in these names, so
                             // spaces are dropped: "an ordinary bag" becomes "anordinarybag". Two
                             // cases must not shrink to the same name.
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
}  // namespace Tolvar::UnitTesting
