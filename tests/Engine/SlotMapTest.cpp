/*
 * Checks a map that keeps values in numbered slots and hands out handles made of a slot index and
 * a generation. Erasing frees a slot for a later insert, latest freed first, and its next life has
 * another generation, so old handles find nothing. Slot order is checked by small scripts whose
 * result Walk writes out; the tests after them cover the null handle, generation wrap, Recycle and
 * changes made during a walk.
 */
#include "Engine/SlotMap.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Engine {
namespace {

// Declared but not defined, since only its name is needed: it makes NameId a different type from
// handles with another tag.
struct NameTag;
using Names = SlotMap<std::string, NameTag>;
using NameId = Handle<NameTag>;

// "value@slot" for each live slot, in the order of a walk.
std::string Walk(const Names& names) {
    std::string out;
    for (auto [id, value] : names) out += (out.empty() ? "" : " ") + value + "@" + std::to_string(id.index);
    return out;
}

struct ScriptCase {
    const char* what;
    // "+x" inserts x, "-x" erases the handle x was given.
    const char* script;
    const char* walk;
};

class SlotMapScript : public testing::TestWithParam<ScriptCase> {};

// In the second case -a frees slot 0 and then -c frees slot 2, so d takes 2, e takes 0, and f,
// with nothing left free, opens slot 3. The walk goes by slot number, not by age: e@0 b@1 d@2 f@3.
TEST_P(SlotMapScript, SlotsAreTakenAndWalkedAsTheScriptSays) {
    Names names;
    std::map<std::string, NameId> given;
    std::vector<NameId> erased;
    std::istringstream ops(GetParam().script);
    for (std::string op; ops >> op;) {
        const std::string name = op.substr(1);
        if (op[0] == '+') {
            given[name] = names.Insert(name);
        } else {
            // Asked before the erase, because Erase must answer true for a live handle and false
            // for one already erased, as in -a -a.
            const bool wasLive = names.Contains(given[name]);
            EXPECT_EQ(names.Erase(given[name]), wasLive) << op;
            erased.push_back(given[name]);
        }
    }
    EXPECT_EQ(Walk(names), GetParam().walk);
    size_t live = 0;
    for (const auto& [name, id] : given) {
        if (!names.Contains(id)) continue;
        ++live;
        EXPECT_EQ(*names.Get(id), name);
    }
    EXPECT_EQ(names.Size(), live);
    // Checked after the whole script, when their slots may have been taken again.
    for (NameId id : erased) EXPECT_EQ(names.Get(id), nullptr) << "erased handles stay stale";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotMapScript,
    testing::Values(ScriptCase{"new slots come at the end", "+a +b +c", "a@0 b@1 c@2"},
                    ScriptCase{"the slot freed last is taken first", "+a +b +c -a -c +d +e +f", "e@0 b@1 d@2 f@3"},
                    ScriptCase{"freeing all then refilling fills from the last freed", "+a +b +c -a -b -c +d +e +f",
                               "f@0 e@1 d@2"},
                    ScriptCase{"a walk skips freed slots", "+a +b +c +d -b -d", "a@0 c@2"},
                    ScriptCase{"a second erase of the same handle does nothing", "+a -a -a +b +c", "b@0 c@1"},
                    ScriptCase{"everything erased leaves nothing to walk", "+a +b -b -a", ""}),
    [](const testing::TestParamInfo<ScriptCase>& info) {
        std::string name;
        // Test names cannot hold spaces, so these become underscores. The cast is needed because
        // isalnum is undefined for a negative char.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(SlotMapTest, AHandleGoesStaleWhenErasedAndStaysStaleWhenItsSlotIsReused) {
    Names names;
    const NameId first = names.Insert("first");
    ASSERT_TRUE(names.Erase(first));
    EXPECT_EQ(names.Get(first), nullptr);
    const NameId second = names.Insert("second");
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second, first);
    EXPECT_EQ(names.Get(first), nullptr);
    EXPECT_FALSE(names.Erase(first)) << "a stale handle must not end the slot's new life";
    ASSERT_NE(names.Get(second), nullptr);
    EXPECT_EQ(*names.Get(second), "second");
}

TEST(SlotMapTest, TheNullHandleFindsNothingEvenWhenSlotZeroIsLive) {
    Names names;
    EXPECT_TRUE(NameId{}.IsNull());
    EXPECT_EQ(names.Get(NameId{}), nullptr);
    const NameId zero = names.Insert("zero");
    EXPECT_EQ(zero.index, 0u);
    // Index 0 is a real slot, so a null handle cannot be told by its index alone.
    EXPECT_FALSE(zero.IsNull());
    EXPECT_EQ(names.Get(NameId{}), nullptr);
    EXPECT_FALSE(names.Erase(NameId{}));
    EXPECT_EQ(names.Size(), 1u);
    EXPECT_EQ(names.Get(NameId{7, 1}), nullptr) << "a slot that was never taken";
}

TEST(SlotMapTest, GenerationsCountOnAndSkipZeroWhenTheyWrap) {
    constexpr std::uint32_t Max = std::numeric_limits<std::uint32_t>::max();
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{1, 2}, {41, 42}, {Max - 1, Max}, {Max, 1}};
    for (auto [from, to] : cases) EXPECT_EQ(Names::NextGeneration(from), to) << from;
}

TEST(SlotMapTest, RecycleLeavesTheLastLifesValueAndInsertReplacesIt) {
    struct Tag;
    SlotMap<std::vector<int>, Tag> lists;
    const auto first = lists.Insert({1, 2, 3});
    lists.Erase(first);
    EXPECT_EQ(lists[first.index], (std::vector<int>{1, 2, 3})) << "a freed slot keeps its value";
    // Recycle takes the freed slot as Insert would, but leaves the old list in it. The second
    // Recycle below finds no free slot and opens a new one.
    const auto again = lists.Recycle();
    EXPECT_EQ(again.index, first.index);
    EXPECT_EQ(*lists.Get(again), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(*lists.Get(lists.Recycle()), std::vector<int>{}) << "a new slot starts empty";
    lists.Erase(again);
    EXPECT_EQ(*lists.Get(lists.Insert({4})), std::vector<int>{4});
}

TEST(SlotMapTest, AWalkSurvivesErasesAndMeetsSlotsTakenAheadOfIt) {
    Names names;
    const NameId a = names.Insert("a");
    const NameId b = names.Insert("b");
    names.Insert("c");
    std::string seen;
    // d is met because slot 1 is still ahead, and e because the end is not fixed when the walk
    // starts: slots 0 to 3 give a, d, c, e, and b is never seen.
    for (auto entry : names) {
        seen += entry.value;
        if (entry.value == "a") {
            names.Erase(b);
            names.Insert("d");  // takes b's slot, ahead of the walk
            names.Insert("e");  // a new slot at the end
        }
    }
    EXPECT_EQ(seen, "adce");
    EXPECT_EQ(names.HandleAt(a.index), a);
}

TEST(SlotMapTest, SlotsCanBeReadByNumberLiveOrFree) {
    Names names;
    const NameId a = names.Insert("a");
    names.Insert("b");
    names.Erase(a);
    // SlotCount includes the freed slot, unlike Size, which counts live ones.
    ASSERT_EQ(names.SlotCount(), 2u);
    EXPECT_FALSE(names.IsLive(0));
    EXPECT_TRUE(names.IsLive(1));
    EXPECT_EQ(names[1], "b");
    EXPECT_EQ(names.HandleAt(0).generation, a.generation + 1) << "the handle its next life gets";
}

}  // namespace
}  // namespace Engine
