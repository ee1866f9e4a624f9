/*
 * Loads the campaign map in a running host, presses its nodes and buttons, and checks what the
 * player would see along with the counted events and sounds. The campaign level is stored before
 * the scene loads, and the map's open, locked and selected nodes are then checked against it. A
 * press on Play or on an exit begins a scene switch that spans several frames, so the tests run
 * the host until it ends before looking for the next screen. Replaying a won level puts an
 * interstitial before that switch. Services and event counts carry over between loads in one test,
 * which is why several checks compare against a count taken earlier.
 */
#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "Engine/UI/Label.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/LevelManager.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/MapButton.h"
#include "Game/UI/MapScene.h"
#include "Game/UI/SceneSwitch.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::MapButton;
using Tolvar::MapScene;

// Node and Path build on this, so every path handed to the UI helpers starts at the map's canvas.
std::string At(const std::string& path) { return "MapScene/Canvas/" + path; }
std::string Node(int level) { return At("Map/Content/Levels/Level" + std::to_string(level)); }
std::string Path(int level) { return At("Map/Content/Paths/Path" + std::to_string(level)); }

class MapSceneTest : public UiFixture {
protected:
    Tolvar::ILevelManager& Levels() { return *Service<Tolvar::ILevelManager>(); }
    MapScene* Map() { return host->GetWorld().FindComponent<MapScene>(); }
    // Levels count from 1 and the list from 0, so level 12 is entry 11. Level 0 would turn into a
    // huge index, and the map must already be loaded because the pointer is not checked.
    MapButton* Button(int level) { return Map()->mapButtons[static_cast<std::size_t>(level - 1)].Get(); }
    Tolvar::LevelScene* Battle() { return host->GetWorld().FindComponent<Tolvar::LevelScene>(); }
    // The level is stored first because the scene is expected to reflect it as soon as it has
    // loaded.
    void LoadAt(int current) {
        Levels().SetCurrentCampaignLevel(current);
        Load("MapScene");
    }
    void FinishSwitch() {
        // A fatal assertion in a helper returns from the helper alone, so the calling test carries
        // on and needs its own checks afterwards. If no switch has begun, the wait ends at once.
        ASSERT_TRUE(ui->RunUntil([] { return !Tolvar::SceneSwitch::IsSwitching(); }, 10.0));
        ui->Frames(2);
    }
    // Brings a node into view and taps it, as a player scrolls and taps.
    void Tap(int level) {
        Map()->ScrollToItem(*Button(level));
        // One frame lets the new scroll position take effect before the press is aimed at the
        // node.
        ui->Frames(1);
        ASSERT_TRUE(ui->Press(Node(level)));
    }
    bool FullScreenAdShown() {
        auto networks = Networks();
        // False both when there are no networks to ask and when nothing fills the screen.
        return networks && networks->Screen().fullScreen.has_value();
    }
};

TEST_F(MapSceneTest, LevelsUpToTheCurrentOneAreOpenAndTheCurrentOneIsSelectedInView) {
    struct Case {
        int current;
        int open;
        int selected;
    };
    // Level 51 stands for a finished campaign: all 50 levels are open and none is selected. The 0
    // matches no node, since the loop starts at 1.
    for (const Case& c : {Case{1, 1, 1}, Case{12, 12, 12}, Case{51, 50, 0}}) {
        SCOPED_TRACE(c.current);
        LoadAt(c.current);
        for (int level = 1; level <= MapScene::MAX_LEVEL; ++level) {
            SCOPED_TRACE(level);
            ASSERT_EQ(Button(level)->Level(), level);
            EXPECT_EQ(Button(level)->IsLocked(), level > c.open);
            EXPECT_EQ(Button(level)->HighLight(), level == c.selected);
            EXPECT_EQ(ui->IsShown(Node(level) + "/Marker"), level == c.selected);
            // Path n belongs to level n and level 1 has none, so the check starts at 2. With level
            // 12 current, path 12 shows and path 13 does not.
            if (level > 1) EXPECT_EQ(ui->IsShown(Path(level)), level <= c.open);
        }
        EXPECT_EQ(Map()->HighlightedLevel(), c.selected);
        if (c.current == 12) {
            // Centred in the view.
            EXPECT_NEAR(ui->CenterOf(Node(12)).x, 960.0f, 2.0f);
            Shot("map");
        }
        if (c.current == 1) {
            // As near the middle as the map's start allows: the map begins at the view's edge.
            EXPECT_NEAR(ui->Find(At("Map/Content"))->LocalPosition().x, 0.0f, 0.5f);
            EXPECT_TRUE(ui->CanPress(*ui->Find(Node(1))));
        }
    }
    auto ads = Service<Tolvar::IAdsManager>();
    EXPECT_TRUE(ads->IsBannerAdVisible());
    EXPECT_EQ(ads->BannerPosition(), Tolvar::IAdsManager::Position::CenterBottom);
}

TEST_F(MapSceneTest, NodesAreDressedByTheirLevelsModeAndLock) {
    const auto& resources = host->GetResources();
    // Searches the level configurations in order and gives 0 when none of the 50 has the mode. The
    // assertions below stop the test in that case, before 0 is used as a level.
    auto firstOf = [&](Tolvar::ILevelConfig::GameMode mode) {
        for (int level = 1; level <= 50; ++level)
            if (Tolvar::LevelConfig::LoadOrTest(resources, false, level)->Mode() == mode) return level;
        return 0;
    };
    using GameMode = Tolvar::ILevelConfig::GameMode;
    int boss = firstOf(GameMode::Boss), defense = firstOf(GameMode::Defense), dual = firstOf(GameMode::Dual);
    ASSERT_GT(boss, 0);
    ASSERT_GT(defense, 0);
    ASSERT_GT(dual, 0);
    // Makes the defense level the selected node and the one after it the first locked node, which
    // the picture checks below rely on.
    LoadAt(defense);
    struct Case {
        int level;
        std::string text;
        Engine::Color color;
    };
    // A boss node shows a word in place of its number. A defense node shares the boss colour but
    // keeps its number, and a dual node has a colour of its own.
    for (const Case& c : {Case{boss, "Boss", MapButton::SpecialLevelColor},
                          Case{defense, std::to_string(defense), MapButton::SpecialLevelColor},
                          Case{dual, std::to_string(dual), MapButton::DualLevelColor}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(ui->Text(Node(c.level) + "/Tag/Level"), c.text);
        EXPECT_EQ(ui->ColorOf(Node(c.level) + "/Tag/Level"), c.color);
    }
    // Locked, open and selected pictures; the stage marker greyed while locked.
    EXPECT_EQ(ui->Sprite(Node(defense + 1)), "Sprites/UI/Map/node_locked");
    EXPECT_EQ(ui->ColorOf(Node(defense + 1) + "/Stage"), MapButton::LockedStageTint);
    EXPECT_EQ(ui->Sprite(Node(defense)), "Sprites/UI/Map/node_current");
    EXPECT_EQ(ui->ColorOf(Node(defense) + "/Stage"), MapButton::OpenStageTint);
    // If the defense level were level 1, node 1 would be the current node and there would be no
    // finished one to check.
    if (defense > 1) EXPECT_EQ(ui->Sprite(Node(1)), "Sprites/UI/Map/node_done");
}

TEST_F(MapSceneTest, TappingAnOpenLevelSelectsItAndALockedOneOnlyClicks) {
    LoadAt(12);
    Tap(5);
    EXPECT_EQ(Map()->HighlightedLevel(), 5);
    EXPECT_FALSE(Button(12)->HighLight());
    EXPECT_TRUE(ui->IsShown(Node(5) + "/Marker"));
    EXPECT_FALSE(ui->IsShown(Node(12) + "/Marker"));
    // Taken after the first tap, so the difference below counts just the tap on the locked node.
    int sounds = Sounds("sfx-click");
    Tap(13);
    EXPECT_EQ(Sounds("sfx-click") - sounds, 1);
    EXPECT_EQ(Map()->HighlightedLevel(), 5);
    // Taps count no click event.
    EXPECT_EQ(Events("track_click"), 0);
}

TEST_F(MapSceneTest, ReplayingAWonLevelIsPrecededByAnInterstitialAndPlayingIsFree) {
    struct Case {
        int level;
        bool interstitial;
    };
    // With level 12 current, level 3 is already won and brings the interstitial, while level 12
    // itself starts without one.
    for (const Case& c : {Case{3, true}, Case{12, false}}) {
        SCOPED_TRACE(c.level);
        LoadAt(12);
        Levels().SetMode(Tolvar::PlayMode::Campaign);
        // Time for the advertisement to load.
        ui->RunFor(3.0);
        int gold = Service<Tolvar::IStoreManager>()->GetBalance("gold");
        // Level 12 is already selected on arrival, so it needs no tap.
        if (c.level != 12) Tap(c.level);
        ASSERT_TRUE(ui->Press(At("Play")));
        if (c.interstitial) {
            EXPECT_TRUE(ui->Has("BlockDialog"));
            ASSERT_TRUE(ui->RunUntil([&] { return FullScreenAdShown(); }, 15.0));
            // A second press while it shows starts nothing more.
            Map()->PlayButtonPressed();
            // Level 7 is neither case's level, so if this call were accepted the battle's level
            // would give it away below.
            Map()->PlayLevel(7);
            ASSERT_TRUE(WatchAd());
        } else {
            // A few frames give an interstitial the chance to appear before its absence is
            // checked.
            ui->Frames(3);
            EXPECT_FALSE(FullScreenAdShown());
            Map()->PlayLevel(7);
        }
        FinishSwitch();
        ASSERT_NE(Battle(), nullptr);
        EXPECT_EQ(Battle()->Level(), c.level);
        EXPECT_EQ(Battle()->Mode(), Tolvar::PlayMode::Campaign);
        EXPECT_EQ(Service<Tolvar::IStoreManager>()->GetBalance("gold"), gold);
    }
    // One for each of the two cases; the extra direct calls add nothing to the count.
    EXPECT_EQ(Events("conv_map_play"), 2);
}

TEST_F(MapSceneTest, AFailedInterstitialDoesNotStopTheLevel) {
    LoadAt(12);
    // Cut after the map has loaded, so that the interstitial requested by Play fails.
    platform->SetOnline(false);
    Tap(4);
    ASSERT_TRUE(ui->Press(At("Play")));
    FinishSwitch();
    // The switch may not have begun when FinishSwitch looks, as the failed request comes first.
    // Waiting for the scene name and then for the battle covers that delay, and the null check
    // covers the time before the battle exists.
    ASSERT_TRUE(ui->RunUntil([&] { return host->GetWorld().SceneName() == "LevelScene"; }, 20.0));
    ASSERT_TRUE(ui->RunUntil([&] { return Battle() && Battle()->Level() == 4; }, 5.0));
}

TEST_F(MapSceneTest, WithEveryLevelWonPlayWaitsForATap) {
    LoadAt(51);
    // Nothing is selected here, so the press is counted as a click but the map stays.
    ASSERT_TRUE(ui->Press(At("Play")));
    ui->RunFor(1.0);
    EXPECT_EQ(host->GetWorld().SceneName(), "MapScene");
    EXPECT_EQ(Events("track_click", "play"), 1);
    Tap(50);
    // Gives the advertisement time to load, because level 50 is already won and its replay shows
    // one.
    ui->RunFor(3.0);
    ASSERT_TRUE(ui->Press(At("Play")));
    ASSERT_TRUE(ui->RunUntil([&] { return FullScreenAdShown(); }, 15.0));
    ASSERT_TRUE(WatchAd());
    FinishSwitch();
    ASSERT_NE(Battle(), nullptr);
    EXPECT_EQ(Battle()->Level(), 50);
}

TEST_F(MapSceneTest, MenuUpgradeAndEscapeLeaveThroughTheSwitch) {
    struct Case {
        const char* button;
        const char* scene;
        const char* click;
        const char* conversion;
    };
    // A null button stands for the Escape key, which must give the same scene and the same counts
    // as Back.
    for (const Case& c : {Case{"Back", "MenuScene", "return", "conv_map_return"},
                          Case{"Upgrade", "UpgradeScene", "upgrade", "conv_map_upgrade"},
                          Case{nullptr, "MenuScene", "return", "conv_map_return"}}) {
        SCOPED_TRACE(c.scene);
        LoadAt(3);
        // Back and Escape raise the same counters, so each case measures its own increase.
        int clicks = Events("track_click", c.click), conversions = Events(c.conversion);
        if (c.button) {
            ASSERT_TRUE(ui->Press(At(c.button)));
        } else {
            ui->PressKey(SDLK_ESCAPE);
        }
        FinishSwitch();
        EXPECT_EQ(host->GetWorld().SceneName(), c.scene);
        EXPECT_TRUE(ui->Has(std::string(c.scene) + "/Canvas"));
        EXPECT_EQ(Events("track_click", c.click) - clicks, 1);
        EXPECT_EQ(Events(c.conversion) - conversions, 1);
    }
}

}  // namespace
}  // namespace TolvarTest
