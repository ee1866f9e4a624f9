// The reinforcement bands as authored data: the shipped file says what the built-in bands say,
// and a bad file is refused with the file and the field named, the built-in bands standing in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Game/Battle/Control/ReinforcementBands.h"
#include "Game/Data/DataError.h"
#include "ControlTestKit.h"

namespace Tolvar {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using K = SoldierType;
using Wave = ReinforcementBands::Wave;

// A missing file is recorded as a failure, but the function still returns a JSON object so that
// its caller can go on. It uses EXPECT because gtest's ASSERT macros work only in functions that
// return void.
std::string ShippedText() {
    Engine::Resources resources(TOLVAR_TEST_ASSETS);
    auto text = resources.LoadText(ReinforcementBands::DefaultPath);
    EXPECT_TRUE(text.has_value());
    return text.value_or("{}");
}

TEST(ReinforcementBandsTest, TheShippedFileSaysWhatTheBuiltInBandsSay) {
    // Must be in place before Load runs. Load falls back to the built-in bands when it refuses a
    // file, and the comparisons below would then pass for a broken one; only the absence of errors
    // shows that the file itself was read.
    Engine::LogCapture log;
    const ReinforcementBands shipped = ReinforcementBands::Load(Engine::Resources(TOLVAR_TEST_ASSETS));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(shipped.AllyBands(), ReinforcementBands::BuiltIn().AllyBands());
    EXPECT_EQ(shipped.FoeBands(), ReinforcementBands::BuiltIn().FoeBands());
    // Runs past both ends of the bands, below level 1 and above 120, so the empty waves outside
    // them are compared too.
    for (int level = -1; level <= 130; ++level) {
        EXPECT_EQ(shipped.Ally(level), ReinforcementBands::BuiltIn().Ally(level)) << level;
        EXPECT_EQ(shipped.Foe(level), ReinforcementBands::BuiltIn().Foe(level)) << level;
    }
}

TEST(ReinforcementBandsTest, WavesListKindsInValueOrderAndTheFoeFollowsTheAllyFromLevelFourteen) {
    const ReinforcementBands& bands = ReinforcementBands::BuiltIn();
    struct Case {
        int level;
        Wave ally;
        Wave foe;
    };
    // The levels sit at the edges of the rules: 1 has no wave, 2 is the ally's first and 3 the
    // foe's first, 13 is the last on which the foe has its own numbers and 14 the first on which
    // it copies the ally, 120 closes the last band and 121 is past it.
    const std::vector<Case> cases = {
        {1, {}, {}},
        {2, {{K::Swordmen, 4}, {K::Archer, 1}}, {}},
        {3, {{K::Swordmen, 4}, {K::Archer, 1}}, {{K::Swordmen, 4}}},
        {13, {{K::Swordmen, 7}, {K::Archer, 4}, {K::Hoplite, 4}}, {{K::Swordmen, 7}, {K::Archer, 3}, {K::Hoplite, 2}}},
        {14,
         {{K::Swordmen, 8}, {K::Archer, 4}, {K::Hoplite, 3}, {K::Bombardier, 1}},
         {{K::Swordmen, 8}, {K::Archer, 4}, {K::Hoplite, 3}, {K::Bombardier, 1}}},
        {120,
         {{K::Swordmen, 15}, {K::Archer, 15}, {K::Hoplite, 8}, {K::Bombardier, 4}, {K::Wizard, 4}, {K::Giant, 4}},
         {{K::Swordmen, 15}, {K::Archer, 15}, {K::Hoplite, 8}, {K::Bombardier, 4}, {K::Wizard, 4}, {K::Giant, 4}}},
        {121, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bands.Ally(c.level), c.ally) << c.level;
        EXPECT_EQ(bands.Foe(c.level), c.foe) << c.level;
    }
}

TEST(ReinforcementBandsTest, AFileMayChangeTheWavesAndKeepsZeroCountsOut) {
    // The file names Giant before Miner, yet the wave lists Miner first: kinds are sorted by their
    // value, not by their place in the file. Archer with 0 is dropped. On level 2 the foe's asAlly
    // band takes the ally's wave for that level, out of the band 1 to 3.
    const ReinforcementBands bands = ReinforcementBands::Parse(
        R"({"ally": [{"from": 1, "to": 3, "units": {"Giant": 2, "Miner": 1, "Archer": 0}}],
            "foe": [{"from": 2, "to": 2, "asAlly": true}, {"from": 3, "to": 9, "units": {"Wizard": 5}}]})",
        "bands");
    EXPECT_EQ(bands.Ally(1), (Wave{{K::Miner, 1}, {K::Giant, 2}}));
    // No foe band covers level 1, which gives an empty wave and not the ally's.
    EXPECT_EQ(bands.Foe(1), Wave{});
    EXPECT_EQ(bands.Foe(2), (Wave{{K::Miner, 1}, {K::Giant, 2}}));
    // Level 9 is the band's "to": the upper end belongs to the band.
    EXPECT_EQ(bands.Foe(9), (Wave{{K::Wizard, 5}}));
}

TEST(ReinforcementBandsTest, BadFilesAreRefusedWithTheFieldNamed) {
    struct Case {
        // Names the case in the failure output; the check itself doesn't use it.
        const char* what;
        std::string text;
        std::string field;  // in the message
    };
    // From the third row on, the message must give the path to the field: list, index, then
    // member. The first two texts have no field to name, so just the file name is looked for. In
    // the overlap row both bands hold level 4, since ends are inclusive, and the later band's
    // start gets the blame.
    const std::vector<Case> cases = {
        {"not JSON", "{", "bands: "},
        {"not an object", "[]", "bands: "},
        {"no ally list", R"({"foe": []})", "'ally'"},
        {"the ally bands not a list", R"({"ally": {}, "foe": []})", "'ally'"},
        {"a band not an object", R"({"ally": [3], "foe": []})", "'ally[0]'"},
        {"a band without from", R"({"ally": [{"to": 2, "units": {}}], "foe": []})", "'ally[0].from'"},
        {"a level below 1", R"({"ally": [{"from": 0, "to": 2, "units": {}}], "foe": []})", "'ally[0].from'"},
        {"a level beyond the bound", R"({"ally": [{"from": 1, "to": 1e12, "units": {}}], "foe": []})",
         "'ally[0].to'"},
        {"to before from", R"({"ally": [{"from": 5, "to": 4, "units": {}}], "foe": []})", "'ally[0].to'"},
        {"a fractional level", R"({"ally": [{"from": 1.5, "to": 4, "units": {}}], "foe": []})", "'ally[0].from'"},
        {"no units", R"({"ally": [{"from": 1, "to": 4}], "foe": []})", "'ally[0].units'"},
        {"units not an object", R"({"ally": [{"from": 1, "to": 4, "units": [1]}], "foe": []})", "'ally[0].units'"},
        {"an unknown kind", R"({"ally": [{"from": 1, "to": 4, "units": {"Dragon": 1}}], "foe": []})",
         "'ally[0].units.Dragon'"},
        {"a kind that is not trained", R"({"ally": [{"from": 1, "to": 4, "units": {"Boss": 1}}], "foe": []})",
         "'ally[0].units.Boss'"},
        {"a negative count", R"({"ally": [{"from": 1, "to": 4, "units": {"Archer": -1}}], "foe": []})",
         "'ally[0].units.Archer'"},
        {"a count beyond the bound", R"({"ally": [{"from": 1, "to": 4, "units": {"Archer": 101}}], "foe": []})",
         "'ally[0].units.Archer'"},
        {"a count as text", R"({"ally": [{"from": 1, "to": 4, "units": {"Archer": "3"}}], "foe": []})",
         "'ally[0].units.Archer'"},
        {"overlapping bands",
         R"({"ally": [{"from": 1, "to": 4, "units": {}}, {"from": 4, "to": 6, "units": {}}], "foe": []})",
         "'ally[1].from'"},
        {"the ally following itself", R"({"ally": [{"from": 1, "to": 4, "asAlly": true}], "foe": []})",
         "'ally[0].asAlly'"},
        {"asAlly not a boolean", R"({"ally": [], "foe": [{"from": 1, "to": 4, "asAlly": 1}]})", "'foe[0].asAlly'"},
        {"asAlly with units", R"({"ally": [], "foe": [{"from": 1, "to": 4, "asAlly": true, "units": {"Archer": 1}}]})",
         "'foe[0].units'"},
        {"no foe list", R"({"ally": []})", "'foe'"},
    };
    for (const Case& c : cases) {
        // Caught by hand instead of with EXPECT_THROW, since both the message and the file name
        // have to be looked at.
        try {
            (void)ReinforcementBands::Parse(c.text, "bands");
            // Reached only when Parse returns; without it an accepted bad file would pass
            // unnoticed.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.field), std::string::npos) << c.what << ": " << error.what();
            EXPECT_EQ(error.File(), "bands") << c.what;
        }
    }
}

// Gives each test an assets folder of its own under the system's temporary directory, named after
// the test so that two of them don't share files. Write puts the bands file where Load looks for
// it; a test that skips Write has the folder but no file.
class ReinforcementBandsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("tolvar-bands-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files left by a run that broke off before TearDown would otherwise count as this test's
        // own, which matters most for the missing-file case.
        fs::remove_all(root);
        fs::create_directories(root / "Configs");
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& text) {
        // Binary mode writes the text byte for byte. The stream closes when Write returns, so the
        // content is in the file before a test calls Load.
        std::ofstream out(root / "Configs/reinforcement_bands.json", std::ios::binary | std::ios::trunc);
        out << text;
    }
    fs::path root;
};

TEST_F(ReinforcementBandsFiles, ARefusedFileIsLoggedAndTheBuiltInBandsStandIn) {
    // Only the ally's count is bad, and the foe list is valid and empty. The foe bands must still
    // come out as the built-in ones: a refused file is dropped whole, not used in part.
    Write(R"({"ally": [{"from": 1, "to": 4, "units": {"Archer": 1000}}], "foe": []})");
    Engine::LogCapture log;
    const ReinforcementBands bands = ReinforcementBands::Load(Engine::Resources(root));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "reinforcement bands: Configs/reinforcement_bands: 'ally[0].units.Archer'"));
    EXPECT_EQ(bands.AllyBands(), ReinforcementBands::BuiltIn().AllyBands());
    EXPECT_EQ(bands.FoeBands(), ReinforcementBands::BuiltIn().FoeBands());
}

TEST_F(ReinforcementBandsFiles, AMissingFileIsLoggedAndTheBuiltInBandsStandIn) {
    Engine::LogCapture log;
    const ReinforcementBands bands = ReinforcementBands::Load(Engine::Resources(root));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "reinforcement bands: resource 'Configs/reinforcement_bands' is missing"));
    EXPECT_EQ(bands.Ally(9), ReinforcementBands::BuiltIn().Ally(9));
}

TEST_F(ReinforcementBandsFiles, AFileAboveTheSizeLimitIsRefusedUnread) {
    // Adds 5 * 1,048,576 = 5,242,880 spaces. Blanks after the value leave the JSON valid, so its
    // size is the one reason left to refuse it.
    Write(ShippedText() + std::string(5u << 20, ' '));
    Engine::LogCapture log;
    const ReinforcementBands bands = ReinforcementBands::Load(Engine::Resources(root));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "reinforcement bands: Configs/reinforcement_bands: is 5"));
    EXPECT_EQ(bands.FoeBands(), ReinforcementBands::BuiltIn().FoeBands());
}

TEST_F(ReinforcementBandsFiles, ASideCallsTheWavesOfTheFileItsBattleReads) {
    Write(R"({"ally": [{"from": 9, "to": 9, "units": {"Archer": 2, "Giant": 1}}],
              "foe": [{"from": 9, "to": 9, "asAlly": true}]})");
    // The sides below are given neither bands nor a path; the host's assetsRoot is what leads them
    // to this test's file.
    Engine::Host host(Engine::HostOptions{.clock = std::make_shared<Engine::ManualClock>(),
                                          .storage = std::make_shared<Engine::MemoryStore>(),
                                          .assetsRoot = root});
    Testing::BareBattle battle;
    auto data = std::make_shared<Ovra::DefaultDataManager>(std::make_shared<Engine::MemoryStore>());
    auto levels = std::make_shared<DefaultLevelManager>(data);
    levels->Initialize();
    // Level 9 is the one level for which the file has bands.
    levels->SetCurrentCampaignLevel(9);
    // The foe's band says asAlly, so both sides queue 2 Archers and 1 Giant, 3 spawns in all. A
    // Giant is one spawn here, whatever places it takes.
    for (Faction faction : {Faction::Ally, Faction::Foe}) {
        DefaultFactionManager side(battle.manager, faction, false, {.dataManager = data, .levelManager = levels});
        EXPECT_TRUE(side.HasReinforcementWave());
        ASSERT_TRUE(side.CallReinforcements());
        // The built-in bands give 9 (Ally) and 7 (Foe) at level 9.
        EXPECT_EQ(side.PendingSpawns(), 3);
    }
}

}  // namespace
}  // namespace Tolvar
