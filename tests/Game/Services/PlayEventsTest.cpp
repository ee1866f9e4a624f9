/*
 * Checks what the play events hand to analytics: a test fills an event's fields, asks for its
 * parameters and compares each value as text. Skills, boosters and units are flattened into
 * numbers separated by spaces, where the position tells the kind and a zero stands for one that
 * was not given.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Data/SkillManager.h"
#include "Game/Services/PlayEvents.h"
#include "ServiceTestSupport.h"

using namespace Tolvar;

namespace {
// Answers "<missing>" for an absent parameter, so that it can be told from one that is present but
// empty.
std::string Text(const Ovra::AnalyticsParameters& parameters, const char* name) {
    const auto* value = parameters.Find(name);
    return value ? Ovra::AnalyticsValueText(*value) : "<missing>";
}
}  // namespace

TEST(PlayEvents, AClickCarriesItsButton) {
    ClickEvent click;
    EXPECT_EQ(click.EventName(), "track_click");
    click.Button = "buy_no_ads";
    auto parameters = click.Parameters();
    EXPECT_EQ(parameters.size(), 1u);
    EXPECT_EQ(Text(parameters, "button"), "buy_no_ads");
    // Parameters are built from the fields at each call, so a changed button shows up in the next
    // set.
    click.Button = "back";
    EXPECT_EQ(Text(click.Parameters(), "button"), "back");
}

TEST(PlayEvents, AStartCarriesModeLevelResultAndSkills) {
    TolvarTest::ServiceHost env;
    SkillManager skills(env.data, Faction::Ally);
    // Two skills are raised and the rest stay at 0: the 2 lands third in the text, among the
    // Miner's numbers, and the 5 third from the end, among the Statue's.
    skills.SetLevelSkill(SoldierType::Miner, SkillType::MineSpeed, 2);
    skills.SetLevelSkill(SoldierType::Statue, SkillType::Health, 5);
    PlayStartEvent start;
    start.Mode = "boss";
    start.Level = 3;
    start.SetUpgradedSkills(skills.AllSkills());
    auto parameters = start.Parameters();
    EXPECT_EQ(start.EventName(), "track_play");
    EXPECT_EQ(Text(parameters, "mode"), "boss");
    EXPECT_EQ(Text(parameters, "level"), "3");
    EXPECT_EQ(Text(parameters, "result"), "start");
    // Miner, Swordmen, Archer, Hoplite, Bombardier, Wizard, Giant, then Statue.
    EXPECT_EQ(Text(parameters, "upgraded_skills"), "0 0 2 0 0 0 0 0 0 0 0 0 0 0 5 0 0");
    EXPECT_FALSE(parameters.Contains("duration"));
    EXPECT_FALSE(parameters.Contains("used_boosters"));
    EXPECT_FALSE(parameters.Contains("bought_units"));
    EXPECT_EQ(parameters.size(), 4u);
}

TEST(PlayEvents, AnEndCarriesDurationBoostersAndUnits) {
    PlayCompleteEvent complete;
    complete.Mode = "campaign";
    complete.Level = 7;
    // The cast cuts the fraction off: 567.8 becomes 567, not 568.
    complete.Duration = static_cast<int>(0.5678f * 1000.0f);
    // MineHarder fills the second place; InGameGold has no place in the text, so its 9 appears
    // nowhere.
    complete.SetUsedBoosters({{BoosterType::MineHarder, 1}, {BoosterType::InGameGold, 9}});
    complete.SetBoughtUnits({{SoldierType::Miner, 2}, {SoldierType::Giant, 1}});
    auto parameters = complete.Parameters();
    EXPECT_EQ(Text(parameters, "result"), "complete");
    EXPECT_EQ(Text(parameters, "duration"), "567");
    EXPECT_EQ(Text(parameters, "used_boosters"), "0 1 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(Text(parameters, "bought_units"), "2 0 0 0 0 0 1");

    PlayFailEvent fail;
    // Empty lists still give a full row of zeros, whereas skills that were never set stay an empty
    // text.
    fail.SetUsedBoosters({});
    fail.SetBoughtUnits({});
    auto failed = fail.Parameters();
    EXPECT_EQ(Text(failed, "result"), "fail");
    EXPECT_EQ(Text(failed, "used_boosters"), "0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(Text(failed, "bought_units"), "0 0 0 0 0 0 0");
    EXPECT_EQ(Text(failed, "mode"), "");  // unset texts are none
    EXPECT_EQ(Text(failed, "upgraded_skills"), "");
}

TEST(PlayEvents, EveryArmyKindMustHaveSkills) {
    // Only Miner has an entry, and an empty one. Unlike boosters and units, gaps in the skills
    // throw instead of counting as zeros.
    SkillTree partial;
    partial.Set(SoldierType::Miner, {});
    PlayStartEvent start;
    EXPECT_THROW(start.SetUpgradedSkills(partial), std::out_of_range);
}
