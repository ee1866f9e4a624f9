/*
 * Checks the screen where the player picks campaign, zombie or boss mode, from the press on a card
 * to the scene that opens. The campaign goes straight to the map, while the other two first check
 * the connection behind a BlockDialog and then start a battle or show a message. The chosen mode
 * is stored in the level manager, so tests set a different one first to see the change. Switches
 * run over several frames and must finish before the next scene is examined. The last two tests
 * cover the boss level list without a screen.
 */
#include <SDL_keycode.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/Services/AdsManager.h"
#include "Game/Services/LevelManager.h"
#include "Game/UI/GameModeButton.h"
#include "Game/UI/GameModeScene.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/SceneSwitch.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::GameModeScene;
using Mode = GameModeScene::Mode;

std::string At(const std::string& path) { return "GameModeScene/Canvas/" + path; }

// The scene is loaded once by the constructor, and tests with several rows load it again for each
// row. Loading doesn't restart the game, so the Events counts add up over the rows.
class GameModeSceneTest : public UiFixture {
protected:
    GameModeSceneTest() { Load("GameModeScene"); }

    Tolvar::ILevelManager& Levels() { return *Service<Tolvar::ILevelManager>(); }
    GameModeScene* Screen() { return host->GetWorld().FindComponent<GameModeScene>(); }
    Tolvar::LevelScene* Battle() { return host->GetWorld().FindComponent<Tolvar::LevelScene>(); }
    // The ASSERT leaves only this helper when it fails; the calling test goes on. The two extra
    // frames let the new scene run before it is examined.
    void FinishSwitch() {
        ASSERT_TRUE(ui->RunUntil([] { return !Tolvar::SceneSwitch::IsSwitching(); }, 10.0));
        ui->Frames(2);
    }
    // Presses a card and runs until the internet check and any switch are over.
    void Choose(const std::string& card) {
        ASSERT_TRUE(ui->Press(At("Modes/" + card)));
        // The dialog has to be waited for first. While the connection is being checked no switch
        // has started, so FinishSwitch alone would return at once.
        ASSERT_TRUE(ui->RunUntil([&] { return !ui->Has("BlockDialog"); }, 5.0));
        FinishSwitch();
    }
};

TEST_F(GameModeSceneTest, TheCardsTakeTheModesInListOrderAndTheBannerShowsBelow) {
    struct Case {
        const char* card;
        Mode mode;
        const char* caption;
        const char* picture;
    };
    for (const Case& c : {Case{"Campaign", Mode::Campaign, "Campaign", "Sprites/UI/Backgrounds/mode_campaign"},
                          Case{"Zombie", Mode::Zombie, "Zombie Survival", "Sprites/UI/Backgrounds/mode_zombie"},
                          Case{"Boss", Mode::Boss, "Boss Challenge", "Sprites/UI/Backgrounds/mode_boss"}}) {
        SCOPED_TRACE(c.card);
        auto* button = ui->Find(At("Modes/") + c.card)->GetComponent<Tolvar::GameModeButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Mode(), c.mode);
        EXPECT_EQ(ui->Text(At("Modes/") + c.card + "/Caption/Text"), c.caption);
        EXPECT_EQ(ui->Sprite(At("Modes/") + c.card + "/Picture"), c.picture);
    }
    auto ads = Service<Tolvar::IAdsManager>();
    EXPECT_TRUE(ads->IsBannerAdVisible());
    EXPECT_EQ(ads->BannerPosition(), Tolvar::IAdsManager::Position::CenterBottom);
    Shot("game_mode");
}

TEST_F(GameModeSceneTest, ACardWithoutAConfigRowKeepsItsLookAndAShortListGetsTheFirstModes) {
    GameModeScene* screen = Screen();
    auto* campaign = screen->buttons[0].Get();
    auto* zombie = screen->buttons[1].Get();
    auto* boss = screen->buttons[2].Get();
    boss->configs = {boss->configs[0]};
    // With its list cut to one row the card has no look for Zombie. It keeps its caption and
    // picture but still takes the mode, as the last check of this test shows.
    boss->SetMode(Mode::Zombie);
    EXPECT_EQ(ui->Text(At("Modes/Boss/Caption/Text")), "Boss Challenge");
    EXPECT_EQ(ui->Sprite(At("Modes/Boss/Picture")), "Sprites/UI/Backgrounds/mode_boss");

    // Modes follow the place in the list and not the card: the zombie card now comes first and
    // gets Campaign, the campaign card gets Zombie. The boss card is no longer listed, so
    // InitButtons leaves its mode alone.
    screen->buttons = {screen->buttons[1], screen->buttons[0]};
    screen->InitButtons();
    EXPECT_EQ(zombie->Mode(), Mode::Campaign);
    EXPECT_EQ(campaign->Mode(), Mode::Zombie);
    EXPECT_EQ(boss->Mode(), Mode::Zombie);
}

TEST_F(GameModeSceneTest, TheCampaignGoesToTheMapWithoutAnInternetCheck) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        Load("GameModeScene");
        // Starts from another mode, so that reading Campaign after the press proves it was stored.
        Levels().SetMode(Mode::Zombie);
        platform->SetOnline(online);
        ASSERT_TRUE(ui->Press(At("Modes/Campaign")));
        EXPECT_FALSE(ui->Has("BlockDialog"));
        EXPECT_EQ(Levels().Mode(), Mode::Campaign);
        // Quarter-second fades.
        ui->RunFor(0.4);
        // At 0.4 s the first fade of 0.25 s is over and the map is loaded, while the second fade
        // still runs until about 0.5 s.
        EXPECT_EQ(host->GetWorld().SceneName(), "MapScene");
        FinishSwitch();
    }
    // One event for each of the two passes, online and offline.
    EXPECT_EQ(Events("conv_mode_campaign"), 2);
    EXPECT_EQ(Events("track_click", "mode_campaign"), 2);
}

TEST_F(GameModeSceneTest, TheBossChallengeWalksTheBossLevelsAndStaysOnTheLast) {
    std::vector<int> bosses = GameModeScene::BossLevels(host->GetResources());
    ASSERT_GE(bosses.size(), 2u);
    struct Case {
        int counter;
        int level;
    };
    // The saved counter starts at 1, so 1 gives the first boss level and 2 the second. 99 is past
    // the end of the list and gives the last one.
    for (const Case& c : {Case{1, bosses[0]}, Case{2, bosses[1]}, Case{99, bosses.back()}}) {
        SCOPED_TRACE(c.counter);
        Load("GameModeScene");
        Levels().SetMode(Mode::Campaign);
        Levels().SetCurrentBossLevel(c.counter);
        Choose("Boss");
        ASSERT_NE(Battle(), nullptr);
        EXPECT_EQ(Battle()->Level(), c.level);
        EXPECT_EQ(Levels().Mode(), Mode::Boss);
    }
    EXPECT_EQ(Events("conv_mode_boss"), 3);
}

TEST_F(GameModeSceneTest, TheZombieModeStartsTheCurrentZombieLevel) {
    Levels().SetCurrentZombieLevel(3);
    Choose("Zombie");
    ASSERT_NE(Battle(), nullptr);
    EXPECT_EQ(Battle()->Level(), 3);
    EXPECT_EQ(Battle()->Mode(), Mode::Zombie);
    EXPECT_EQ(Levels().Mode(), Mode::Zombie);
}

TEST_F(GameModeSceneTest, WithoutAConnectionTheOnlineModesShowTheirMessageAndKeepTheSavedMode) {
    struct Case {
        const char* card;
        const char* message;
    };
    for (const Case& c : {Case{"Boss", "Boss Challenge need an Internet connection to work!"},
                          Case{"Zombie", "Zombie Survival mode need an Internet connection to work!"}}) {
        SCOPED_TRACE(c.card);
        Load("GameModeScene");
        Levels().SetMode(Mode::Campaign);
        platform->SetOnline(false);
        ASSERT_TRUE(ui->Press(At("Modes/") + c.card));
        // The dialog is up right after the press and blocks the screen while the connection is
        // checked.
        EXPECT_TRUE(ui->Has("BlockDialog"));
        ASSERT_TRUE(ui->RunUntil([&] { return ui->Has("InfoDialog"); }, 5.0));
        ui->RunFor(0.35);
        EXPECT_FALSE(ui->Has("BlockDialog"));
        EXPECT_EQ(ui->Text("InfoDialog/Panel/Message"), c.message);
        EXPECT_EQ(ui->Text("InfoDialog/Panel/Buttons/Ok/Caption"), "Retry");
        // The mode is stored only once the connection is confirmed, so a failed check leaves
        // Campaign in place.
        EXPECT_EQ(Levels().Mode(), Mode::Campaign);
        if (std::string(c.card) == "Zombie") Shot("game_mode_offline");
        // Retry only closes the box; nothing starts.
        ASSERT_TRUE(ui->Press("InfoDialog/Panel/Buttons/Ok"));
        // Long enough for a new check or a switch to show up, if Retry had started one.
        ui->RunFor(1.5);
        EXPECT_EQ(host->GetWorld().SceneName(), "GameModeScene");
        EXPECT_FALSE(ui->Has("InfoDialog"));
        EXPECT_EQ(Levels().Mode(), Mode::Campaign);
    }
}

TEST_F(GameModeSceneTest, ASecondChoiceWhileTheSwitchRunsIsIgnored) {
    Levels().SetMode(Mode::Zombie);
    ASSERT_TRUE(ui->Press(At("Modes/Campaign")));
    // Both calls go directly to the screen instead of through presses, so they arrive while the
    // switch to the map is running. The first must not change the stored mode, and the second must
    // not send its event.
    Screen()->SelectMap(Mode::Boss);
    Screen()->MenuButtonPressed();
    FinishSwitch();
    EXPECT_EQ(host->GetWorld().SceneName(), "MapScene");
    EXPECT_EQ(Levels().Mode(), Mode::Campaign);
    EXPECT_EQ(Events("conv_mode_back"), 0);
}

TEST_F(GameModeSceneTest, BackAndEscapeReturnToTheMenu) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        Load("GameModeScene");
        if (escape) {
            ui->PressKey(SDLK_ESCAPE);
        } else {
            ASSERT_TRUE(ui->Press(At("Back")));
        }
        FinishSwitch();
        EXPECT_EQ(host->GetWorld().SceneName(), "MenuScene");
    }
    // One event from the button and one from the key: both ways of leaving are counted alike.
    EXPECT_EQ(Events("conv_mode_back"), 2);
    EXPECT_EQ(Events("track_click", "back"), 2);
}

TEST(GameModeBossLevels, PickingWalksTheListAndStaysOnItsLastEntry) {
    struct Case {
        std::vector<int> list;
        int counter;
        int level;
    };
    // The index is the counter less 1, held inside the list: 2 gives 10, 4 would be index 3 and
    // stays on 15, 0 would be index -1 and gives 5. An empty list has no entry to give and returns
    // 0.
    for (const Case& c : {Case{{5, 10, 15}, 1, 5}, Case{{5, 10, 15}, 2, 10}, Case{{5, 10, 15}, 3, 15},
                          Case{{5, 10, 15}, 4, 15}, Case{{5, 10, 15}, 0, 5}, Case{{}, 1, 0}}) {
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(GameModeScene::PickBossLevel(c.list, c.counter), c.level);
    }
}

TEST(GameModeBossLevels, TheListReadsLevelsOneTo49AndMissingOnesAsTheTestLevel) {
    namespace fs = std::filesystem;
    const fs::path assets = Engine::Resources::DefaultRoot();
    const fs::path root = fs::temp_directory_path() / "tolvar_boss_levels";
    auto text = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The contents of a real boss level and of the test level are copied into a small resource
    // folder, so the expected list doesn't depend on the rest of the shipped levels.
    const std::string boss = text(assets / "Levels/LevelConfig5.json");
    const std::string test = text(assets / "Levels/LevelConfigTest.json");
    struct Case {
        bool testLevelIsBoss;
        std::vector<int> levels;
    };
    std::vector<int> all;
    for (int n = 1; n <= 49; ++n) all.push_back(n);
    // Only levels 5, 10, 15 and 50 get files here, all with boss content. If the test level is no
    // boss, the gaps don't count and the list is 5, 10, 15. If it is one, each gap counts too and
    // the list is 1 to 49. Level 50 is left out both times, as it lies past the range.
    for (const Case& c : {Case{false, {5, 10, 15}}, Case{true, all}}) {
        SCOPED_TRACE(c.testLevelIsBoss);
        // Clears what the previous row or an interrupted run left behind, so that a stray level
        // file can't fill one of the gaps.
        fs::remove_all(root);
        fs::create_directories(root / "Levels");
        for (int n : {5, 10, 15, 50}) std::ofstream(root / ("Levels/LevelConfig" + std::to_string(n) + ".json")) << boss;
        std::ofstream(root / "Levels/LevelConfigTest.json") << (c.testLevelIsBoss ? boss : test);
        EXPECT_EQ(GameModeScene::BossLevels(Engine::Resources(root)), c.levels);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace TolvarTest
