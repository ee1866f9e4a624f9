/*
 * Drives the pause, mission and reinforcement dialogs as a player would: press a path or a key,
 * let simulated time pass, then look at what is shown. The fixture puts a plain canvas in the
 * world for the dialogs to open on; the last test instead enters a real level and opens the pause
 * dialog from its button. Dialogs scale in and out, and input during those phases must be ignored,
 * so the tests run the opening or closing time between steps. Results arrive through
 * DidHideCallback after the closing phase, not at the press.
 */
#include <SDL_keycode.h>

#include <optional>
#include <string>
#include <vector>

#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UiSystem.h"
#include "Game/Services/Audio.h"
#include "Game/UI/BattleHudKinds.h"
#include "Game/UI/CallReinforcementDialog.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/MissionDialog.h"
#include "Game/UI/PauseDialog.h"
#include "Game/UI/SceneSwitch.h"
#include "Game/UI/ShopDialog.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::CallReinforcementDialog;
using Tolvar::MissionDialog;
using Tolvar::PauseDialog;
using GameMode = Tolvar::ILevelConfig::GameMode;

// Simulated time to run after Show before a dialog accepts presses.
constexpr double OpenSeconds = 0.3;
// Simulated time to run after a closing press before the dialog is gone and its callback has been
// called.
constexpr double CloseSeconds = 0.3;
constexpr const char* ClickSound = "32.sfx-click";
// Ends with a slash so that a child path can be appended. It is a plain char pointer, so it has to
// be wrapped in std::string before the plus.
constexpr const char* Panel = "PauseDialog/Panel/";

// Shared setup: a canvas to show dialogs on, helpers to open and press them, and the pause results
// in the order they were reported.
class BattleDialogsTest : public UiFixture {
protected:
    BattleDialogsTest() {
        // Registers the kinds only when the pause dialog is not known yet, so the fixture works
        // whether or not the host has done it already.
        if (!host->GetWorld().Kinds().Has("PauseDialog")) Tolvar::RegisterBattleHudKinds(host->GetWorld().Kinds());
        MakeCanvas();
    }

    // A bare canvas over a battlefield picture: the dialogs stand on their own, whatever the
    // battle screen does.
    void MakeCanvas() {
        Engine::Object& canvas = host->GetWorld().CreateObject("Screen");
        canvas.AddComponent<Engine::UiCanvas>();
        Engine::Object& background = host->GetWorld().CreateObject("Background", &canvas);
        background.AddComponent<Engine::RectTransform>().Stretch();
        auto& picture = background.AddComponent<Engine::Image>();
        picture.sprite = "Sprites/UI/Backgrounds/mode_campaign";
        // The picture must not take presses. The banner test expects a hit test to find nothing
        // under the banner, and a background that took hits would break that.
        picture.raycastTarget = false;
        // Keeps a handle instead of a pointer. Canvas() resolves it on each call, so it may be
        // used only while the canvas object exists.
        screen = canvas.Handle();
        ui->Frames(1);
    }
    Engine::Object& Canvas() { return *screen.Get(); }

    std::shared_ptr<Tolvar::ICustomAudioManager> Audio() { return Service<Tolvar::ICustomAudioManager>(); }

    PauseDialog* OpenPause() {
        PauseDialog* dialog = PauseDialog::Show(Canvas());
        EXPECT_NE(dialog, nullptr);
        // The callback is set before time runs, so a result cannot be missed. It appends to the
        // results vector, which tests with several rounds have to clear.
        if (dialog) dialog->DidHideCallback = [this](PauseDialog::Result r) { results.push_back(r); };
        ui->RunFor(OpenSeconds);
        return dialog;
    }

    // For presses that must work: a refusal is reported with its path and reason, and the returned
    // bool lets the caller stop the test. Presses that should be ignored go straight to ui->Press,
    // where a refusal is no failure.
    bool Press(const std::string& path) {
        Engine::UiCheck check = ui->Press(path);
        EXPECT_TRUE(check) << path << ": " << check.problem;
        return static_cast<bool>(check);
    }

    Engine::ObjectHandle screen;
    std::vector<PauseDialog::Result> results;
};

TEST_F(BattleDialogsTest, PauseDialogOpensWithTheAudioSwitchesAsTheyStand) {
    // Set to opposite states before the dialog opens, so a mix-up of the two switches would show.
    Audio()->SetMusicEnabled(false);
    Audio()->SetSoundEnabled(true);
    PauseDialog* dialog = OpenPause();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsMusicEnabled());
    EXPECT_TRUE(dialog->IsSoundEnabled());
    EXPECT_TRUE(ui->IsShown(std::string(Panel) + "Switches/Sound/On"));
    EXPECT_FALSE(ui->IsShown(std::string(Panel) + "Switches/Sound/Off"));
    EXPECT_FALSE(ui->IsShown(std::string(Panel) + "Switches/Music/On"));
    EXPECT_TRUE(ui->IsShown(std::string(Panel) + "Switches/Music/Off"));
    EXPECT_EQ(ScreenViews(*platform, "pause_dialog"), 1);
    Shot("pause_dialog");
}

TEST_F(BattleDialogsTest, EachPauseButtonClosesWithItsResultAndCountsItsClick) {
    struct Case {
        const char* button;
        const char* click;
        PauseDialog::Result result;
    };
    // Continue and Close give the same result but are counted under different click names. Replay
    // reports Restart and Quit reports GoToMenu.
    const Case cases[] = {
        {"Continue", "continue", PauseDialog::Result::Continue},
        {"Close", "close", PauseDialog::Result::Continue},
        {"Replay", "replay", PauseDialog::Result::Restart},
        {"Quit", "quit", PauseDialog::Result::GoToMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        results.clear();
        // The counters keep growing over the rounds, so the checks below compare against the
        // values from before this press.
        int clicks = Events("track_click", c.click);
        int sounds = Sounds(ClickSound);
        OpenPause();
        ASSERT_TRUE(Press(std::string(Panel) + c.button));
        // The press starts the closing; the result must wait until the panel has scaled out.
        EXPECT_TRUE(results.empty()) << "reported before the panel scaled out";
        ui->RunFor(CloseSeconds);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
        EXPECT_EQ(Events("track_click", c.click) - clicks, 1);
        EXPECT_EQ(Sounds(ClickSound) - sounds, 1);
        EXPECT_FALSE(ui->Has("PauseDialog"));
    }
    EXPECT_GE(LogLines(*platform, "OnQuitButtonPressed"), 1);
}

TEST_F(BattleDialogsTest, EscapeContinuesTheBattle) {
    OpenPause();
    ui->PressKey(SDLK_ESCAPE);
    ui->RunFor(CloseSeconds);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], PauseDialog::Result::Continue);
}

TEST_F(BattleDialogsTest, PressesWhileThePauseDialogOpensOrClosesDoNothing) {
    // Does not use OpenPause, because that helper runs the opening time and this test has to press
    // while the panel is still scaling in.
    PauseDialog::Show(Canvas())->DidHideCallback = [this](PauseDialog::Result r) { results.push_back(r); };
    ui->Frames(2);
    ui->Press(std::string(Panel) + "Quit");
    ui->RunFor(OpenSeconds);
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(Press(std::string(Panel) + "Replay"));
    // Replay has already started the closing, so this press must neither change the result nor be
    // counted as a "quit" click.
    ui->Press(std::string(Panel) + "Quit");
    ui->RunFor(CloseSeconds);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], PauseDialog::Result::Restart);
    EXPECT_EQ(Events("track_click", "quit"), 0);
}

TEST_F(BattleDialogsTest, SoundSwitchTwiceComesBackSavedEachTimeAndClicksOnlyWhileOn) {
    Audio()->SetSoundEnabled(true);
    PauseDialog* dialog = OpenPause();
    int sounds = Sounds(ClickSound);
    ASSERT_TRUE(Press(std::string(Panel) + "Switches/Sound"));
    EXPECT_FALSE(Audio()->IsSoundEnabled());
    EXPECT_FALSE(dialog->IsSoundEnabled());
    EXPECT_TRUE(ui->IsShown(std::string(Panel) + "Switches/Sound/Off"));
    EXPECT_FALSE(ui->IsShown(std::string(Panel) + "Switches/Sound/On"));
    // The click sounded before the switch went off; switching on again is silent.
    EXPECT_EQ(Sounds(ClickSound) - sounds, 1);
    Shot("pause_dialog_sound_off");
    ASSERT_TRUE(Press(std::string(Panel) + "Switches/Sound"));
    EXPECT_TRUE(Audio()->IsSoundEnabled());
    EXPECT_TRUE(ui->IsShown(std::string(Panel) + "Switches/Sound/On"));
    // Still one sound after two presses: at the second press the sound was off, so its click is
    // silent although it is tracked like the first.
    EXPECT_EQ(Sounds(ClickSound) - sounds, 1);
    EXPECT_EQ(Events("track_click", "sound"), 2);
    EXPECT_TRUE(results.empty()) << "the switches keep the dialog open";
    // Saved: a restarted game finds the setting where it was left.
    ASSERT_TRUE(Press(std::string(Panel) + "Switches/Sound"));
    // The third press left the sound off. After the restart the audio service is fetched anew, so
    // the value comes from what was saved; the old dialog pointer must not be used from here on.
    Restart();
    EXPECT_FALSE(Audio()->IsSoundEnabled());
}

TEST_F(BattleDialogsTest, MusicSwitchFlipsTheMusicAndShowsIt) {
    Audio()->SetMusicEnabled(true);
    PauseDialog* dialog = OpenPause();
    ASSERT_TRUE(Press(std::string(Panel) + "Switches/Music"));
    EXPECT_FALSE(Audio()->IsMusicEnabled());
    EXPECT_FALSE(dialog->IsMusicEnabled());
    EXPECT_TRUE(ui->IsShown(std::string(Panel) + "Switches/Music/Off"));
    ASSERT_TRUE(Press(std::string(Panel) + "Switches/Music"));
    EXPECT_TRUE(Audio()->IsMusicEnabled());
    EXPECT_TRUE(ui->IsShown(std::string(Panel) + "Switches/Music/On"));
    EXPECT_EQ(Events("track_click", "music"), 2);
    // The sound effects are another switch.
    EXPECT_TRUE(Audio()->IsSoundEnabled());
}

TEST_F(BattleDialogsTest, TheShopOpensOnGoldOverThePauseAndClosesBackToIt) {
    OpenPause();
    ASSERT_TRUE(Press(std::string(Panel) + "Switches/Shop"));
    ui->RunFor(OpenSeconds);
    Engine::Object* shopObject = ui->Find("ShopDialog");
    ASSERT_NE(shopObject, nullptr);
    auto* shop = shopObject->GetComponent<Tolvar::ShopDialog>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->SelectedTab(), Tolvar::ShopDialog::TabType::Gold);
    // The shop opens on the same canvas as the pause dialog, not on one of its own.
    EXPECT_EQ(shop->Canvas(), &Canvas());
    EXPECT_EQ(Events("track_click", "shop"), 1);
    // The pause dialog stays behind it, out of reach.
    EXPECT_TRUE(ui->Has("PauseDialog"));
    // The button still exists but cannot be pressed while the shop lies over it.
    EXPECT_FALSE(ui->CanPress(*ui->Find(std::string(Panel) + "Continue")));
    Shot("pause_dialog_shop");
    // Escape must reach the top dialog alone. If the pause dialog heard it too, it would close and
    // report Continue, and results would no longer be empty.
    ui->PressKey(SDLK_ESCAPE);
    ui->RunFor(CloseSeconds);
    EXPECT_FALSE(ui->Has("ShopDialog"));
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(Press(std::string(Panel) + "Continue"));
    ui->RunFor(CloseSeconds);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], PauseDialog::Result::Continue);
}

TEST_F(BattleDialogsTest, MissionDialogNamesEachGameModeAndItsGoal) {
    struct Case {
        GameMode mode;
        const char* title;
        const char* content;
    };
    const Case cases[] = {
        {GameMode::Dual, "DUAL MODE", "Destroy the enemy Statue"},
        {GameMode::Defense, "DEFENSE MODE", "Defense against the enemy"},
        {GameMode::Boss, "BOSS BATTLE", "Defeat the Fire Boss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        MissionDialog* dialog = MissionDialog::Show(Canvas());
        ASSERT_NE(dialog, nullptr);
        // The mode is set after Show, so the dialog has to fill in the title and goal when the
        // mode arrives and not while it is being created.
        dialog->SetGameMode(c.mode);
        ui->RunFor(OpenSeconds);
        EXPECT_EQ(dialog->GameMode(), c.mode);
        EXPECT_EQ(ui->Text("MissionDialog/Panel/Title"), c.title);
        EXPECT_EQ(ui->Text("MissionDialog/Panel/Content"), c.content);
        if (c.mode == GameMode::Boss) Shot("mission_dialog");
        ASSERT_TRUE(Press("MissionDialog/Panel/Ok"));
        ui->RunFor(CloseSeconds);
        EXPECT_FALSE(ui->Has("MissionDialog"));
    }
    // One view and one "ok" click for each of the three rounds above.
    EXPECT_EQ(ScreenViews(*platform, "mission_dialog"), 3);
    EXPECT_EQ(Events("track_click", "ok"), 3);
}

TEST_F(BattleDialogsTest, MissionDialogClosesWithOkOrEscapeAndThenReports) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "ok");
        // Declared inside the loop because the callback holds a reference to it. The dialog is
        // gone before the round ends, so the callback does not outlive the counter.
        int hidden = 0;
        MissionDialog* dialog = MissionDialog::Show(Canvas());
        ASSERT_NE(dialog, nullptr);
        dialog->DidHideCallback = [&] { ++hidden; };
        ui->Frames(2);
        // Not yet open: the press is ignored.
        dialog->OnButtonOkPressed();
        // Runs the opening to its end. Had the early press been remembered, the dialog would be
        // closing by now and could have reported.
        ui->RunFor(OpenSeconds);
        EXPECT_EQ(hidden, 0);
        if (escape) ui->PressKey(SDLK_ESCAPE);
        else ASSERT_TRUE(Press("MissionDialog/Panel/Ok"));
        // As with the pause dialog, the report waits for the closing phase and does not come with
        // the press.
        EXPECT_EQ(hidden, 0);
        ui->RunFor(CloseSeconds);
        EXPECT_EQ(hidden, 1);
        EXPECT_FALSE(ui->Has("MissionDialog"));
    }
}

TEST_F(BattleDialogsTest, ReinforcementBannerLeavesByItselfAfterThreeAndAHalfSeconds) {
    int hidden = 0;
    CallReinforcementDialog* banner = CallReinforcementDialog::Show(Canvas());
    ASSERT_NE(banner, nullptr);
    banner->DidHideCallback = [&] { ++hidden; };
    EXPECT_EQ(banner->GetObject().Parent(), &Canvas());
    ui->RunFor(1.0);
    EXPECT_TRUE(banner->IsActive());
    EXPECT_TRUE(ui->IsShown("CallReinforcementDialog/Panel/Title"));
    Shot("call_reinforcement_dialog");
    // It takes no presses: what lies under it stays reachable.
    EXPECT_EQ(Engine::UiSystem::Current().HitTest(host->GetWorld(), ui->CenterOf("CallReinforcementDialog/Panel")),
              nullptr);
    // 1.0 + 2.3 = 3.3 seconds have passed, still short of three and a half, so the banner must be
    // there. The next 0.3 takes it to 3.6, by which time it must be gone.
    ui->RunFor(2.3);
    EXPECT_TRUE(ui->Has("CallReinforcementDialog"));
    EXPECT_EQ(hidden, 0);
    ui->RunFor(0.3);
    EXPECT_FALSE(ui->Has("CallReinforcementDialog"));
    EXPECT_EQ(hidden, 1);
    // Time goes on after the banner has left, to show that the callback is not called a second
    // time.
    ui->RunFor(1.0);
    EXPECT_EQ(hidden, 1);
}

TEST_F(BattleDialogsTest, ReinforcementBannerHiddenEarlyLeavesOnceAndHasNoScreen) {
    int hidden = 0;
    CallReinforcementDialog* banner = CallReinforcementDialog::Show(Canvas());
    ASSERT_NE(banner, nullptr);
    banner->DidHideCallback = [&] { ++hidden; };
    banner->Hide();  // still scaling in: ignored
    // Past the scale-in but well before the banner would leave by itself, so its presence shows
    // that the early Hide was dropped.
    ui->RunFor(0.5);
    ASSERT_TRUE(ui->Has("CallReinforcementDialog"));
    banner->Hide();
    // The second call finds the banner already closing and must not cause a second report.
    banner->Hide();
    ui->RunFor(0.3);
    EXPECT_FALSE(ui->Has("CallReinforcementDialog"));
    // Runs past the moment at which the banner would have left by itself. The count staying at 1
    // shows that an early Hide leaves no timer that reports again.
    ui->RunFor(4.0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(ScreenViews(*platform, "call_reinforcement_dialog"), 0);
}

TEST_F(BattleDialogsTest, ThePauseButtonOfABattleOpensThePauseDialogOverIt) {
    // Starts the switch to the level without waiting for it; the frames run below carry it
    // forward.
    Ovra::Utils::NoAwait([] { return Tolvar::SceneSwitch::ToLevel(2, 0.3f); });
    // Waits for both conditions, since the scene may already have its new name while the switch is
    // still in progress.
    ASSERT_TRUE(ui->RunUntil(
        [&] { return host->GetWorld().SceneName() == "LevelScene" && !Tolvar::SceneSwitch::IsSwitching(); }));
    ui->RunFor(0.5);
    // Closes the dialogs that may greet the player, if they are shown. An open one would lie over
    // the pause button. The 0.4 seconds after each press outlast the closing time.
    for (const char* ok : {"UnlockCharacterDialog/Panel/Ok", "MissionDialog/Panel/Ok"})
        if (ui->IsShown(ok)) {
            ui->Press(ok);
            ui->RunFor(0.4);
        }
    ui->RunFor(2.0);
    // The button belongs to the level's own canvas, so the dialog opened here does not use the
    // fixture's canvas or its results vector.
    ASSERT_TRUE(Press("LevelScene/Canvas/Pause"));
    ui->RunFor(OpenSeconds);
    ASSERT_TRUE(ui->IsShown("PauseDialog/Panel/Continue"));
    Shot("battle_pause_dialog");
    ASSERT_TRUE(Press(std::string(Panel) + "Continue"));
    ui->RunFor(CloseSeconds);
    EXPECT_FALSE(ui->Has("PauseDialog"));
}

}  // namespace
}  // namespace TolvarTest
