/*
 * Covers which skins a player owns and wears, and the lookup of a skin's name for a soldier kind
 * and side. DefaultSkinManager keeps the current skin and the owned list in one stored record,
 * read by Initialize, which each test runs before it asks about or changes that state. GetInfo
 * gives an object for one skin that answers from the manager's state and can also change it.
 * SkinHelper is separate from the saved state and works from fixed lists, one for each soldier
 * kind that has army skins.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Game/Data/SkinHelper.h"
#include "Game/Data/SkinManager.h"
#include "../Services/ServiceTestSupport.h"

using namespace Tolvar;
using TolvarTest::Done;
using TolvarTest::ServiceHost;

TEST(Skins, ANewPlayerWearsAndOwnsOnlyTheDefault) {
    ServiceHost env;
    DefaultSkinManager skins(env.data);
    EXPECT_EQ(skins.AllSkins(), (std::vector<SoldierSkin>{SoldierSkin::Default, SoldierSkin::Yellow,
                                                          SoldierSkin::Violet, SoldierSkin::Gold, SoldierSkin::Bone}));
    ASSERT_TRUE(Done(skins.Initialize()));
    EXPECT_EQ(skins.CurrentSkin(), SoldierSkin::Default);
    auto standard = skins.GetInfo(SoldierSkin::Default);
    EXPECT_TRUE(standard->IsOwned());
    EXPECT_TRUE(standard->IsSelected());
    auto gold = skins.GetInfo(SoldierSkin::Gold);
    EXPECT_FALSE(gold->IsOwned());
    EXPECT_FALSE(gold->IsSelected());
    EXPECT_EQ(gold->Cost(), 80);
    EXPECT_EQ(gold->Name(), "Gold");
    EXPECT_EQ(gold->Description(), std::nullopt);
    const std::pair<SoldierSkin, int> prices[] = {{SoldierSkin::Default, 0}, {SoldierSkin::Yellow, 0},
                                                  {SoldierSkin::Violet, 0},  {SoldierSkin::Gold, 80},
                                                  {SoldierSkin::Bone, 100}};
    // A price of 0 does not mean owned: Yellow and Violet cost nothing, yet a new player owns just
    // the default.
    for (auto [skin, cost] : prices) EXPECT_EQ(skins.GetInfo(skin)->Cost(), cost);
    // 9 is not one of the five skins, and the answer is a null pointer, so callers with a number
    // from elsewhere must test it.
    EXPECT_EQ(skins.GetInfo(static_cast<SoldierSkin>(9)), nullptr);
}

TEST(Skins, OwningAndWearingSaveOnlyRealChanges) {
    ServiceHost env;
    DefaultSkinManager skins(env.data);
    Done(skins.Initialize());
    skins.SetOwned(SoldierSkin::Bone, true);
    // Skins are saved as their enum numbers, here 0 for Default and 4 for Bone. Renumbering the
    // enum would change the meaning of records already stored.
    EXPECT_EQ(env.Stored("skin_data_manager"), R"({"currentSoldierSkin":0,"ownedSkins":[0,4]})");
    // Puts a marker in place of the record. A save would overwrite it, so finding it unchanged
    // after the next call proves that setting the same state again writes nothing.
    env.storage->SetString("skin_data_manager", "marker");
    skins.SetOwned(SoldierSkin::Bone, true);
    EXPECT_EQ(env.Stored("skin_data_manager"), "marker");
    // A real change writes the whole record from the manager's memory, which also replaces the
    // marker.
    skins.SetOwned(SoldierSkin::Bone, false);
    EXPECT_EQ(env.Stored("skin_data_manager"), R"({"currentSoldierSkin":0,"ownedSkins":[0]})");

    // Wearing and owning are kept apart: Violet, number 2, becomes the current skin while the
    // owned list stays at [0].
    skins.SetCurrentSkin(SoldierSkin::Violet);
    EXPECT_EQ(env.Stored("skin_data_manager"), R"({"currentSoldierSkin":2,"ownedSkins":[0]})");
    env.storage->SetString("skin_data_manager", "marker");
    skins.SetCurrentSkin(SoldierSkin::Violet);
    EXPECT_EQ(env.Stored("skin_data_manager"), "marker");
    EXPECT_TRUE(skins.GetInfo(SoldierSkin::Violet)->IsSelected());

    // Through the info object.
    auto yellow = skins.GetInfo(SoldierSkin::Yellow);
    // The change goes through to the manager, so an info object fetched afterwards sees it too.
    yellow->SetOwned(true);
    EXPECT_TRUE(skins.GetInfo(SoldierSkin::Yellow)->IsOwned());
}

TEST(Skins, SkinsSurviveARestartAndACorruptRecordStartsAfresh) {
    // The file outlives the blocks below; each opens it with a new host, as a restart would.
    TolvarTest::TempDatabase file;
    {
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        DefaultSkinManager skins(env.data);
        Done(skins.Initialize());
        skins.SetOwned(SoldierSkin::Gold, true);
        skins.SetCurrentSkin(SoldierSkin::Gold);
    }
    {
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        DefaultSkinManager skins(env.data);
        Done(skins.Initialize());
        EXPECT_EQ(skins.CurrentSkin(), SoldierSkin::Gold);
        EXPECT_TRUE(skins.GetInfo(SoldierSkin::Gold)->IsOwned());
        // ownedSkins is an object here where a list is needed, which makes the record unreadable
        // for the next host.
        env.storage->SetString("skin_data_manager", R"({"ownedSkins":{}})");
    }
    ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
    DefaultSkinManager skins(env.data);
    // A corrupt record does not make Initialize fail. The player starts again with the default
    // skin, owned and worn, and the old text is kept under the ".unreadable" key.
    EXPECT_TRUE(Done(skins.Initialize()));
    EXPECT_EQ(skins.CurrentSkin(), SoldierSkin::Default);
    EXPECT_TRUE(skins.GetInfo(SoldierSkin::Default)->IsOwned());
    EXPECT_EQ(env.Stored("skin_data_manager.unreadable"), R"({"ownedSkins":{}})");
}

TEST(SkinHelper, NamesBySkinAndSide) {
    struct Case {
        SoldierType kind;
        SoldierSkin skin;
        Faction side;
        const char* name;
    };
    // The names follow no common rule, so they cannot be built from skin and side: the foe's Gold
    // is "Skin_Enemy 3" for the Wizard but "Skin_enemy 3" for the Giant, and Yellow ends in 1 for
    // the Bombardier but in 2 for the Swordmen. Each must match to the letter.
    const Case cases[] = {
        {SoldierType::Wizard, SoldierSkin::Gold, Faction::Foe, "Skin_Enemy 3"},
        {SoldierType::Wizard, SoldierSkin::Default, Faction::Foe, "Skin_Enemy"},
        {SoldierType::Wizard, SoldierSkin::Violet, Faction::Ally, "Skin Zevevari 4"},
        {SoldierType::Bombardier, SoldierSkin::Yellow, Faction::Ally, "Skin Gold 1"},
        {SoldierType::Bombardier, SoldierSkin::Bone, Faction::Foe, "Skin_enemy Bone"},
        {SoldierType::Miner, SoldierSkin::Default, Faction::Ally, "Skin_default"},
        {SoldierType::Miner, SoldierSkin::Bone, Faction::Ally, "Skin Miner 1"},
        {SoldierType::Miner, SoldierSkin::Violet, Faction::Foe, "Skin_enemy 4"},
        {SoldierType::Swordmen, SoldierSkin::Yellow, Faction::Ally, "Skin Swordman 2"},
        {SoldierType::Archer, SoldierSkin::Gold, Faction::Ally, "Skin Archer 3"},
        {SoldierType::Hoplite, SoldierSkin::Violet, Faction::Ally, "Skin Spear 4"},
        {SoldierType::Giant, SoldierSkin::Gold, Faction::Foe, "Skin_enemy 3"},
        {SoldierType::Giant, SoldierSkin::Bone, Faction::Ally, "Skin Giant 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(SkinHelper::GetSkin(c.kind, c.skin, c.side), c.name) << c.name;

    for (auto list : {SkinHelper::GetConfigSkinMiner(), SkinHelper::GetConfigSkinSword(),
                      SkinHelper::GetConfigSkinArcher(), SkinHelper::GetConfigSkinHoplite(),
                      SkinHelper::GetConfigSkinBombardier(), SkinHelper::GetConfigSkinWizard(),
                      SkinHelper::GetConfigSkinGiant()}) {
        // Ten rows are five skins for two sides. The order is not that of the enum numbers: Bone,
        // number 4, comes right after Default, and Violet, number 2, comes last. Stopping here on
        // a wrong size also protects the indexing below.
        ASSERT_EQ(list.size(), 10u);
        EXPECT_EQ(list[0].skin, SoldierSkin::Default);
        EXPECT_EQ(list[1].faction, Faction::Foe);
        EXPECT_EQ(list[2].skin, SoldierSkin::Bone);
        EXPECT_EQ(list[4].skin, SoldierSkin::Yellow);
        EXPECT_EQ(list[6].skin, SoldierSkin::Gold);
        EXPECT_EQ(list[9].skin, SoldierSkin::Violet);
    }
    // An unknown skin for a valid kind gives an empty optional, unlike an unsupported kind, which
    // throws.
    EXPECT_EQ(SkinHelper::GetSkin(SoldierType::Miner, static_cast<SoldierSkin>(7), Faction::Ally), std::nullopt);
}

TEST(SkinHelper, KindsWithoutArmySkinsAreRefused) {
    for (auto kind : {SoldierType::Statue, SoldierType::Boss, SoldierType::WalkerZombie, SoldierType::Nightwing}) {
        // Caught by hand instead of with EXPECT_THROW so that the message can be checked as well;
        // it must name the argument at fault.
        try {
            SkinHelper::GetSkin(kind, SoldierSkin::Default, Faction::Ally);
            // Reached when nothing was thrown. It records the failure and lets the loop go on to
            // the remaining kinds.
            ADD_FAILURE() << "no error for " << EnumLabel(kind);
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("soldierType"), std::string::npos);
        }
    }
}
