// Walks every authored data file and checks that it loads and that it plays as designed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/DataError.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Data/RemoteLevelConfig.h"
#include "Runtime/Services/AnalyticsConfig.h"
#include "Runtime/Services/AnalyticsEvent.h"

namespace Tolvar {
namespace {

using Json = nlohmann::ordered_json;
using GameMode = ILevelConfig::GameMode;

// Built at the first call and kept until the program ends, so the tests in this file share one
// asset root and can hold the reference freely.
Engine::Resources& Assets() {
    static Engine::Resources resources(TOLVAR_TEST_ASSETS);
    return resources;
}

// The first call loads the sheet and later calls hand out the same pointer. A null result would be
// kept as well, so the tests assert on the pointer before using it.
std::shared_ptr<DefaultConfigManager> Sheet() {
    static auto sheet = DefaultConfigManager::Load(Assets());
    return sheet;
}

// Loads and parses one level. A missing text or a DataError is recorded as a test failure and
// gives nullptr. ADD_FAILURE does not end the test, so a caller must check the pointer before
// reading from it. Exceptions of other types pass through to the test framework.
std::shared_ptr<LevelConfig> MustLoad(const std::string& path) {
    auto text = Assets().LoadText(path);
    if (!text) {
        ADD_FAILURE() << path << " is missing";
        return nullptr;
    }
    try {
        return std::shared_ptr<LevelConfig>(LevelConfig::Parse(*text, path));
    } catch (const DataError& error) {
        ADD_FAILURE() << error.what();
        return nullptr;
    }
}

// Drops the unit data and keeps the kinds. The entries' amounts are not looked at, so a kind
// listed with zero units counts too.
std::set<SoldierType> Kinds(const ILevelConfig::UnitMap& units) {
    std::set<SoldierType> kinds;
    for (const auto& [type, data] : units) kinds.insert(type);
    return kinds;
}

// Training price of a kind. Kinds without a case here cost 0 and so add nothing to the sum in
// FoePressure.
int Cost(const IConfigManager& sheet, SoldierType type) {
    switch (type) {
        case SoldierType::Miner: return sheet.MinerCost();
        case SoldierType::Swordmen: return sheet.SwordmenCost();
        case SoldierType::Archer: return sheet.ArcherCost();
        case SoldierType::Hoplite: return sheet.SpearCost();
        case SoldierType::Bombardier: return sheet.BombardierCost();
        case SoldierType::Wizard: return sheet.WizardCost();
        case SoldierType::Giant: return sheet.GiantCost();
        default: return 0;
    }
}

// What the automatic side may field over a battle: its caps priced at training cost, its
// starting units, and its random skill levels.
double FoePressure(const ILevelConfig& level, const IConfigManager& sheet) {
    // Summed as a double because the skill factor is a fraction. For a cap of 4, 1 starting unit,
    // a price of 100 and skill 2, a kind adds (4 + 1) * 100 * 1.2 = 600.
    double pressure = 0.0;
    for (const auto& [type, data] : level.Units(Faction::Foe))
        pressure += (data.MaxUnits + data.InitialUnits) * Cost(sheet, type) * (1.0 + 0.1 * data.Skill);
    return pressure;
}

// The kinds a level may name as its statue's look, as CheckCommonRules demands. Miner is trainable
// but absent here, so a level that names it fails.
const std::set<SoldierType> kStatueLooks{SoldierType::Swordmen,   SoldierType::Archer, SoldierType::Hoplite,
                                         SoldierType::Bombardier, SoldierType::Wizard, SoldierType::Giant};

// ---- stat sheet ----

TEST(AuthoredAssets, StatSheetLoads) {
    // The capture must exist before Sheet() is called, because the sheet is loaded at the first
    // call and that is when warnings about it can be logged.
    Engine::LogCapture log;
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
}

TEST(AuthoredAssets, StatSheetFixedStepAndField) {
    auto sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    // A step of 0.02 s, with room for the rounding of the authored number: 0.019 to 0.021 passes.
    EXPECT_NEAR(sheet->MaxTimeStep(), 1.0f / 50.0f, 0.001f);
    EXPECT_LT(sheet->MinTimeStep(), sheet->MaxTimeStep());
    EXPECT_LT(sheet->LimitMinY(), 0.0f);
    EXPECT_GT(sheet->LimitMaxY(), 0.0f);

    // Home, fence and defence formation of the left side (the right side mirrors it).
    const float homeX = -(sheet->LevelWidth() + 1.9f) * 0.5f;
    // With the signs checked above, this is the middle of the walkable band: limits of -3 and 2
    // give (2 - 3) * 0.5 = -0.5.
    const float homeY = (std::fabs(sheet->LimitMaxY()) - std::fabs(sheet->LimitMinY())) * 0.5f;
    // The front column of the defence formation. A level width of 50 puts home at -25.95 and this
    // slot at -5.95, which is left of the -2 bound below.
    const float firstSlotX = homeX + 20.0f;
    EXPECT_LT(firstSlotX, -2.0f) << "the front of the defence formation must stay inside the side's half";
    EXPECT_LT(homeX + 19.0f, 0.0f) << "the last gold mine must stay inside the side's half";
    // Six column steps of 1.2 take 7.2 off the front, which leaves homeX + 12.8 against the bound
    // of homeX + 8.
    EXPECT_GT(firstSlotX - 6 * 1.2f, homeX + 8.0f) << "six columns of defenders fit in front of the statue";
    // The four rows lie at homeY + 1.0, + 0.08, - 0.84 and - 1.76, and must be strictly inside the
    // band.
    for (int row = 0; row < 4; ++row) {
        const float y = homeY + 1.0f - 0.92f * row;
        EXPECT_GT(y, sheet->LimitMinY()) << row;
        EXPECT_LT(y, sheet->LimitMaxY()) << row;
    }
    // Units enter at home.y + [-2, 1.2], towers at home.y + [-2, 2]: all inside the band.
    EXPECT_GE(homeY - 2.0f, sheet->LimitMinY());
    // Since homeY is the middle of the band, reaching 2 both ways means that the band must be at
    // least 4 high.
    EXPECT_LE(homeY + 2.0f, sheet->LimitMaxY());
    // Projectiles that fly below the field are removed: the field reaches below the band.
    EXPECT_LT(-sheet->LevelHeight() * 0.5f, sheet->LimitMinY());
}

TEST(AuthoredAssets, StatSheetGivesEachKindARole) {
    auto s = Sheet();
    ASSERT_NE(s, nullptr);
    // Price ladder from the cheap miner to the costly giant.
    const std::vector<int> costs{s->MinerCost(),      s->SwordmenCost(), s->ArcherCost(), s->SpearCost(),
                                 s->BombardierCost(), s->WizardCost(),   s->GiantCost()};
    // is_sorted accepts equal neighbours and adjacent_find finds them, so the two checks together
    // demand strictly rising prices. Two kinds at the same price fail the second one.
    EXPECT_TRUE(std::is_sorted(costs.begin(), costs.end()));
    EXPECT_EQ(std::adjacent_find(costs.begin(), costs.end()), costs.end());
    // Miner and giant are left out of the list because they are its bounds: the other kinds must
    // lie strictly between them.
    const std::vector<float> hp{s->SwordmenHP(), s->ArcherHP(), s->SpearHP(), s->BombardierHP(), s->WizardHP()};
    for (float h : hp) {
        EXPECT_GT(h, s->MinerHP());
        EXPECT_LT(h, s->GiantHP());
    }
    const std::vector<float> speeds{s->MinerMoveSpeed(),      s->SwordmenMoveSpeed(), s->ArcherMoveSpeed(),
                                    s->SpearMoveSpeed(),      s->BombardierMoveSpeed(), s->WizardMoveSpeed()};
    // The giant must be slower than the rest, the counterweight to its health and damage.
    for (float v : speeds) EXPECT_GT(v, s->GiantMoveSpeed());
    EXPECT_GT(s->GiantAttackDamage(), s->SpearAttackDamage());
    EXPECT_GT(s->GiantTrainingTime(), s->WizardTrainingTime());
    EXPECT_LT(s->MinerTrainingTime(), s->SwordmenTrainingTime());
    EXPECT_LT(s->MinerAttackDamage(), s->SwordmenAttackDamage());
    // Ranged kinds reach further than melee ones, the archer furthest.
    EXPECT_GT(s->ArcherAttackDistance(), s->BombardierAttackDistance());
    EXPECT_GT(s->BombardierAttackDistance(), s->SwordmenAttackDistance());
    EXPECT_GT(s->WizardAttackDistance(), s->SpearAttackDistance());
    EXPECT_GT(s->BombardierAreaDamage(), 0.0f);
    EXPECT_GT(s->WizardAreaDamage(), 0.0f);
    // A miner pays for itself within a minute of work at the nearest mine.
    const float trip = 2.0f * 11.3f / s->MinerMoveSpeed() + s->MinerMiningTime();
    // Bag size over trip time is the income per second. With a speed of 2, a mining time of 3.7 s,
    // a bag of 50 and a price of 150, the trip takes 11.3 + 3.7 = 15 s, the income is 3.33 and the
    // price is back after 45 s.
    EXPECT_LT(s->MinerCost() / (s->MinerBagSize() / trip), 60.0f);
    EXPECT_GT(s->StatueHP(), s->GiantHP());
}

// ---- levels ----

TEST(AuthoredAssets, EveryLevelFileParses) {
    // The loop sees just the files that are listed, so a missing file or an empty folder would go
    // unnoticed without this count.
    int count = 0;
    for (const auto& folder : {"Levels", "ZombieLevels"}) {
        for (const auto& path : Assets().List(folder, ".json")) {
            // MustLoad has already recorded the reason for a failure; going on from here reports
            // the other broken files in the same run.
            EXPECT_NE(MustLoad(path), nullptr) << path;
            ++count;
        }
    }
    // 50 campaign and 20 zombie levels, plus one more file for each of the two folders: 72. Adding
    // a level means changing this sum and the loop bounds in the tests below.
    EXPECT_EQ(count, 50 + 1 + 20 + 1);
}

TEST(AuthoredAssets, CampaignCoversEveryModeAndBoss) {
    std::set<GameMode> modes;
    std::set<BossType> bosses;
    int bossLevelsBelow50 = 0;
    for (int n = 1; n <= 50; ++n) {
        auto level = MustLoad(LevelConfig::AssetPath(false, n));
        ASSERT_NE(level, nullptr) << n;
        modes.insert(level->Mode());
        EXPECT_FALSE(level->ZombieMode()) << n;
        // The tutorial belongs to levels 1 and 2. Both directions are checked: those two must have
        // it and the later ones must not.
        EXPECT_EQ(level->HasTutorial(), n <= 2) << n;
        if (level->HasBoss()) {
            EXPECT_EQ(level->Mode(), GameMode::Boss) << n;
            EXPECT_GT(level->BossHealth(), 0) << n;
            EXPECT_GT(level->BossDamage(), 0) << n;
            // A boss in level 50 is checked like the others but not counted, so the three boss
            // types must be met before the last level.
            if (n < 50) {
                ++bossLevelsBelow50;
                bosses.insert(level->BossType());
            }
        }
    }
    // Compared as whole sets: a mode that no level uses fails, and so does a mode outside these
    // three.
    EXPECT_EQ(modes, (std::set<GameMode>{GameMode::Dual, GameMode::Defense, GameMode::Boss}));
    EXPECT_EQ(bosses, (std::set<BossType>{BossType::Fire, BossType::Ice, BossType::Forest}));
    EXPECT_GE(bossLevelsBelow50, 3);
}

TEST(AuthoredAssets, CampaignUnlocksKindsOneAfterAnother) {
    auto sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    // Kinds unlocked by the level before. It starts empty, so level 1 passes the check that
    // nothing is taken away again.
    std::set<SoldierType> previous;
    for (int n = 1; n <= 50; ++n) {
        auto level = MustLoad(LevelConfig::AssetPath(false, n));
        ASSERT_NE(level, nullptr);
        const auto& list = level->UnlockedCharacters();
        std::set<SoldierType> unlocked(list.begin(), list.end());
        // The set drops repeats, so a smaller size than the list's means that a kind was listed
        // twice.
        EXPECT_EQ(unlocked.size(), list.size()) << n << ": listed twice";
        // std::includes and std::set_difference need sorted ranges, which std::set provides. A
        // kind, once unlocked, must stay unlocked in later levels.
        EXPECT_TRUE(std::includes(unlocked.begin(), unlocked.end(), previous.begin(), previous.end())) << n;
        EXPECT_TRUE(unlocked.count(SoldierType::Miner)) << n;
        std::set<SoldierType> added;
        std::set_difference(unlocked.begin(), unlocked.end(), previous.begin(), previous.end(),
                            std::inserter(added, added.end()));
        // Level 1 is exempt because it starts with two kinds at once, as checked after the loop.
        // From level 2 on, at most one kind is added, and the level must announce it exactly when
        // there is one.
        if (n > 1) {
            EXPECT_LE(added.size(), 1u) << n;
            EXPECT_EQ(level->HasUnlockCharacter(), added.size() == 1) << n;
            // Guards the dereference below: begin() of an empty set must not be read.
            if (added.size() == 1) {
                EXPECT_EQ(level->UnlockCharacter(), *added.begin()) << n;
            }
        }
        // The automatic side fields only kinds the player has met by then.
        for (auto kind : Kinds(level->Units(Faction::Foe))) EXPECT_TRUE(unlocked.count(kind)) << n;
        // The player can afford a miner, and in level 1 the tutorial's miner and two swordsmen.
        EXPECT_GE(level->BasicGold(), sheet->MinerCost()) << n;
        previous = unlocked;
    }
    // Here previous holds the kinds of level 50. Going from two to seven, one at a time, takes
    // five unlocking levels.
    EXPECT_EQ(previous.size(), 7u);
    auto first = MustLoad(LevelConfig::AssetPath(false, 1));
    ASSERT_NE(first, nullptr);
    // A comparison of vectors, so the order in the file counts: miner first, then swordsman.
    EXPECT_EQ(first->UnlockedCharacters(), (std::vector<SoldierType>{SoldierType::Miner, SoldierType::Swordmen}));
    EXPECT_GE(first->BasicGold(), sheet->MinerCost() + 2 * sheet->SwordmenCost());
}

TEST(AuthoredAssets, CampaignDifficultyRises) {
    auto sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    // Pressure and attackers have separate running values, because defence levels are measured by
    // their starting units and the other modes by FoePressure. A defence level between two duels
    // is skipped when the duels are compared.
    double lastPressure = 0.0;
    int lastSkill = 0;
    int lastAttackers = 0;
    int lastTowerSkill = 0;
    // Starts after the two tutorial levels, which are not part of the rising curve.
    for (int n = 3; n <= 50; ++n) {
        auto level = MustLoad(LevelConfig::AssetPath(false, n));
        ASSERT_NE(level, nullptr);
        int skill = 0;
        int attackers = 0;
        for (const auto& [type, data] : level->Units(Faction::Foe)) {
            // The level's skill is that of its best trained kind, so one kind may fall back as
            // long as the maximum does not.
            skill = std::max(skill, data.Skill);
            attackers += data.InitialUnits;
        }
        // Skill and tower skill are compared with the level before, whatever its mode. Equal
        // values pass, so plateaus are allowed.
        EXPECT_GE(skill, lastSkill) << n;
        EXPECT_GE(level->TowerSkill(), lastTowerSkill) << n;
        lastSkill = skill;
        lastTowerSkill = level->TowerSkill();
        if (level->Mode() == GameMode::Defense) {
            EXPECT_GE(attackers, lastAttackers) << n;
            lastAttackers = attackers;
        } else {
            const double pressure = FoePressure(*level, *sheet);
            EXPECT_GE(pressure, lastPressure) << n;
            lastPressure = pressure;
        }
    }
    // Without this, a campaign whose skills are all 0 would pass the checks above.
    EXPECT_GT(lastSkill, 0);
}

// Rules shared by campaign, zombie and test levels. An ASSERT in here ends this function but not
// the calling test, so the caller goes on to its own checks. The name goes into the messages to
// tell which level failed.
void CheckCommonRules(const ILevelConfig& level, const std::string& name) {
    EXPECT_TRUE(kStatueLooks.count(level.StatueType())) << name << ": no statue skin for that look";
    // A level may have neither ground look, but not both.
    EXPECT_FALSE(level.HasSnow() && level.HasDesert()) << name;
    for (const auto* bg : {&level.Bg1(), &level.Bg2(), &level.Bg3(), &level.Bg4()}) EXPECT_FALSE(bg->empty()) << name;
    EXPECT_GT(level.Units(Faction::Ally).size(), 0u) << name;
    const auto* miners = level.Units(Faction::Ally).Find(SoldierType::Miner);
    // Ends the function when the player's side has no miner entry, because the next line reads
    // through the pointer.
    ASSERT_NE(miners, nullptr) << name;
    EXPECT_GE(miners->InitialUnits, 1) << name;
    // In defence mode the attackers are counted from the starting units. Caps and spawn weights
    // play no part, so they are not checked in this branch.
    if (level.Mode() == GameMode::Defense) {
        int attackers = 0;
        for (const auto& [type, data] : level.Units(Faction::Foe)) attackers += data.InitialUnits;
        EXPECT_GT(attackers, 0) << name << ": a defence level needs attackers";
        EXPECT_GT(level.DelayAttackDefenseMode(), 0.0f) << name;
        EXPECT_GT(level.TimeAttackDefenseMode(), 0.0f) << name;
    } else {
        for (const auto& [type, data] : level.Units(Faction::Foe)) EXPECT_TRUE(IsTrainable(type)) << name;
        // Tutorial levels may leave out the foe's miners and its purchases; the remaining levels
        // of this branch need both.
        if (!level.HasTutorial()) {
            const auto* foeMiners = level.Units(Faction::Foe).Find(SoldierType::Miner);
            ASSERT_NE(foeMiners, nullptr) << name;
            EXPECT_GE(foeMiners->MaxUnits, 2) << name << ": the commander keeps two miners";
            // Sums the spawn weights of the kinds that can be bought. A kind with weight 5 but a
            // cap of 0 adds nothing, so a level with just that kind and miners fails.
            int weight = 0;
            for (const auto& [type, data] : level.Units(Faction::Foe))
                if (type != SoldierType::Miner && data.MaxUnits > 0) weight += data.SpawnWeight;
            EXPECT_GT(weight, 0) << name << ": the commander must have something to buy";
        }
    }
}

TEST(AuthoredAssets, EveryLevelFollowsTheRules) {
    // Holds the names of the ground looks and the Bg1 pictures together, which is why the size
    // check below adds the two minimum counts.
    std::set<std::string> looks;
    for (int n = 1; n <= 50; ++n) {
        auto level = MustLoad(LevelConfig::AssetPath(false, n));
        ASSERT_NE(level, nullptr);
        CheckCommonRules(*level, "campaign " + std::to_string(n));
        if (level->HasSnow()) looks.insert("snow");
        if (level->HasDesert()) looks.insert("desert");
        if (level->HasSun()) looks.insert("sun");
        // Grass is not a flag of its own; it stands for a level with neither snow nor desert.
        if (!level->HasSnow() && !level->HasDesert()) looks.insert("grass");
        looks.insert(level->Bg1());
    }
    for (const char* look : {"snow", "desert", "sun", "grass"}) EXPECT_TRUE(looks.count(look)) << look;
    EXPECT_GE(looks.size(), 4u + 3u);  // three different sky pictures
    for (bool zombie : {false, true}) {
        auto test = MustLoad(LevelConfig::TestAssetPath(zombie));
        ASSERT_NE(test, nullptr);
        CheckCommonRules(*test, LevelConfig::TestAssetPath(zombie));
        EXPECT_EQ(test->ZombieMode(), zombie);
    }
}

TEST(AuthoredAssets, ZombieLevelsSendMoreAndStrongerZombies) {
    int lastZombies = 0;
    std::size_t lastKinds = 0;
    for (int z = 1; z <= 20; ++z) {
        const auto path = LevelConfig::AssetPath(true, z);
        auto level = MustLoad(path);
        ASSERT_NE(level, nullptr);
        CheckCommonRules(*level, path);
        EXPECT_TRUE(level->ZombieMode()) << z;
        EXPECT_EQ(level->Mode(), GameMode::Defense) << z;
        EXPECT_FALSE(level->HasTutorial()) << z;
        int zombies = 0;
        for (const auto& [type, data] : level->Units(Faction::Foe)) {
            EXPECT_TRUE(IsZombie(type)) << z;
            // With at least one unit per listed kind, the size of the map is the number of kinds
            // that really attack, which the comparison of kinds below relies on.
            EXPECT_GT(data.InitialUnits, 0) << z;
            zombies += data.InitialUnits;
        }
        // Equal totals pass: a level may repeat the amount of the one before, but not go under it.
        EXPECT_GE(zombies, lastZombies) << z;
        EXPECT_GE(level->Units(Faction::Foe).size(), lastKinds) << z;
        lastZombies = zombies;
        lastKinds = level->Units(Faction::Foe).size();
        // Every delayed zombie enters before the time runs out (spawns wait up to 16 s more).
        EXPECT_LT(level->DelaySpawnDefenseMode() + 16.0f,
                  level->DelayAttackDefenseMode() + level->TimeAttackDefenseMode())
            << z;
    }
    // The value from level 20. As the number of kinds cannot fall along the way, the last level
    // has the widest mix.
    EXPECT_EQ(lastKinds, 6u);
}

// ---- text resources ----

const std::set<std::string> kNetworks{"ad_mob", "facebook_ads", "iron_source", "unity_ads"};
// The formats the configuration must cover. The shape test compares with this set as a whole, so a
// new format has to be added both here and in the file.
const std::set<std::string> kFormats{"banner", "rect", "app_open", "interstitial", "rewarded_interstitial", "rewarded"};

// Checks one ad instance, or a list of them nested to any depth. The path grows with each level,
// such as "banner[1]", so a message points at the entry. A failed ASSERT leaves just this call,
// and the siblings in the list are still checked.
void CheckInstance(const Json& instance, const std::set<std::string>& networks, const std::string& where) {
    if (instance.is_array()) {
        EXPECT_FALSE(instance.empty()) << where;
        for (std::size_t i = 0; i < instance.size(); ++i)
            CheckInstance(instance[i], networks, where + "[" + std::to_string(i) + "]");
        return;
    }
    ASSERT_TRUE(instance.is_object()) << where;
    // contains() has to come first: indexing a const JSON object with a missing key is undefined,
    // and the short circuit prevents it.
    ASSERT_TRUE(instance.contains("network") && instance["network"].is_string()) << where;
    EXPECT_TRUE(networks.count(instance["network"].get<std::string>())) << where << ": network not started";
    ASSERT_TRUE(instance.contains("id") && instance["id"].is_string()) << where;
    // rfind with position 0 compares at the start of the text alone, so a result of 0 means that
    // the id begins with the prefix.
    EXPECT_EQ(instance["id"].get<std::string>().rfind("tolvar-", 0), 0u) << where;
}

TEST(AuthoredAssets, AdsConfigurationShape) {
    auto text = Assets().LoadText("Configs/ads_config_android");
    ASSERT_TRUE(text.has_value());
    const Json json = Json::parse(*text);
    ASSERT_TRUE(json.is_object());
    ASSERT_TRUE(json["networks"].is_array());
    ASSERT_TRUE(json["ads"].is_array());
    // Filled from the networks section before the ads are read, because CheckInstance accepts just
    // the networks that were declared there.
    std::set<std::string> networks;
    for (const auto& entry : json["networks"]) {
        ASSERT_TRUE(entry.is_object());
        // at() throws when the key is missing, which ends the test with a failure instead of
        // reading a missing entry.
        const auto network = entry.at("network").get<std::string>();
        EXPECT_TRUE(kNetworks.count(network)) << network;
        networks.insert(network);
        if (network == "iron_source" || network == "unity_ads") {
            EXPECT_TRUE(entry.contains("app_id")) << network;
        }
        if (entry.contains("time_out")) {
            EXPECT_TRUE(entry["time_out"].is_number_integer()) << network;
        }
    }
    std::set<std::string> formats;
    for (const auto& ad : json["ads"]) {
        ASSERT_TRUE(ad.is_object());
        const auto format = ad.at("format").get<std::string>();
        EXPECT_TRUE(kFormats.count(format)) << format;
        // insert reports false for a format that is already in the set, which catches two entries
        // for one format.
        EXPECT_TRUE(formats.insert(format).second) << format << " listed twice";
        ASSERT_TRUE(ad.contains("instance")) << format;
        CheckInstance(ad["instance"], networks, format);
        // Optional, but when present it must hold exactly three numbers.
        if (ad.contains("reload_params")) {
            ASSERT_TRUE(ad["reload_params"].is_array()) << format;
            EXPECT_EQ(ad["reload_params"].size(), 3u) << format;
            for (const auto& v : ad["reload_params"]) EXPECT_TRUE(v.is_number()) << format;
        }
        for (const char* key : {"interval", "load_interval"}) {
            if (ad.contains(key)) {
                EXPECT_TRUE(ad[key].is_number()) << format << " " << key;
            }
        }
    }
    // The loop rejects unknown and repeated formats; this comparison also catches a format that is
    // missing.
    EXPECT_EQ(formats, kFormats);
}

TEST(AuthoredAssets, DefaultLevelOverrideApplies) {
    auto text = Assets().LoadText("Configs/level_config_999");
    ASSERT_TRUE(text.has_value());
    // Parsed on its own first, so that malformed text shows up here as an exception, apart from
    // what the constructor below makes of it.
    EXPECT_NO_THROW(RemoteLevelConfig::Data::Parse(*text));
    auto test = MustLoad(LevelConfig::TestAssetPath(false));
    ASSERT_NE(test, nullptr);
    // Opened after the base level is loaded, so the count covers the messages of the override
    // alone.
    Engine::LogCapture log;
    RemoteLevelConfig remote(test, *text, "level_config_999");
    EXPECT_TRUE(remote.HasOverrides());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(remote.Mode(), GameMode::Dual);
}

TEST(AuthoredAssets, AnalyticsConfigurationMapsEveryAdEvent) {
    auto text = Assets().LoadText("Configs/analytics_config");
    ASSERT_TRUE(text.has_value());
    const Json json = Json::parse(*text);
    ASSERT_TRUE(json.is_object());
    EXPECT_TRUE(json["mappers"].is_object());
    EXPECT_TRUE(json["events"].is_array());

    const auto config = Ovra::AnalyticsConfig::Parse(*text);
    const std::vector<std::string> formats{"null", "app_open", "interstitial", "rewarded_interstitial", "rewarded"};
    const std::vector<std::string> results{"failed",      "canceled", "completed",  "not_initialized", "not_configured",
                                           "capped",      "no_internet", "not_loaded", "null"};
    // Runs the 5 formats against the 9 results, 45 events in total. "null" is tried as a plain
    // text value in both lists.
    for (const auto& format : formats) {
        for (const auto& result : results) {
            Ovra::AnalyticsEventImpl event("ovra_ad", {{"format", format}, {"result", result}});
            std::vector<Ovra::AnalyticsEventPtr> mapped;
            ASSERT_NO_THROW(mapped = config.Map(event)) << format << "/" << result;
            // Has to end the test, because the next check reads the first element.
            ASSERT_FALSE(mapped.empty()) << format << "/" << result;
            EXPECT_EQ(mapped[0]->EventName().rfind("ad_", 0), 0u);
            // An unfinished ad maps to 1 event, a completed one to 2, and a completed "rewarded"
            // one to 3. "rewarded_interstitial" is a format of its own and gets 2.
            EXPECT_EQ(mapped.size(), result != "completed" ? 1u : format == "rewarded" ? 3u : 2u)
                << format << "/" << result;
        }
    }
    Ovra::AnalyticsEventImpl done("ovra_ad", {{"format", "interstitial"}, {"result", "completed"}});
    const auto mapped = config.Map(done);
    EXPECT_EQ(mapped[0]->EventName(), "ad_interstitial");
    // Kept in a local variable because Find returns a pointer into it, which must stay valid for
    // the checks below.
    const auto parameters = mapped[0]->Parameters();
    const auto* result = parameters.Find("result");
    ASSERT_NE(result, nullptr);
    // The mapping also translates values: the event went in with "completed" and comes out with
    // "done".
    EXPECT_EQ(Ovra::AnalyticsValueText(*result), "done");
}

// ---- sounds ----

struct SoundRow {
    // Asset path without its extension; the test tries the extensions when it looks the file up.
    const char* path;
    // Chooses the allowed length: 8 to 15 s for music, 0.1 to 0.8 s for effects.
    bool music;
};

// 26 effects and 4 pieces of music. The names must match the files to the letter, including the
// quote in "10'.giant-pain" and the space in "34.spin button".
const std::vector<SoundRow> kSoundTable{
    {"Audio/32.sfx-click", false},        {"Audio/1.mining", false},
    {"Audio/2.collect-gold", false},      {"Audio/4.sword-attack-1", false},
    {"Audio/5.archer-attack", false},     {"Audio/6.archer-tower", false},
    {"Audio/7.bomber-attack", false},     {"Audio/8.magickill-attack", false},
    {"Audio/10'.giant-pain", false},      {"Audio/10.giant-attack-1", false},
    {"Audio/11.giant-attack-2", false},   {"Audio/14.nightwing-attack", false},
    {"Audio/15.blood-throw", false},      {"Audio/16.shot-to-statue", false},
    {"Audio/17.statue-collapse-rb", false}, {"Audio/18.claim-reward", false},
    {"Audio/19.buy-char", false},         {"Audio/20.not-enough-gold", false},
    {"Audio/21.win-pop-up", false},       {"Audio/22.fail-pop-up", false},
    {"Audio/24.char-pain-1", false},      {"Audio/25.char-pain-2", false},
    {"Audio/26.attack-button", false},    {"Audio/31.spear-attack", false},
    {"Audio/33.prize-wheel", false},      {"Audio/34.spin button", false},
    {"Audio/23.bg-music-menu", true},     {"Audio/27.bg-music-1", true},
    {"Audio/28.bg-music-2", true},        {"Audio/29.bg-music-defense-mode", true},
};

// The fields have the widths of their counterparts in the WAV format, so the bytes can be copied
// straight in.
struct WavInfo {
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0, dataBytes = 0;
};

// Walks the chunks of a RIFF file until it meets the sample data. Returns true only if the format
// chunk came before it; on false, info may be partly filled and should not be used.
bool ReadWav(const std::filesystem::path& path, WavInfo& info) {
    std::ifstream in(path, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    char header[8];
    while (in.read(header, 8)) {
        std::uint32_t size;
        // The file stores its numbers in little-endian order and they are copied unchanged, so
        // this relies on a host of the same byte order.
        std::memcpy(&size, header + 4, 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            char fmt[16];
            // The basic format block has 16 bytes. Refusing a shorter one also keeps the unsigned
            // size - 16 below from wrapping around.
            if (size < 16 || !in.read(fmt, 16)) return false;
            std::memcpy(&info.format, fmt, 2);
            std::memcpy(&info.channels, fmt + 2, 2);
            std::memcpy(&info.rate, fmt + 4, 4);
            // Offsets 8 to 13 hold the byte rate and the block size, which are not needed, so the
            // copy jumps from the sample rate to the bit depth.
            std::memcpy(&info.bits, fmt + 14, 2);
            // Skips the rest of a longer format chunk and the padding byte after an odd size: 18
            // skips 2 bytes, and 17 skips 1 + 1.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // The length comes from the chunk header; the samples themselves are not read.
            info.dataBytes = size;
            return haveFormat;
        } else {
            // Other chunks are passed over. They start at even offsets, so one of 25 bytes takes
            // up 26, and without the padding the next header would be read one byte off.
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return false;
}

TEST(AuthoredAssets, EverySoundOfTheTableIsASmallMonoClip) {
    // Pins the number of rows, so that a sound dropped from the table by mistake is noticed.
    ASSERT_EQ(kSoundTable.size(), 30u);
    std::uintmax_t total = 0;
    for (const auto& row : kSoundTable) {
        // Searching for .ogg as well means that a clip in that format is reported for its
        // extension and not as missing.
        auto file = Assets().Find(row.path, {".wav", ".ogg"});
        ASSERT_TRUE(file.has_value()) << row.path;
        EXPECT_EQ(file->extension(), ".wav") << row.path;
        WavInfo info;
        ASSERT_TRUE(ReadWav(*file, info)) << row.path;
        // Format 1 is uncompressed PCM, which the length calculation below depends on.
        EXPECT_EQ(info.format, 1) << row.path;
        EXPECT_EQ(info.channels, 1) << row.path;
        EXPECT_EQ(info.rate, 22050u) << row.path;
        EXPECT_EQ(info.bits, 16) << row.path;
        // Two bytes per sample on one channel make 44100 bytes a second, so 35280 bytes last 0.8
        // s.
        const double seconds = info.dataBytes / 2.0 / 22050.0;
        if (row.music) {
            EXPECT_GE(seconds, 8.0) << row.path;
            EXPECT_LE(seconds, 15.0) << row.path;
        } else {
            // The small tolerance lets a clip of exactly 0.1 or 0.8 s pass despite floating-point
            // rounding.
            EXPECT_GE(seconds, 0.1 - 1e-6) << row.path;
            EXPECT_LE(seconds, 0.8 + 1e-6) << row.path;
        }
        total += std::filesystem::file_size(*file);
    }
    // 3 MiB for the whole table, headers included, is about 71 s of sound at this rate. Four
    // pieces of music at the full 15 s would leave some 11 s for the effects.
    EXPECT_LT(total, 3u * 1024 * 1024);
}

}  // namespace
}  // namespace Tolvar
