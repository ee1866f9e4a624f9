/*
 * Checks how the level manager keeps a player's progress across writes, gaps in the record and
 * restarts. Each test puts a manager over a ServiceHost's data manager and finishes Initialize
 * before it reads or sets anything. The record is a single JSON text under "level_data", compared
 * character for character, so the order of its members counts too.
 */
#include <gtest/gtest.h>

#include "Game/Services/LevelManager.h"
#include "ServiceTestSupport.h"

using namespace Tolvar;
using TolvarTest::Done;
using TolvarTest::ServiceHost;

TEST(LevelProgress, ANewPlayerStartsAtTheBeginningOfEveryMode) {
    ServiceHost env;
    DefaultLevelManager levels(env.data);
    ASSERT_TRUE(Done(levels.Initialize()));
    EXPECT_EQ(levels.CurrentCampaignLevel(), 1);
    EXPECT_EQ(levels.CurrentBossLevel(), 1);
    EXPECT_EQ(levels.CurrentZombieLevel(), 1);
    EXPECT_EQ(levels.Mode(), PlayMode::Campaign);
    EXPECT_FALSE(levels.IsNewbieRewarded());
    EXPECT_EQ(levels.CountShowNewbieDialog(), 0);
    EXPECT_TRUE(levels.ShowTutorial());
}

TEST(LevelProgress, EveryWriteSavesExceptAnUnchangedCampaignLevel) {
    ServiceHost env;
    DefaultLevelManager levels(env.data);
    Done(levels.Initialize());
    // The level is already 1, so nothing is written and Stored answers "" for the absent key.
    levels.SetCurrentCampaignLevel(1);
    EXPECT_EQ(env.Stored("level_data"), "");
    // This value is unchanged as well, yet the setter saves, and the whole record appears with its
    // starting values.
    levels.SetCurrentBossLevel(1);
    EXPECT_EQ(env.Stored("level_data"),
              R"({"currentLevel":1,"showTutorial":true,"newbieRewarded":false,"mode":0,"currentBossLevel":1,)"
              R"("currentZombieLevel":1,"countShowNewbieDialog":0})");

    levels.SetCurrentCampaignLevel(3);
    levels.SetMode(PlayMode::Zombie);
    levels.SetNewbieRewarded(true);
    levels.SetCountShowNewbieDialog(2);
    levels.SetCurrentZombieLevel(4);
    levels.SetShowTutorial(true);
    EXPECT_FALSE(levels.ShowTutorial());  // only below level 2
    EXPECT_EQ(env.Stored("level_data"),
              R"({"currentLevel":3,"showTutorial":false,"newbieRewarded":true,"mode":2,"currentBossLevel":1,)"
              R"("currentZombieLevel":4,"countShowNewbieDialog":2})");
}

TEST(LevelProgress, MissingMembersReadTheirDeclaredDefaults) {
    ServiceHost env;
    // A record that lacks members differs from no record at all: the campaign level reads 0 here,
    // where a new player gets 1.
    env.storage->SetString("level_data", R"({"mode":1})");
    DefaultLevelManager levels(env.data);
    Done(levels.Initialize());
    EXPECT_EQ(levels.CurrentBossLevel(), 1);
    EXPECT_EQ(levels.CurrentCampaignLevel(), 0);
    EXPECT_EQ(levels.Mode(), PlayMode::Boss);
    EXPECT_FALSE(levels.ShowTutorial());
}

TEST(LevelProgress, ProgressSurvivesARestartAndACorruptRecordStartsAfresh) {
    TolvarTest::TempDatabase file;
    {
        // The inner scopes close one host before the next opens the same file, so the values read
        // later can only come from the database.
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        DefaultLevelManager levels(env.data);
        Done(levels.Initialize());
        levels.SetCurrentCampaignLevel(12);
        levels.SetCurrentBossLevel(3);
    }
    {
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        DefaultLevelManager levels(env.data);
        Done(levels.Initialize());
        EXPECT_EQ(levels.CurrentCampaignLevel(), 12);
        EXPECT_EQ(levels.CurrentBossLevel(), 3);
        // Written past the manager, straight into storage: text where a number belongs makes the
        // whole record unreadable.
        env.storage->SetString("level_data", R"({"currentLevel":"twelve"})");
    }
    ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
    DefaultLevelManager levels(env.data);
    // Initialize still succeeds; the levels restart at 1 and the old text is kept under the key
    // with ".unreadable" added.
    EXPECT_TRUE(Done(levels.Initialize()));
    EXPECT_EQ(levels.CurrentCampaignLevel(), 1);
    EXPECT_EQ(env.Stored("level_data.unreadable"), R"({"currentLevel":"twelve"})");
}
