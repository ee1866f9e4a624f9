// Hostile input for the readers of authored data and remote level records: each case is
// well-formed enough to pass the first check and must still be refused with the file and the
// field named, never crash, hang or leave a half-read object.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/DataError.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Data/RemoteLevelConfig.h"

namespace Tolvar {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Edit = std::function<std::string(Json)>;

// Returns the raw text, not parsed JSON, because the size tests pad it and the others parse it
// themselves. A missing asset is reported with its path and replaced by an empty object.
std::string ShippedText(const std::string& path) {
    Engine::Resources resources(TOLVAR_TEST_ASSETS);
    auto text = resources.LoadText(path);
    EXPECT_TRUE(text.has_value()) << path;
    return text.value_or("{}");
}

// The member at the pointer set to a value.
Edit Set(const char* pointer, Json value) {
    // The document arrives by value, so the edit works on a copy and one base can serve many
    // cases. The pointer is kept as a bare char pointer and must outlive the edit, which holds for
    // the literals passed here.
    return [pointer, value](Json json) {
        json[Json::json_pointer(pointer)] = value;
        return json.dump();
    };
}

// The member at the pointer written as raw text, for what a JSON value cannot hold (1e400).
Edit Raw(const char* pointer, std::string raw) {
    return [pointer, raw](Json json) {
        // A marker string holds the place while the document is dumped, and the raw text then
        // replaces it. This also keeps invalid UTF-8 away from dump, which would throw on it. A
        // pointer to a member that does not exist yet, such as /_notes, creates it.
        json[Json::json_pointer(pointer)] = "@raw@";
        std::string text = json.dump();
        // The 7 covers the five characters of the marker and its two quotes, so the raw text lands
        // as a bare token: {"_basicGold":"@raw@"} becomes {"_basicGold":1e400}.
        text.replace(text.find("\"@raw@\""), 7, raw);
        return text;
    };
}

// Brackets are balanced, so Nested(3) is [[[]]] and depth is the only thing wrong with it. The
// depth must not be negative.
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

// Here the edit yields finished text rather than changing the JSON in place, since some cases
// cannot exist as a JSON value. Edits use slash pointers, while field uses the reader's own
// notation: /_rightUnits/1/_data/_skill is reported as _rightUnits[1]._data._skill.
struct Hostile {
    const char* what;
    Edit edit;
    const char* field;
};

// Runs each case through the given parse call and demands a DataError with the right file and
// field. Being accepted and failing with another exception both count as failures, but neither
// ends the loop.
template <class Parse>
void ExpectRefused(const std::string& shipped, const std::string& file, const std::vector<Hostile>& cases, Parse parse) {
    const Json base = Json::parse(shipped);
    for (const Hostile& c : cases) {
        const std::string text = c.edit(base);
        try {
            parse(text, file);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DataError& error) {
            EXPECT_EQ(error.File(), file) << c.what;
            EXPECT_EQ(error.Field(), c.field) << c.what << ": " << error.what();
        } catch (const std::exception& error) {
            // An exception of the JSON library that gets through untranslated lands here. It would
            // carry neither file nor field, so it is not accepted as a refusal.
            ADD_FAILURE() << c.what << ": not a data error: " << error.what();
        }
    }
}

TEST(HostileLevelFiles, AreRefusedNamingTheFileAndTheField) {
    // The numbers aim at different stages of reading. 1e400 exceeds a double and fails in the JSON
    // parser; 1e39 fits a double but not a float; 18446744073709551616 is one more than 64 bits
    // can hold, and 18446744073709551615 fits only unsigned. Values such as 51 or 2147483647 are
    // ordinary integers that only a range check can stop.
    const std::vector<Hostile> cases{
        {"gold beyond a double", Raw("/_basicGold", "1e400"), "_basicGold"},
        {"gold beyond a double, negative", Raw("/_basicGold", "-1e400"), "_basicGold"},
        {"gold above the ceiling", Set("/_basicGold", 1000001), "_basicGold"},
        {"endless random skill levels", Set("/_rightUnits/1/_data/_skill", 2147483647), "_rightUnits[1]._data._skill"},
        {"endless statue skill levels", Set("/_towerSkill", 2147483647), "_towerSkill"},
        {"more initial units than an army holds", Set("/_rightUnits/0/_data/_initialUnits", 2147483647),
         "_rightUnits[0]._data._initialUnits"},
        {"51 initial units of a kind", Set("/_leftUnits/0/_data/_initialUnits", 51), "_leftUnits[0]._data._initialUnits"},
        {"a cap above the population", Set("/_rightUnits/0/_data/_maxUnits", 51), "_rightUnits[0]._data._maxUnits"},
        {"a weight that overflows the sum", Set("/_rightUnits/1/_data/_spawnWeight", 2147483647),
         "_rightUnits[1]._data._spawnWeight"},
        {"boss health past the limit", Set("/_bossHealth", 2147483647), "_bossHealth"},
        {"initial miners past the population", Set("/_initMiner", 1000), "_initMiner"},
        {"a count beyond 64 bits", Raw("/_towerSkill", "18446744073709551616"), "_towerSkill"},
        {"an enumeration beyond 63 bits", Raw("/_statueType", "18446744073709551615"), "_statueType"},
        {"seconds beyond a float", Set("/_timeAttack", 1e39), "_timeAttack"},
        {"a point beyond a float", Set("/_sunRiseTo/x", -1e300), "_sunRiseTo.x"},
        {"nested 100000 deep", Raw("/_notes", Nested(100000)), "_notes"},
        {"bad UTF-8 in a text", Raw("/_bg1", "\"\xff\xfe\""), "_bg1"},
    };
    ExpectRefused(ShippedText("Levels/LevelConfig1"), "Levels/LevelConfig1", cases,
                  [](const std::string& text, const std::string& file) { (void)LevelConfig::Parse(text, file); });
}

TEST(HostileLevelFiles, ManyKeysAreReadWithoutQuadraticLookups) {
    // Builds {"k0":0,"k1":1,...} as text and splices it in with Raw. Going through ordered_json
    // here would itself be quadratic, because that type searches its keys one after another.
    std::string extra = "{";
    for (int i = 0; i < 100000; ++i) extra += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    extra += "}";
    const std::string text = Raw("/_notes", extra)(Json::parse(ShippedText("Levels/LevelConfig1")));
    // No time is measured, so a quadratic reader would show only as a very slow run. The 450 is
    // the gold authored in the shipped level and proves the rest is still read past the unknown
    // member.
    EXPECT_EQ(LevelConfig::Parse(text, "Levels/LevelConfig1")->BasicGold(), 450);
}

TEST(HostileStatSheets, AreRefusedNamingTheFileAndTheField) {
    // The overflowing entry /_moveSpeed/0 is reported as _moveSpeed without an index: where the
    // number cannot even be parsed, the error names the top-level member around it. A value that
    // parses but breaks a rule gets its full path.
    const std::vector<Hostile> cases{
        {"hit points beyond a double", Raw("/_StatueHP", "1e400"), "_StatueHP"},
        {"a bag that turns into a debt", Set("/_MinerBagSize", 2147483647), "_MinerBagSize"},
        {"a bag beyond 32 bits", Set("/_MinerBagSize", 10000000000LL), "_MinerBagSize"},
        {"a price above the ceiling", Set("/_GiantCost", 1000001), "_GiantCost"},
        {"a step that stalls the frame", Set("/_maxTimeStep", 1e-9), "_maxTimeStep"},
        {"a step longer than a second", Set("/_maxTimeStep", 5.0), "_maxTimeStep"},
        {"a list entry beyond a double", Raw("/_moveSpeed/0", "1e999"), "_moveSpeed"},
        {"nested 100000 deep", Raw("/_notes", Nested(100000)), "_notes"},
    };
    ExpectRefused(ShippedText(DefaultConfigManager::DefaultPath), DefaultConfigManager::DefaultPath, cases,
                  [](const std::string& text, const std::string& file) { (void)DefaultConfigManager::Parse(text, file); });
}

// Gives each test its own asset folder in the system's temporary directory, for files that must
// not be among the shipped assets.
class OversizedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so two tests of this fixture do not share a folder.
        root = fs::temp_directory_path() /
               ("tolvar-oversized-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left; a missing folder is no error. The
        // subfolders must exist before Write is called, because an output stream does not create
        // them.
        fs::remove_all(root);
        fs::create_directories(root / "Levels");
        fs::create_directories(root / "Data");
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const fs::path& file, const std::string& text) {
        // Binary mode keeps the byte count exact on platforms that would otherwise expand line
        // ends, and the tests depend on that count. Truncating lets a test write the same file
        // twice. The stream closes on return, so the text is on disk before it is loaded.
        std::ofstream out(root / file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    fs::path root;
};

TEST_F(OversizedAssets, AreRefusedUnreadWithALogLine) {
    // A valid level, padded past the limit with spaces.
    const std::string level = ShippedText("Levels/LevelConfig1");
    // The padding alone is 5242880 bytes, above the limit of 4194304. White space after the
    // closing brace is legal JSON, so nothing but the size can cause the refusal.
    Write("Levels/LevelConfig1.json", level + std::string(5u << 20, ' '));
    Write("Data/UnitStats.json", ShippedText(DefaultConfigManager::DefaultPath) + std::string(5u << 20, '\n'));
    Engine::Resources resources(root);
    Engine::LogCapture log;
    EXPECT_FALSE(LevelConfig::Load(resources, "Levels/LevelConfig1"));
    // Only the first digit of the size is matched, which leaves room for the shipped level to grow
    // or shrink without touching the test.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Levels/LevelConfig1: is 5"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "above the limit of 4194304; not read"));
    EXPECT_FALSE(DefaultConfigManager::Load(resources));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "unit stat sheet: Data/UnitStats: is 5"));

    // Just under the limit is read.
    Write("Levels/LevelConfig1.json", level + std::string((4u << 20) - level.size(), ' '));
    EXPECT_TRUE(LevelConfig::Load(resources, "Levels/LevelConfig1"));
}

TEST_F(OversizedAssets, ARefusedLevelIsLoggedAndAnswersNone) {
    // All other required members are absent too, yet the log must name _basicGold: the parse
    // failure is reported before any check for missing fields.
    Write("Levels/LevelConfig1.json", R"({"_basicGold": 1e400})");
    Engine::Resources resources(root);
    Engine::LogCapture log;
    EXPECT_FALSE(LevelConfig::Load(resources, "Levels/LevelConfig1"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "level definition: Levels/LevelConfig1: '_basicGold': not valid JSON"));
}

// RemoteLevelConfig takes the level as a shared pointer, so a test can keep its own handle and
// compare the two afterwards.
std::shared_ptr<LevelConfig> Level1() {
    return std::shared_ptr<LevelConfig>(LevelConfig::Parse(ShippedText("Levels/LevelConfig1"), "Levels/LevelConfig1"));
}

TEST(HostileRemoteLevelRecords, ChangeNothingAndNameTheMember) {
    // The first text of each pair must appear in the log; it is the member's path, except in the
    // last case, where it is part of the size message. Most records start with a valid gold of
    // 900, so a reader that applied members as it went would be caught with 900 instead of 450.
    // 5.1e1 is 51 in another spelling and must meet the same limit.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"units.swordsman.initial_units", R"({"initial_gold": 900, "units": {"swordsman": {"initial_units": 2147483647}}})"},
        {"left_units.miner.initial_units", R"({"initial_gold": 900, "left_units": {"miner": {"initial_units": 51}}})"},
        {"units.swordsman.skill", R"({"initial_gold": 900, "units": {"swordsman": {"skill": 2147483647}}})"},
        {"units.archer.spawn_weight", R"({"initial_gold": 900, "units": {"archer": {"spawn_weight": 2147483647}}})"},
        {"units.archer.max_units", R"({"initial_gold": 900, "units": {"archer": {"max_units": 5.1e1}}})"},
        {"tower_skill", R"({"initial_gold": 900, "tower_skill": 2147483647})"},
        {"initial_gold", R"({"initial_gold": 2147483647})"},
        {"initial_gold", R"({"initial_gold": 1e400})"},
        {"initial_miners", R"({"initial_gold": 900, "initial_miners": 4000000000})"},
        {"boss_damage", R"({"initial_gold": 900, "boss_damage": 1e12})"},
        {"deep", R"({"initial_gold": 900, "deep": )" + Nested(1000) + "}"},
        {"above the limit of 65536", R"({"initial_gold": 900, "pad": ")" + std::string(70000, 'x') + "\"}"},
    };
    auto asset = Level1();
    for (const auto& [member, text] : cases) {
        // A new capture per case keeps an earlier message from satisfying a later check. It has to
        // precede the constructor, which does the reading and the logging.
        Engine::LogCapture log;
        RemoteLevelConfig remote(asset, text, "level_config_1");
        EXPECT_FALSE(remote.HasOverrides()) << member;
        EXPECT_EQ(remote.BasicGold(), 450) << member;
        EXPECT_EQ(remote.Units(Faction::Foe), asset->Units(Faction::Foe)) << member;
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "level_config_1")) << member;
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, member)) << member;
    }
}

TEST(HostileRemoteLevelRecords, ValuesAtTheLimitsAreKept) {
    // The counterpart to the refusals: 50 units pass where 51 fail, and a gold of 1000000 passes
    // as well, so the limits are inclusive.
    RemoteLevelConfig remote(Level1(),
                             R"({"initial_gold": 1000000, "tower_skill": 100,
                                 "units": {"swordsman": {"initial_units": 50, "max_units": 50, "skill": 100,
                                                         "spawn_weight": 10000}}})",
                             "level_config_1");
    ASSERT_TRUE(remote.HasOverrides());
    EXPECT_EQ(remote.BasicGold(), 1000000);
    EXPECT_EQ(remote.TowerSkill(), 100);
    // The values are in the order skill, maximum, initial units, weight, which is not the order of
    // the record above.
    EXPECT_EQ(*remote.Units(Faction::Foe).Find(SoldierType::Swordmen), (ILevelConfig::UnitData{100, 50, 50, 10000}));
}

TEST(HostileRemoteLevelRecords, TheParserThrowsOnlyItsOwnErrors) {
    // The overflow appears both at the top level and inside a unit, so errors from nested reading
    // are covered as well. The last text is 1001 arrays deep.
    const std::vector<std::string> texts{R"({"initial_gold": 1e400})", "\"\xff\"",
                                         R"({"units": {"archer": {"skill": 1e400}}})", "[" + Nested(1000) + "]"};
    for (const std::string& text : texts) {
        // Data::Parse throws where the constructor would log. The library's exceptions derive from
        // std::exception but not from std::runtime_error, so the two handlers cannot overlap, and
        // the empty one is the passing path.
        try {
            (void)RemoteLevelConfig::Data::Parse(text);
            // The text is cut to 40 characters so that a failure does not print a thousand
            // brackets.
            ADD_FAILURE() << text.substr(0, 40) << ": accepted";
        } catch (const nlohmann::json::exception& error) {
            ADD_FAILURE() << "the JSON library's own error escaped: " << error.what();
        } catch (const std::runtime_error&) {
        }
    }
}

}  // namespace
}  // namespace Tolvar
