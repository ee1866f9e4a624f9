/*
 * Drives the unit stat sheet reader by editing copies of the shipped sheet in memory and handing
 * them back as text. Each test takes a fresh copy from the asset folder, changes a few members,
 * dumps it and calls Parse, so the real file stays untouched and the unchanged members stay valid.
 * Parse reports a bad sheet by throwing DataError with file and field, while Load turns the same
 * failure into a null result and a log line. The tests on logging open a LogCapture before the
 * call whose messages they check.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/DataError.h"

namespace Tolvar {
namespace {

using Json = nlohmann::ordered_json;

// The check here does not stop the test: if the asset is missing, the text falls back to an empty
// object. The caller then fails on a missing field as well, after the failed check has shown the
// real cause.
Json ShippedSheet() {
    Engine::Resources resources(TOLVAR_TEST_ASSETS);
    auto text = resources.LoadText(DefaultConfigManager::DefaultPath);
    EXPECT_TRUE(text.has_value());
    return Json::parse(text.value_or("{}"));
}

TEST(DefaultConfigManager, ReadsEveryValueOfTheSheet) {
    Json sheet = ShippedSheet();
    // All five speeds differ, so a wrong index shows up as a wrong value. "Fast" must pick the
    // third entry, 3.0, and "Far" the third distance, 8.0.
    sheet["_moveSpeed"] = {1.0, 2.0, 3.0, 4.0, 0.5};
    sheet["_distance"] = {0.5, 3.0, 8.0};
    sheet["_archerMoveSpeed"] = "Fast";
    sheet["_archerAttackDistance"] = "Far";
    sheet["_archerHP"] = 81;
    sheet["_archerCost"] = 170;
    auto config = DefaultConfigManager::Parse(sheet.dump(), "Data/UnitStats");
    EXPECT_FLOAT_EQ(config->ArcherMoveSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(config->ArcherAttackDistance(), 8.0f);
    EXPECT_FLOAT_EQ(config->ArcherHP(), 81.0f);
    EXPECT_EQ(config->ArcherCost(), 170);
    // These three are compared with the sheet itself rather than with fixed numbers, so retuning
    // the shipped values does not break the test.
    EXPECT_FLOAT_EQ(config->MaxTimeStep(), sheet["_maxTimeStep"].get<float>());
    EXPECT_FLOAT_EQ(config->GiantAreaDamage(), sheet["_GiantAreaDamage"].get<float>());
    EXPECT_EQ(config->MinerBagSize(), sheet["_MinerBagSize"].get<int>());
}

TEST(DefaultConfigManager, VerySlowReadsTheFifthEntry) {
    Json sheet = ShippedSheet();
    // Only the fifth entry is 0.25, so both the name "VerySlow" and the number 4 must resolve to
    // index 4.
    sheet["_moveSpeed"] = {1.0, 2.0, 3.0, 4.0, 0.25};
    sheet["_GiantMoveSpeed"] = "VerySlow";
    sheet["_GiantZombieMoveSpeed"] = 4;  // a class may also be written by value
    auto config = DefaultConfigManager::Parse(sheet.dump(), "sheet");
    EXPECT_FLOAT_EQ(config->GiantMoveSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(config->GiantZombieMoveSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(config->MoveSpeedFromEnum(DefaultConfigManager::MoveSpeed::VerySlow), 0.25f);
    EXPECT_FLOAT_EQ(config->DistanceFromEnum(DefaultConfigManager::DISTANCE::Medium),
                    sheet["_distance"][1].get<float>());
}

TEST(DefaultConfigManager, OwnReachesIgnoreTheDistanceList) {
    Json sheet = ShippedSheet();
    // None of the reaches set below occurs in this list, so a reader that treated them as distance
    // classes could not return them. The 11 also shows that a whole number is accepted where a
    // float is read.
    sheet["_distance"] = {0.1, 0.2, 0.3};
    sheet["_GiantAttackDistance"] = 1.7;
    sheet["_ArcherTowerAttackDistance"] = 11;
    sheet["_WalkerZombieAttackDistance"] = 0.95;
    auto config = DefaultConfigManager::Parse(sheet.dump(), "sheet");
    EXPECT_FLOAT_EQ(config->GiantAttackDistance(), 1.7f);
    EXPECT_FLOAT_EQ(config->ArcherTowerAttackDistance(), 11.0f);
    EXPECT_FLOAT_EQ(config->WalkerZombieAttackDistance(), 0.95f);
}

// One rejected sheet: the edit that spoils it and the exact field path the error must carry. The
// text in what only labels failures.
struct BadSheet {
    const char* what;
    std::function<void(Json&)> change;
    const char* field;
};

TEST(DefaultConfigManager, RejectsBadSheetsNamingFileAndField) {
    // The class cases sit on the edges: five speeds allow classes 0 to 4, so 5 and -1 are refused,
    // and three distances allow 0 to 2, so 3 is refused. A bad entry is named with its index, as
    // in _moveSpeed[2], but a list that is too short is named as a whole.
    const std::vector<BadSheet> cases{
        {"move class outside its list", [](Json& s) { s["_archerMoveSpeed"] = 5; }, "_archerMoveSpeed"},
        {"negative move class", [](Json& s) { s["_MinerMoveSpeed"] = -1; }, "_MinerMoveSpeed"},
        {"unknown move class name", [](Json& s) { s["_SpearMoveSpeed"] = "Hyper"; }, "_SpearMoveSpeed"},
        {"distance class outside its list", [](Json& s) { s["_WizardAttackDistance"] = 3; }, "_WizardAttackDistance"},
        {"distance class of the wrong type", [](Json& s) { s["_archerAttackDistance"] = true; },
         "_archerAttackDistance"},
        {"move list too short", [](Json& s) { s["_moveSpeed"] = {1, 2, 3, 4}; }, "_moveSpeed"},
        {"distance list too short", [](Json& s) { s["_distance"] = {1, 2}; }, "_distance"},
        {"zero speed in the list", [](Json& s) { s["_moveSpeed"][2] = 0; }, "_moveSpeed[2]"},
        {"missing field", [](Json& s) { s.erase("_GiantHP"); }, "_GiantHP"},
        {"missing list", [](Json& s) { s.erase("_distance"); }, "_distance"},
        {"negative cost", [](Json& s) { s["_SwordmenCost"] = -5; }, "_SwordmenCost"},
        {"negative damage", [](Json& s) { s["_archerAttackDame"] = -1; }, "_archerAttackDame"},
        {"negative training time", [](Json& s) { s["_GiantTrainTime"] = -0.5; }, "_GiantTrainTime"},
        {"zero hit points", [](Json& s) { s["_StatueHP"] = 0; }, "_StatueHP"},
        {"zero attack speed", [](Json& s) { s["_ArcherTowerAttackSpeed"] = 0; }, "_ArcherTowerAttackSpeed"},
        {"zero bag", [](Json& s) { s["_MinerBagSize"] = 0; }, "_MinerBagSize"},
        {"fractional cost", [](Json& s) { s["_WizardCost"] = 12.5; }, "_WizardCost"},
        {"text for a number", [](Json& s) { s["_levelWidth"] = "wide"; }, "_levelWidth"},
        {"zero time step", [](Json& s) { s["_maxTimeStep"] = 0; }, "_maxTimeStep"},
        {"min step above max", [](Json& s) { s["_minTimeStep"] = 1.0; }, "_minTimeStep"},
        {"band upside down", [](Json& s) { s["_limitMinY"] = 3.0; }, "_limitMinY"},
    };
    for (const auto& c : cases) {
        // Reloading per case keeps one fault per sheet; edits that piled up would let an earlier
        // fault hide the one under test.
        Json sheet = ShippedSheet();
        c.change(sheet);
        try {
            DefaultConfigManager::Parse(sheet.dump(), "Data/UnitStats");
            // Reached only when Parse did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DataError& error) {
            EXPECT_EQ(error.File(), "Data/UnitStats") << c.what;
            EXPECT_EQ(error.Field(), c.field) << c.what << ": " << error.what();
            // The message has to join file and quoted field, for example Data/UnitStats:
            // '_GiantHP', because that is what ends up in the log.
            EXPECT_NE(std::string(error.what()).find(std::string("Data/UnitStats: '") + c.field + "'"),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(DefaultConfigManager, RejectsTextThatIsNoObject) {
    // The last two texts are valid JSON but not objects, so a successful parse alone must not be
    // enough to accept a sheet.
    for (const char* text : {"", "not json", "[1, 2]", "42"}) {
        try {
            DefaultConfigManager::Parse(text, "Data/UnitStats");
            ADD_FAILURE() << text;
        } catch (const DataError& error) {
            EXPECT_EQ(error.File(), "Data/UnitStats");
            EXPECT_EQ(error.Field(), "");
        }
    }
}

TEST(DefaultConfigManager, LoadLogsAndAnswersNoneForMissingOrBadSheets) {
    Engine::Resources resources(TOLVAR_TEST_ASSETS);
    Engine::LogCapture log;
    // Unlike Parse, Load lets no DataError out for these sheets; callers have to test for null,
    // and the log line is the only place the reason appears.
    EXPECT_EQ(DefaultConfigManager::Load(resources, "Data/NoSuchSheet"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Data/NoSuchSheet"));
    // A level file is no stat sheet: the first missing field is named.
    log.Clear();
    EXPECT_EQ(DefaultConfigManager::Load(resources, "Levels/LevelConfig1"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Levels/LevelConfig1: '_moveSpeed': missing"));
}

TEST(DefaultConfigManager, UnknownFieldsAreOnlyWarnedAbout) {
    Json sheet = ShippedSheet();
    // This differs from the real _archerHP only in the case of the last letter. Names are matched
    // exactly, so it counts as unknown, while the correctly spelled member is still present and
    // lets the sheet load.
    sheet["_archerHp"] = 3;
    Engine::LogCapture log;
    auto config = DefaultConfigManager::Parse(sheet.dump(), "sheet");
    EXPECT_NE(config, nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "'_archerHp'"));
}

}  // namespace
}  // namespace Tolvar
