/*
 * Tests how an authored level is read from JSON and how a remote record is laid over it. Most of
 * the first half starts from one valid level built in memory, changes a member or two and parses
 * the dumped text, expecting either the values or a DataError naming file and field. The second
 * half wraps that level in a RemoteLevelConfig, which answers from the record where it gives a
 * value and from the level elsewhere. A record is taken whole or not at all, and the level
 * underneath is never changed.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Game/Data/DataError.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Data/RemoteLevelConfig.h"
#include "Runtime/Services/RemoteConfigManager.h"

namespace Tolvar {
namespace {

using Json = nlohmann::ordered_json;
using GameMode = ILevelConfig::GameMode;

// The arguments follow the member order of ILevelConfig::UnitData, so Row("Swordmen", 2, 5, 1, 6)
// is read back as UnitData{2, 5, 1, 6}.
Json Row(const char* type, int skill, int maxUnits, int initial, int weight) {
    return {{"_type", type},
            {"_data", {{"_skill", skill}, {"_maxUnits", maxUnits}, {"_initialUnits", initial}, {"_spawnWeight", weight}}}};
}

// A complete, valid level on which the other tests build. It leaves out the initial miners on
// purpose, to exercise their default. Positions matter to the error cases: on the right side Miner
// is 0, Swordmen 1 and Archer 2. The lists use Json::array because a bare brace list can be taken
// for an object or for its single element.
Json BaseLevel() {
    return {
        {"_basicGold", 500},
        {"_towerSkill", 1},
        {"mode", "Dual"},
        {"_delayAttack", 12.5},
        {"_delaySpawn", 0},
        {"_timeAttack", 60},
        {"_zombieMode", false},
        {"_bossType", "Ice"},
        {"_bossHealth", 0},
        {"_bossDamage", 0},
        {"_hasBoss", false},
        {"_bg1", "Backgrounds/Grass/Sky"},
        {"_bg2", "Backgrounds/Grass/FarHills"},
        {"_bg3", "Backgrounds/Grass/NearHills"},
        {"_bg4", "Backgrounds/Grass/Ground"},
        {"_hasSnow", false},
        {"_hasDesert", false},
        {"_hasSun", true},
        {"_sunSprite", "Backgrounds/Sun"},
        {"_sunRiseFrom", {{"x", 9}, {"y", 1}}},
        {"_sunRiseTo", {{"x", 4}, {"y", 6.5}}},
        {"_statueType", "Giant"},
        {"_statueSkin", "Red"},
        {"_hasUnlockChacter", true},
        {"_unlockCharacter", "Archer"},
        {"_hasTutorial", false},
        {"_leftUnits", Json::array({Row("Miner", 0, 0, 2, 0)})},
        {"_rightUnits", Json::array({Row("Miner", 0, 3, 2, 1), Row("Swordmen", 2, 5, 1, 6), Row("Archer", 1, 3, 0, 4)})},
        {"_unlockedCharacters", Json::array({"Miner", "Swordmen", "Archer"})},
    };
}

// Goes through text rather than handing over the JSON value, so the reader's own parsing is part
// of each test. The default file name is the one the rejection test expects in its errors.
std::shared_ptr<LevelConfig> Parse(const Json& json, const std::string& file = "Levels/LevelConfig7") {
    return std::shared_ptr<LevelConfig>(LevelConfig::Parse(json.dump(), file));
}

TEST(LevelConfig, ReadsEveryField) {
    auto level = Parse(BaseLevel());
    EXPECT_EQ(level->BasicGold(), 500);
    EXPECT_EQ(level->TowerSkill(), 1);
    EXPECT_EQ(level->Mode(), GameMode::Dual);
    EXPECT_FLOAT_EQ(level->DelayAttackDefenseMode(), 12.5f);
    EXPECT_FLOAT_EQ(level->TimeAttackDefenseMode(), 60.0f);
    EXPECT_EQ(level->BossType(), BossType::Ice);
    EXPECT_FALSE(level->HasBoss());
    EXPECT_EQ(level->Bg3(), "Backgrounds/Grass/NearHills");
    EXPECT_TRUE(level->HasSun());
    EXPECT_EQ(level->SunRiseTo(), (Engine::Vec2{4.0f, 6.5f}));
    EXPECT_EQ(level->StatueType(), SoldierType::Giant);
    EXPECT_EQ(level->StatueSkin(), StatueSkin::Red);
    EXPECT_TRUE(level->HasUnlockCharacter());
    EXPECT_EQ(level->UnlockCharacter(), SoldierType::Archer);
    EXPECT_EQ(level->InitMiner(), 2);  // the default when the file leaves it out
    EXPECT_EQ(level->UnlockedCharacters(), (std::vector<SoldierType>{SoldierType::Miner, SoldierType::Swordmen,
                                                                      SoldierType::Archer}));
    const auto& foe = level->Units(Faction::Foe);
    // Stops the test before the entries are indexed. The entries must keep the order of the file.
    ASSERT_EQ(foe.size(), 3u);
    EXPECT_EQ(foe.Entries()[0].first, SoldierType::Miner);
    EXPECT_EQ(foe.Entries()[1].first, SoldierType::Swordmen);
    EXPECT_EQ(foe.Entries()[2].first, SoldierType::Archer);
    EXPECT_EQ(*foe.Find(SoldierType::Swordmen), (ILevelConfig::UnitData{2, 5, 1, 6}));
    EXPECT_EQ(level->Units(Faction::Ally).size(), 1u);
}

TEST(LevelConfig, BossModeMeansABoss) {
    Json json = BaseLevel();
    json["mode"] = "Boss";
    // Both boss values are needed from here on: the base level has 0 for each, and a boss level
    // with either at 0 is refused.
    json["_bossHealth"] = 3000;
    json["_bossDamage"] = 50;
    // The flag _hasBoss is still false at this point, so the mode alone must make it a boss level.
    // The second half checks the reverse, the flag alone in a Dual level.
    EXPECT_TRUE(Parse(json)->HasBoss());
    json["mode"] = 0;  // modes may be written by value too
    json["_hasBoss"] = true;
    EXPECT_TRUE(Parse(json)->HasBoss());
    EXPECT_EQ(Parse(json)->Mode(), GameMode::Dual);
}

// One spoiled level, with the edit that breaks it and the full path of the member that must be
// blamed.
struct BadLevel {
    const char* what;
    std::function<void(Json&)> change;
    const char* field;
};

TEST(LevelConfig, RejectsBadLevelsNamingFileAndField) {
    // Appended rows are blamed at their new position: the right side has three rows, so a fourth
    // is _rightUnits[3], and the left side has one, so a second is _leftUnits[1]. A kind listed
    // twice is blamed on the later row. The mode "dual" is refused because level files use
    // capitalised names, whereas remote records accept only lower-case ones.
    const std::vector<BadLevel> cases{
        {"negative gold", [](Json& j) { j["_basicGold"] = -1; }, "_basicGold"},
        {"missing gold", [](Json& j) { j.erase("_basicGold"); }, "_basicGold"},
        {"unknown mode", [](Json& j) { j["mode"] = "dual"; }, "mode"},
        {"negative delay", [](Json& j) { j["_timeAttack"] = -3; }, "_timeAttack"},
        {"text for a flag", [](Json& j) { j["_hasSun"] = "yes"; }, "_hasSun"},
        {"bad boss type", [](Json& j) { j["_bossType"] = 3; }, "_bossType"},
        {"boss level without boss health",
         [](Json& j) {
             // Damage is supplied so that health, still 0 from the base level, is the only thing
             // missing.
             j["mode"] = "Boss";
             j["_bossDamage"] = 10;
         },
         "_bossHealth"},
        {"boss flag without boss damage",
         [](Json& j) {
             // The same rule reached through the flag instead of the mode, this time with health
             // supplied and damage left at 0.
             j["_hasBoss"] = true;
             j["_bossHealth"] = 10;
         },
         "_bossDamage"},
        {"negative initial units", [](Json& j) { j["_rightUnits"][1]["_data"]["_initialUnits"] = -2; },
         "_rightUnits[1]._data._initialUnits"},
        {"negative weight", [](Json& j) { j["_rightUnits"][2]["_data"]["_spawnWeight"] = -1; },
         "_rightUnits[2]._data._spawnWeight"},
        {"kind listed twice", [](Json& j) { j["_rightUnits"].push_back(Row("Archer", 0, 1, 0, 1)); },
         "_rightUnits[3]._type"},
        {"kind without a spawner", [](Json& j) { j["_leftUnits"].push_back(Row("Statue", 0, 0, 1, 0)); },
         "_leftUnits[1]._type"},
        {"unknown kind", [](Json& j) { j["_rightUnits"][0]["_type"] = "Dragon"; }, "_rightUnits[0]._type"},
        {"missing unit data", [](Json& j) { j["_rightUnits"][0].erase("_data"); }, "_rightUnits[0]._data"},
        {"zombie the commander would buy", [](Json& j) { j["_rightUnits"].push_back(Row("WalkerZombie", 0, 2, 1, 1)); },
         "_rightUnits[3]._data._maxUnits"},
        {"untrainable unlocked kind", [](Json& j) { j["_unlockedCharacters"].push_back("Boss"); },
         "_unlockedCharacters[3]"},
        {"sun point without y", [](Json& j) { j["_sunRiseFrom"].erase("y"); }, "_sunRiseFrom.y"},
        {"units not a list", [](Json& j) { j["_leftUnits"] = Json::object(); }, "_leftUnits"},
    };
    for (const auto& c : cases) {
        // Each case begins with an untouched level, so the single edit is the only possible reason
        // for the refusal.
        Json json = BaseLevel();
        c.change(json);
        try {
            Parse(json);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DataError& error) {
            // Checks the file as well as the field, since with many level files the field alone
            // would not lead to the faulty one.
            EXPECT_EQ(error.File(), "Levels/LevelConfig7") << c.what;
            EXPECT_EQ(error.Field(), c.field) << c.what << ": " << error.what();
        }
    }
}

TEST(LevelConfig, ZombieKindsMayAttackInDefenceLevels) {
    Json json = BaseLevel();
    json["mode"] = "Defense";
    json["_zombieMode"] = true;
    // Maximum and weight are both 0, so these zombies exist only as initial units. The same kind
    // with a maximum of 2 and a weight of 1 is refused in the rejection test above.
    json["_rightUnits"] = Json::array({Row("WalkerZombie", 1, 0, 8, 0), Row("GiantZombie", 1, 0, 1, 0)});
    auto level = Parse(json);
    EXPECT_TRUE(level->ZombieMode());
    EXPECT_EQ(level->Units(Faction::Foe).Find(SoldierType::WalkerZombie)->InitialUnits, 8);
}

// Asset paths carry no file extension and numbers are not padded. The remote key has its own
// spelling: zombie level 3 is LevelConfigZombie3 as an asset but level_config_zombie_3 as a key.
TEST(LevelConfig, PathsAndRemoteKeys) {
    EXPECT_EQ(LevelConfig::AssetPath(false, 12), "Levels/LevelConfig12");
    EXPECT_EQ(LevelConfig::AssetPath(true, 3), "ZombieLevels/LevelConfigZombie3");
    EXPECT_EQ(LevelConfig::TestAssetPath(false), "Levels/LevelConfigTest");
    EXPECT_EQ(LevelConfig::TestAssetPath(true), "ZombieLevels/LevelConfigZombieTest");
    EXPECT_EQ(LevelConfig::RemoteKey(false, 12), "level_config_12");
    EXPECT_EQ(LevelConfig::RemoteKey(true, 3), "level_config_zombie_3");
}

TEST(LevelConfig, MissingLevelFallsBackToTheTestLevel) {
    Engine::Resources resources(TOLVAR_TEST_ASSETS);
    // Load on its own answers null for a missing level; only LoadOrTest goes on to the test level.
    EXPECT_EQ(LevelConfig::Load(resources, "Levels/LevelConfig999"), nullptr);
    auto fallback = LevelConfig::LoadOrTest(resources, false, 999);
    ASSERT_NE(fallback, nullptr);
    // Seven unlocked kinds is a property of the shipped test level and serves to recognise it, so
    // changing that asset means changing this number.
    EXPECT_EQ(fallback->UnlockedCharacters().size(), 7u);
    auto zombie = LevelConfig::LoadOrTest(resources, true, 999);
    ASSERT_NE(zombie, nullptr);
    // The fallback stays within its family: a missing zombie level must lead to the zombie test
    // level, not to the ordinary one.
    EXPECT_TRUE(zombie->ZombieMode());
}

// ---- remote overrides ----

std::shared_ptr<const LevelConfig> Asset() { return Parse(BaseLevel()); }

TEST(RemoteLevelConfig, NoTextMeansTheAsset) {
    auto asset = Asset();
    RemoteLevelConfig remote(asset, "", "level_config_7");
    EXPECT_FALSE(remote.HasOverrides());
    EXPECT_EQ(remote.BasicGold(), 500);
    // Compares addresses, not contents. Without overrides the asset's own unit table is handed out
    // and no copy is made.
    EXPECT_EQ(&remote.Units(Faction::Foe), &asset->Units(Faction::Foe));
}

TEST(RemoteLevelConfig, ScalarOverrides) {
    auto asset = Asset();
    // The member "extra" is unknown and of an odd type, yet it must not cost the record its other
    // values.
    RemoteLevelConfig remote(asset,
                             R"({"initial_gold": 900, "initial_miners": 3, "tower_skill": 4, "boss_health": 5000,
                                 "boss_damage": 70, "delay_attack": 12, "time_attack": 90, "extra": [1, 2]})",
                             "level_config_7");
    EXPECT_TRUE(remote.HasOverrides());
    EXPECT_EQ(remote.BasicGold(), 900);
    EXPECT_EQ(remote.InitMiner(), 3);
    EXPECT_EQ(remote.TowerSkill(), 4);
    EXPECT_EQ(remote.BossHealth(), 5000);
    EXPECT_EQ(remote.BossDamage(), 70);
    EXPECT_FLOAT_EQ(remote.DelayAttackDefenseMode(), 12.0f);  // the asset holds 12.5
    EXPECT_FLOAT_EQ(remote.TimeAttackDefenseMode(), 90.0f);
    EXPECT_EQ(remote.StatueSkin(), StatueSkin::Red);  // not overridable
}

TEST(RemoteLevelConfig, NullMembersKeepTheAsset) {
    RemoteLevelConfig remote(Asset(), R"({"initial_gold": null, "units": null, "game_mode": null})", "k");
    // True although no value changes: it tells that a record was accepted, not that anything
    // differs from the asset.
    EXPECT_TRUE(remote.HasOverrides());
    EXPECT_EQ(remote.BasicGold(), 500);
    EXPECT_EQ(remote.Mode(), GameMode::Dual);
    // A freshly parsed level is used for comparison, so this is equality of contents.
    EXPECT_EQ(remote.Units(Faction::Foe), Asset()->Units(Faction::Foe));
}

TEST(RemoteLevelConfig, GameModeOnlyByItsExactLowerCaseNames) {
    // The last three texts match no name exactly and leave the asset's mode, Dual, in place. This
    // is milder than a game mode of the wrong type, such as the number 2, which voids the whole
    // record.
    const std::vector<std::pair<const char*, GameMode>> cases{
        {"dual", GameMode::Dual}, {"defense", GameMode::Defense}, {"boss", GameMode::Boss},
        {"Boss", GameMode::Dual}, {"DEFENSE", GameMode::Dual},    {"", GameMode::Dual}};
    for (const auto& [text, expected] : cases) {
        RemoteLevelConfig remote(Asset(), Json{{"game_mode", text}, {"initial_gold", 800}}.dump(), "k");
        EXPECT_EQ(remote.Mode(), expected) << text;
        EXPECT_EQ(remote.BasicGold(), 800) << text;  // an unknown mode text spoils nothing else
    }
}

TEST(RemoteLevelConfig, RemoteBossModeDoesNotMakeABossLevel) {
    RemoteLevelConfig remote(Asset(), R"({"game_mode": "boss"})", "k");
    EXPECT_EQ(remote.Mode(), GameMode::Boss);
    // Whether there is a boss is answered by the asset, which has neither the flag nor the boss
    // mode. In a level file the same mode would imply a boss.
    EXPECT_FALSE(remote.HasBoss());
}

TEST(RemoteLevelConfig, UnitOverridesMergeIntoACopy) {
    auto asset = Asset();
    // Covers each way a unit can merge: swordsman exists and changes in one member, giant is new
    // and has a weight, wizard is new without a weight, and hoplite is new with a weight of 0. A
    // null member, as for the miner's skill, counts as not given.
    RemoteLevelConfig remote(asset, R"({
        "units": {
            "swordsman": {"max_units": 9},
            "giant": {"max_units": 1, "spawn_weight": 2},
            "wizard": {"max_units": 4},
            "hoplite": {"max_units": 4, "spawn_weight": 0}
        },
        "left_units": {"miner": {"initial_units": 4, "skill": null}}
    })", "level_config_7");
    const auto& foe = remote.Units(Faction::Foe);
    // Three authored kinds plus the giant; wizard and hoplite are dropped without spoiling the
    // record.
    ASSERT_EQ(foe.size(), 4u);
    // Only max_units changes; the other fields stay as authored.
    EXPECT_EQ(*foe.Find(SoldierType::Swordmen), (ILevelConfig::UnitData{2, 9, 1, 6}));
    // A kind the side lacks joins at the end only with a non-zero weight; its other members are 0.
    EXPECT_EQ(foe.Entries()[3].first, SoldierType::Giant);
    EXPECT_EQ(*foe.Find(SoldierType::Giant), (ILevelConfig::UnitData{0, 1, 0, 2}));
    EXPECT_FALSE(foe.Contains(SoldierType::Wizard));
    EXPECT_FALSE(foe.Contains(SoldierType::Hoplite));
    EXPECT_EQ(remote.Units(Faction::Ally).Find(SoldierType::Miner)->InitialUnits, 4);

    // The asset is untouched, so a later load without the remote text sees the authored level.
    EXPECT_EQ(asset->Units(Faction::Foe).size(), 3u);
    // Had the merge written through to the shared level, this would be 9, and the overrides would
    // leak into every later use of the same asset.
    EXPECT_EQ(asset->Units(Faction::Foe).Find(SoldierType::Swordmen)->MaxUnits, 5);
    EXPECT_EQ(asset->Units(Faction::Ally).Find(SoldierType::Miner)->InitialUnits, 2);
    RemoteLevelConfig plain(asset, "", "level_config_7");
    EXPECT_EQ(plain.Units(Faction::Foe).Find(SoldierType::Swordmen)->MaxUnits, 5);
}

TEST(RemoteLevelConfig, BadRecordsChangeNothing) {
    // Most records open with a valid gold of 900 or hold another good member, to show that one bad
    // member discards all of it. Remote seconds must be whole, so 12.5 is refused here even though
    // the level file itself holds that value. 99999999999 is too large for a 32-bit integer.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"not JSON", "{initial_gold: 3"},
        {"not an object", "[1, 2, 3]"},
        {"unknown unit name after good ones",
         R"({"initial_gold": 900, "units": {"swordsman": {"max_units": 9}, "dragon": {"max_units": 1}}})"},
        {"capitalised unit name", R"({"initial_gold": 900, "units": {"Swordsman": {"max_units": 9}}})"},
        {"wrong type of a scalar", R"({"initial_gold": "900", "tower_skill": 3})"},
        {"wrong type of a unit member", R"({"initial_gold": 900, "units": {"archer": {"max_units": "2"}}})"},
        {"wrong type of a unit map", R"({"initial_gold": 900, "left_units": [1]})"},
        {"wrong type of game mode", R"({"initial_gold": 900, "game_mode": 2})"},
        {"fractional seconds", R"({"initial_gold": 900, "delay_attack": 12.5})"},
        {"negative gold", R"({"initial_gold": -100})"},
        {"negative unit count", R"({"initial_gold": 900, "units": {"archer": {"initial_units": -1}}})"},
        {"negative boss health", R"({"initial_gold": 900, "boss_health": -1})"},
        {"integer out of range", R"({"initial_gold": 99999999999})"},
    };
    auto asset = Asset();
    for (const auto& [what, text] : cases) {
        // Opened anew for each case, so the final check can only be met by a message from this
        // record.
        Engine::LogCapture log;
        RemoteLevelConfig remote(asset, text, "level_config_7");
        EXPECT_FALSE(remote.HasOverrides()) << what;
        EXPECT_EQ(remote.BasicGold(), 500) << what;
        // Guards the record whose gold is text but whose tower skill of 3 is valid: the good
        // member must not survive either.
        EXPECT_EQ(remote.TowerSkill(), 1) << what;
        EXPECT_FLOAT_EQ(remote.DelayAttackDefenseMode(), 12.5f) << what;
        EXPECT_EQ(remote.Units(Faction::Foe), asset->Units(Faction::Foe)) << what;
        EXPECT_EQ(remote.Units(Faction::Foe).Find(SoldierType::Swordmen)->MaxUnits, 5) << what;
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "level_config_7")) << what;
    }
}

TEST(RemoteLevelConfig, WholeNumbersWrittenAsFloatsAreAccepted) {
    // What counts is the value, not the spelling: 75.0 is whole and passes, while 12.5 is refused
    // among the bad records above.
    RemoteLevelConfig remote(Asset(), R"({"time_attack": 75.0})", "k");
    EXPECT_TRUE(remote.HasOverrides());
    EXPECT_FLOAT_EQ(remote.TimeAttackDefenseMode(), 75.0f);
}

TEST(RemoteLevelConfig, ReadsFromATextSource) {
    std::string asked;
    // The third way to supply a record, after plain text and the service: a function that receives
    // the key and returns the text.
    RemoteLevelConfig remote(
        Asset(),
        [&](const std::string& key) {
            asked = key;
            return std::string(R"({"initial_gold": 777})");
        },
        "level_config_zombie_3");
    // Checked before any getter is called, so the source must have been asked during construction,
    // and with the key unaltered.
    EXPECT_EQ(asked, "level_config_zombie_3");
    EXPECT_EQ(remote.BasicGold(), 777);
}

TEST(RemoteLevelConfig, AFailingSourceIsLoggedAndChangesNothing) {
    Engine::LogCapture log;
    // The exception must not leave the constructor. The level stays usable with its authored
    // values, and the exception's own message has to reach the log.
    RemoteLevelConfig remote(
        Asset(), [](const std::string&) -> std::string { throw std::runtime_error("service down"); }, "level_config_7");
    EXPECT_FALSE(remote.HasOverrides());
    EXPECT_EQ(remote.BasicGold(), 500);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "service down"));
}

TEST(RemoteLevelConfig, ReadsTheRemoteConfigurationService) {
    // The service is filled with defaults only: a record for level 7, an empty entry for level 8
    // and nothing for level 9. The difference between the last two is what the rest of the test is
    // about.
    Ovra::NullRemoteConfigManager remote(Ovra::RemoteDefaults{
        {"level_config_7", std::string(R"({"initial_gold": 650})")}, {"level_config_8", std::monostate{}}});
    EXPECT_EQ(RemoteLevelConfig(Asset(), remote, "level_config_7").BasicGold(), 650);
    // An empty default means no override; a key the service does not know is logged.
    EXPECT_FALSE(RemoteLevelConfig(Asset(), remote, "level_config_8").HasOverrides());
    // Opened only now, so the message found below comes from the unknown key and not from the two
    // reads before it.
    Engine::LogCapture log;
    RemoteLevelConfig unknown(Asset(), remote, "level_config_9");
    EXPECT_FALSE(unknown.HasOverrides());
    EXPECT_EQ(unknown.BasicGold(), 500);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "level_config_9"));
}

}  // namespace
}  // namespace Tolvar
