/*
 * Checks the settings dialog, from its audio switches, links and version text to restoring
 * purchases, and then the standalone music and sound buttons. Presses go through the UI by path,
 * and their effect is read back from the audio service, the icons, the recorded click events and
 * the log. The audio state belongs to the service and not to the dialog, so it outlives the dialog
 * and even a restart of the game. Tests that need the dialog usable open it fully first, because
 * it ignores presses during its opening.
 */
#include <SDL_keycode.h>

#include <optional>
#include <stdexcept>

#include "Engine/Log.h"
#include "Game/Services/Audio.h"
#include "Game/Services/IapManager.h"
#include "Game/UI/AudioToggleButton.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/SettingsDialog.h"
#include "Native/Platform/NativeSide.h"
#include "Native/Store/TestStore.h"
#include "Runtime/Core/Observer.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::SettingsDialog;

constexpr const char* On = "Sprites/UI/Icons/check";
constexpr const char* Off = "Sprites/UI/Icons/close";
constexpr const char* Click = "32.sfx-click";
// Ends with a slash, so that a row's name and the part below it can be appended directly.
constexpr const char* Switches = "SettingsDialog/Panel/Switches/";

// A purchase service whose restore answers (or breaks) when the test says.
class HeldRestore : public Ovra::ObserverManager<Tolvar::IapObserver>, public Tolvar::IIapManager {
public:
    // The other calls answer at once with empty or fixed values. Only the restore is held back.
    std::string GetItemPrice(const std::string&) const override { return {}; }
    bool IsOwned(const std::string&) const override { return false; }
    Engine::Task<Tolvar::IapPurchaseResult> Purchase(const std::string&) override {
        return Engine::FromResult(Tolvar::IapPurchaseResult{});
    }
    // Hands out the task of the source below, which stays pending until the test completes it.
    Engine::Task<bool> RestoreTransactions() override { return restore.GetTask(); }
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override {}

    // Public, so that the test can decide when and how the restore ends.
    Engine::TaskCompletionSource<bool> restore;
};

class SettingsDialogTest : public UiFixture {
protected:
    // The backdrop belongs to the current host, so a test that calls Restart() and then shows a
    // dialog has to make it again.
    SettingsDialogTest() { screen = MakeBackdrop(*host); }

    // The dialogs' canvas.
    Engine::Object& Canvas() { return *screen.Get(); }
    Engine::ObjectHandle screen;

    // Looked up on every call and not kept, so that after a Restart() the service of the new run
    // is the one asked.
    std::shared_ptr<Tolvar::ICustomAudioManager> Audio() { return Service<Tolvar::ICustomAudioManager>(); }

    // Shown and fully open.
    SettingsDialog* Open() {
        SettingsDialog* dialog = SettingsDialog::Show(Canvas());
        // A fatal assertion cannot be used in a function that returns a value, so a null dialog is
        // only recorded here and still returned.
        EXPECT_NE(dialog, nullptr);
        ui->RunFor(0.3);
        return dialog;
    }

    // For presses that have to succeed: a failure is recorded with its path and reason, and the
    // result lets the caller stop. Where a press may or should fail, the tests call ui->Press
    // directly.
    bool Press(const std::string& path) {
        Engine::UiCheck check = ui->Press(path);
        EXPECT_TRUE(check) << path << ": " << check.problem;
        return static_cast<bool>(check);
    }
};

TEST_F(SettingsDialogTest, OpensWithTheAudioSwitchesAsTheyStandAndTheVersion) {
    // The version is put in place before the dialog is opened, so that the dialog finds it when it
    // fills in its text.
    platform->Side().UpdateSettings([](Native::NativeSettings& s) {
        s.versionName = "2.0";
        s.versionCode = "7";
    });
    // Only the music is turned off. With the two switches in different states, a mix-up between
    // them would show.
    Audio()->SetMusicEnabled(false);
    SettingsDialog* dialog = Open();
    EXPECT_FALSE(dialog->IsMusicEnabled());
    EXPECT_TRUE(dialog->IsSoundEnabled());
    EXPECT_EQ(ui->Sprite(std::string(Switches) + "Music/Switch/Icon"), Off);
    EXPECT_EQ(ui->Sprite(std::string(Switches) + "Sound/Switch/Icon"), On);
    EXPECT_EQ(ui->Text("SettingsDialog/Panel/Version"), "2.0.Build7");
    EXPECT_EQ(ScreenViews(*platform, "settings_dialog"), 1);
    Shot("settings_dialog");
}

TEST_F(SettingsDialogTest, VersionTextJoinsNameAndCode) {
    EXPECT_EQ(SettingsDialog::VersionText("1.2.3", "45"), "1.2.3.Build45");
    EXPECT_EQ(SettingsDialog::VersionText("2.0", "7"), "2.0.Build7");
}

TEST_F(SettingsDialogTest, PressesDuringTheOpeningDoNothing) {
    SettingsDialog::Show(Canvas());
    ui->Frames(2);
    // Two frames in, the dialog is still opening. Whether the press lands does not matter, only
    // that it changes and counts nothing.
    ui->Press(std::string(Switches) + "Music/Switch");
    EXPECT_TRUE(Audio()->IsMusicEnabled());
    EXPECT_EQ(Events("track_click", "music"), 0);
}

TEST_F(SettingsDialogTest, MusicSwitchPressedTwiceComesBackAndCountsEachPress) {
    SettingsDialog* dialog = Open();
    ASSERT_TRUE(Press(std::string(Switches) + "Music/Switch"));
    EXPECT_FALSE(Audio()->IsMusicEnabled());
    EXPECT_FALSE(dialog->IsMusicEnabled());
    EXPECT_EQ(ui->Sprite(std::string(Switches) + "Music/Switch/Icon"), Off);
    Shot("settings_dialog_music_off");
    // The second press must undo the first in the service and in the icon alike, while both
    // presses are counted.
    ASSERT_TRUE(Press(std::string(Switches) + "Music/Switch"));
    EXPECT_TRUE(Audio()->IsMusicEnabled());
    EXPECT_EQ(ui->Sprite(std::string(Switches) + "Music/Switch/Icon"), On);
    EXPECT_EQ(Events("track_click", "music"), 2);
    // Sound effects are another switch.
    EXPECT_TRUE(Audio()->IsSoundEnabled());
}

TEST_F(SettingsDialogTest, SoundSwitchClickIsHeardSwitchingOffButNotSwitchingOn) {
    Open();
    // One starting count serves both presses, so the second check below is a running total.
    int before = Sounds(Click);
    ASSERT_TRUE(Press(std::string(Switches) + "Sound/Switch"));
    EXPECT_FALSE(Audio()->IsSoundEnabled());
    EXPECT_EQ(ui->Sprite(std::string(Switches) + "Sound/Switch/Icon"), Off);
    // The click is still heard although the press silences the effects, so it has to come before
    // the switch takes effect.
    EXPECT_EQ(Sounds(Click) - before, 1);
    ASSERT_TRUE(Press(std::string(Switches) + "Sound/Switch"));
    EXPECT_TRUE(Audio()->IsSoundEnabled());
    // Still one: the click of the press that turns the sound back on falls while the effects are
    // off.
    EXPECT_EQ(Sounds(Click) - before, 1);
    EXPECT_EQ(Events("track_click", "sound"), 2);
}

// Both buttons only leave a click event, a log line and a sound. The checks after the loop make
// sure that nothing else has moved.
TEST_F(SettingsDialogTest, NotificationAndLanguageAreOnlyCounted) {
    struct Case {
        const char* path;
        const char* click;
        // The handler's name, looked for in the log.
        const char* member;
    };
    const Case cases[] = {
        {"SettingsDialog/Panel/Switches/Notification/Switch", "notification", "OnNotificationButtonPressed"},
        {"SettingsDialog/Panel/Actions/Language", "language", "OnLanguageButtonPressed"},
    };
    SettingsDialog* dialog = Open();
    // Remembered before the press, since the switch must keep whatever icon it had.
    std::string notificationSprite = ui->Sprite(std::string(Switches) + "Notification/Switch/Icon");
    for (const Case& c : cases) {
        int sounds = Sounds(Click);
        ASSERT_TRUE(Press(c.path));
        EXPECT_EQ(Events("track_click", c.click), 1) << c.click;
        EXPECT_EQ(LogLines(*platform, c.member), 1) << c.click;
        EXPECT_EQ(Sounds(Click) - sounds, 1) << c.click;
    }
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_TRUE(Audio()->IsMusicEnabled());
    EXPECT_TRUE(Audio()->IsSoundEnabled());
    EXPECT_EQ(ui->Sprite(std::string(Switches) + "Notification/Switch/Icon"), notificationSprite);
    EXPECT_FALSE(ui->Has("InfoDialog"));
}

TEST_F(SettingsDialogTest, LinkButtonsOpenTheirPages) {
    struct Case {
        const char* path;
        const char* click;
        const char* url;
    };
    const Case cases[] = {
        {"SettingsDialog/Panel/Actions/Policy", "policy", SettingsDialog::URL_POLICY},
        {"SettingsDialog/Panel/Social/Facebook", "facebook", SettingsDialog::URL_FACEBOOK},
        {"SettingsDialog/Panel/Social/Twitter", "twitter", SettingsDialog::URL_TWITTER},
        {"SettingsDialog/Panel/Social/TikTok", "tiktok", SettingsDialog::URL_TIKTOK},
    };
    // Two of the buttons lead to the same page. If that changes, this line tells it before the
    // table above is misread.
    EXPECT_STREQ(SettingsDialog::URL_TIKTOK, SettingsDialog::URL_POLICY);
    Open();
    for (const Case& c : cases) {
        // A new capture for each button, so that a page logged by an earlier press cannot satisfy
        // a later check. That matters here because two of the addresses are equal.
        Engine::LogCapture log;
        ASSERT_TRUE(Press(c.path));
        EXPECT_EQ(Events("track_click", c.click), 1) << c.click;
        // Handed to the desktop's opener, or logged where there is none.
        EXPECT_TRUE(log.Contains(c.url)) << c.click;
    }
}

TEST_F(SettingsDialogTest, CloseButtonAndEscapeCloseItOnce) {
    // Both ways out are tried, each with its action done twice in a row. The second one meets a
    // dialog that is already closing and must have no effect.
    for (bool escape : {false, true}) {
        Open();
        std::vector<SettingsDialog::Result> results;
        Tolvar::SettingsDialog* dialog = ui->Find("SettingsDialog")->GetComponent<SettingsDialog>();
        dialog->DidHideCallback = [&](SettingsDialog::Result r) { results.push_back(r); };
        if (escape) {
            ui->PressKey(SDLK_ESCAPE);
            ui->PressKey(SDLK_ESCAPE);
        } else {
            ASSERT_TRUE(Press("SettingsDialog/Panel/Close"));
            // Called directly, because this press is free to fail.
            ui->Press("SettingsDialog/Panel/Close");
        }
        ui->RunFor(0.5);
        // One result for two presses. The wait above is longer than the scale-out, so a late
        // second result would have come by now.
        EXPECT_EQ(results, std::vector<SettingsDialog::Result>{SettingsDialog::Result::Close}) << escape;
        EXPECT_FALSE(ui->Has("SettingsDialog")) << escape;
    }
    // One event for each turn of the loop, and none for the repeated presses.
    EXPECT_EQ(Events("track_click", "close"), 2);
}

// Follows a restore from the press through the blocker to the message box, once for each outcome.
TEST_F(SettingsDialogTest, RestoreWaitsBehindTheBlockerAndTellsTheOutcome) {
    struct Case {
        bool succeeds;
        const char* message;
    };
    for (Case c : {Case{true, "Restore purchases succeeded"}, Case{false, "Failed to restore purchases"}}) {
        // The test store is told the outcome before the button is pressed.
        platform->Store()->Settings().restoreSucceeds = c.succeeds;
        Open();
        ASSERT_TRUE(Press("SettingsDialog/Panel/Actions/Restore"));
        EXPECT_TRUE(ui->IsShown("BlockDialog")) << c.message;
        EXPECT_FALSE(ui->Press("SettingsDialog/Panel/Close")) << "the blocker takes presses";
        ASSERT_TRUE(ui->RunUntil([&] { return ui->Has("InfoDialog"); }, 3.0)) << c.message;
        // The blocker must be gone by the time the box is up, or the box's own button could not be
        // pressed.
        EXPECT_FALSE(ui->Has("BlockDialog"));
        EXPECT_EQ(ui->Text("InfoDialog/Panel/Message"), c.message);
        // The box only informs, so it offers Ok and no Cancel.
        EXPECT_FALSE(ui->IsShown("InfoDialog/Panel/Buttons/Cancel"));
        ui->RunFor(0.3);
        if (!c.succeeds) Shot("settings_dialog_restore_failed");
        ASSERT_TRUE(Press("InfoDialog/Panel/Buttons/Ok"));
        ui->RunFor(0.3);
        // The settings stay open behind it.
        ASSERT_TRUE(Press("SettingsDialog/Panel/Close"));
        ui->RunFor(0.5);
    }
    EXPECT_EQ(Events("track_click", "restore_purchase"), 2);
}

// A restore that ends in an exception must be handled like one that fails: blocker gone, message
// shown, settings usable again.
TEST_F(SettingsDialogTest, ABrokenRestoreStillTakesTheBlockerAwayAndSaysItFailed) {
    auto held = std::make_shared<HeldRestore>();
    // Swapped in before the dialog is opened, so that the Restore button reaches the held service.
    SwappedService<Tolvar::IIapManager> swap(held);
    Open();
    ASSERT_TRUE(Press("SettingsDialog/Panel/Actions/Restore"));
    // Nothing has answered yet, so the blocker has to stay for as long as the task is pending.
    ui->Frames(3);
    EXPECT_TRUE(ui->IsShown("BlockDialog"));
    Engine::LogCapture log;
    // Ends the pending task with an exception. Its text is looked for in the log below, while the
    // player only sees the general message.
    held->restore.TrySetException(std::make_exception_ptr(std::runtime_error("store went away")));
    ui->Frames(2);
    EXPECT_FALSE(ui->Has("BlockDialog"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "store went away"));
    ASSERT_TRUE(ui->Has("InfoDialog"));
    EXPECT_EQ(ui->Text("InfoDialog/Panel/Message"), "Failed to restore purchases");
    ui->RunFor(0.3);
    ASSERT_TRUE(Press("InfoDialog/Panel/Buttons/Ok"));
    ui->RunFor(0.3);
    // Only asks whether the button could be pressed, which is enough to show that nothing covers
    // the settings any more.
    EXPECT_TRUE(ui->CanPress(*ui->Find("SettingsDialog/Panel/Close")));
}

TEST_F(SettingsDialogTest, SwitchesSurviveARestart) {
    Open();
    ASSERT_TRUE(Press(std::string(Switches) + "Music/Switch"));
    ASSERT_TRUE(Press(std::string(Switches) + "Sound/Switch"));
    // Pointers and handles from before this call belong to the old run, so the backdrop is made
    // again and the dialog opened anew.
    Restart();
    screen = MakeBackdrop(*host);
    EXPECT_FALSE(Audio()->IsMusicEnabled());
    EXPECT_FALSE(Audio()->IsSoundEnabled());
    SettingsDialog* dialog = Open();
    EXPECT_FALSE(dialog->IsMusicEnabled());
    EXPECT_FALSE(dialog->IsSoundEnabled());
    EXPECT_EQ(ui->Sprite(std::string(Switches) + "Music/Switch/Icon"), Off);
    EXPECT_EQ(ui->Sprite(std::string(Switches) + "Sound/Switch/Icon"), Off);
    // And back on, which also lasts.
    ASSERT_TRUE(Press(std::string(Switches) + "Music/Switch"));
    // No dialog is opened after this second restart, so no backdrop is needed: the service alone
    // is asked. The sound is still off from the first round, as only the music was switched back.
    Restart();
    EXPECT_TRUE(Audio()->IsMusicEnabled());
    EXPECT_FALSE(Audio()->IsSoundEnabled());
}

// Takes over the whole fixture under another name, so that the button tests are listed on their
// own.
class AudioToggleButtonTest : public SettingsDialogTest {};

TEST_F(AudioToggleButtonTest, EachPressFlipsItsSwitchAndShowsIt) {
    struct Case {
        const char* kind;
        bool music;
        const char* offClick;
        const char* onClick;
        const char* onIcon;
        const char* offIcon;
        // Whether the click is heard switching off / switching on.
        bool heardOff;
        bool heardOn;
    };
    // The sound button behaves the other way round from the switch in the settings: silent when
    // switching off, heard when switching on. The music button is heard both times.
    const Case cases[] = {
        {"MusicButton", true, "music_off", "music_on", "Sprites/UI/Icons/music_on", "Sprites/UI/Icons/music_off", true, true},
        {"SoundButton", false, "sound_off", "sound_on", "Sprites/UI/Icons/sound_on", "Sprites/UI/Icons/sound_off", false, true},
    };
    for (const Case& c : cases) {
        Engine::Object* button = host->GetWorld().Instantiate(std::string("Prefabs/UI/Widgets/") + c.kind, &Canvas());
        ASSERT_NE(button, nullptr) << c.kind;
        ui->Frames(1);
        // Asks the service anew on every call and picks the switch that belongs to this kind of
        // button.
        auto isOn = [&] { return c.music ? Audio()->IsMusicEnabled() : Audio()->IsSoundEnabled(); };
        EXPECT_EQ(ui->Sprite(std::string(c.kind) + "/Icon"), c.onIcon) << c.kind;
        int sounds = Sounds(Click);
        // No opening to wait for: the first frame's press counts.
        ASSERT_TRUE(Press(c.kind));
        EXPECT_FALSE(isOn()) << c.kind;
        EXPECT_EQ(ui->Sprite(std::string(c.kind) + "/Icon"), c.offIcon) << c.kind;
        EXPECT_EQ(Events("track_click", c.offClick), 1) << c.kind;
        EXPECT_EQ(Sounds(Click) - sounds, c.heardOff ? 1 : 0) << c.kind;
        // At least one and not exactly one, because both kinds write the same line and the log
        // runs on from one turn to the next.
        EXPECT_GE(LogLines(*platform, "OnPressed: isEnabled = False"), 1) << c.kind;
        ASSERT_TRUE(Press(c.kind));
        EXPECT_TRUE(isOn()) << c.kind;
        EXPECT_EQ(ui->Sprite(std::string(c.kind) + "/Icon"), c.onIcon) << c.kind;
        EXPECT_EQ(Events("track_click", c.onClick), 1) << c.kind;
        // The total of both presses: two for the music button, one for the sound button.
        EXPECT_EQ(Sounds(Click) - sounds, (c.heardOff ? 1 : 0) + (c.heardOn ? 1 : 0)) << c.kind;
        EXPECT_GE(LogLines(*platform, "OnPressed: isEnabled = True"), 1) << c.kind;
        // Removed, with a frame to take effect, before the next kind is made on the same canvas.
        button->Destroy();
        ui->Frames(1);
    }
}

TEST_F(AudioToggleButtonTest, ShowsTheSwitchAsItStandsWhenMade) {
    // Set before the buttons exist, so they have to read the state when they are made and cannot
    // rely on seeing it change. The music stays on, which keeps the two icons apart.
    Audio()->SetSoundEnabled(false);
    host->GetWorld().Instantiate("Prefabs/UI/Widgets/SoundButton", &Canvas());
    host->GetWorld().Instantiate("Prefabs/UI/Widgets/MusicButton", &Canvas());
    ui->Frames(1);
    EXPECT_EQ(ui->Sprite("SoundButton/Icon"), "Sprites/UI/Icons/sound_off");
    EXPECT_EQ(ui->Sprite("MusicButton/Icon"), "Sprites/UI/Icons/music_on");
}

}  // namespace
}  // namespace TolvarTest
