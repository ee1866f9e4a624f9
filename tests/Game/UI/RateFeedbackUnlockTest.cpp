/*
 * Exercises the rating, feedback and unlock dialogs through pointer presses, typed text and
 * Escape, checking the visible sprites and texts, the hide callbacks, and the clicks, sounds and
 * log lines they produce. Tests usually open a dialog, wait out its opening, attach a callback,
 * act, and then give it half a second to close. Inputs that should close a dialog are often sent
 * twice to prove that it closes once. Callbacks also read the dialog's state, so that state must
 * still be intact when they run. The unlock tests call the dialog's setters directly, as its
 * content is chosen by the code that opens it.
 */
#include <SDL_keycode.h>

#include <vector>

#include "Engine/Log.h"
#include "Engine/UI/Label.h"
#include "Game/UI/FeedbackDialog.h"
#include "Game/UI/RateDialog.h"
#include "Game/UI/UnlockCharacterDialog.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::FeedbackDialog;
using Tolvar::RateDialog;
using Tolvar::UnlockCharacterDialog;
using GameMode = Tolvar::ILevelConfig::GameMode;
using Tolvar::SoldierType;

// Sound names are matched as whole strings, so this must equal the name that is played.
constexpr const char* Click = "32.sfx-click";
constexpr const char* Lit = "Sprites/UI/Icons/star";
constexpr const char* Unlit = "Sprites/UI/Icons/star_empty";

class SmallBattleDialogsTest : public UiFixture {
protected:
    SmallBattleDialogsTest() { screen = MakeBackdrop(*host); }

    // The dialogs' canvas.
    Engine::Object& Canvas() { return *screen.Get(); }
    Engine::ObjectHandle screen;

    // The 0.3 s wait matters because presses during the opening are ignored, as one of the rating
    // tests checks. A test that needs to set something up before that wait calls Show itself.
    template <typename D>
    D* Open() {
        D* dialog = D::Show(Canvas());
        EXPECT_NE(dialog, nullptr);
        ui->RunFor(0.3);
        return dialog;
    }

    // For presses that must succeed. The second press on a closing dialog goes to ui->Press
    // instead, where a refusal is no failure.
    bool Press(const std::string& path) {
        Engine::UiCheck check = ui->Press(path);
        EXPECT_TRUE(check) << path << ": " << check.problem;
        return static_cast<bool>(check);
    }

    // Counts clicks whatever their label, so an unchanged total shows that no click of any kind
    // was tracked.
    int Clicks() { return Events("track_click"); }
};

// --- rate --------------------------------------------------------------------------------------

class RateDialogTest : public SmallBattleDialogsTest {
protected:
    // Star objects are numbered from 1, and the list keeps that order from left to right of the
    // numbering, so it can be compared directly with LitFirst.
    std::vector<std::string> StarSprites() {
        std::vector<std::string> out;
        for (int i = 1; i <= 5; ++i) out.push_back(ui->Sprite("RateDialog/Panel/Stars/Star" + std::to_string(i)));
        return out;
    }
    // Builds the expected row: LitFirst(3) is three lit sprites followed by two unlit ones, and
    // LitFirst(0) is five unlit.
    static std::vector<std::string> LitFirst(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i) out.push_back(i < n ? Lit : Unlit);
        return out;
    }
};

TEST_F(RateDialogTest, StarsLightUpToTheLastOnePressedAndRatingClosesWithThatCount) {
    struct Case {
        std::vector<int> presses;
        int stars;
    };
    // Pressing 3 and then 1 must end at one star, so a lower press puts stars out again; 2 and
    // then 4 shows the count growing.
    const Case cases[] = {{{3, 1}, 1}, {{5}, 5}, {{2, 4}, 4}};
    for (const Case& c : cases) {
        // Show is called directly because the stars are reset and checked before the opening has
        // run.
        RateDialog* dialog = RateDialog::Show(Canvas());
        ASSERT_NE(dialog, nullptr);
        // As the battle screen opens it: every star unlit.
        dialog->SetStars(0);
        EXPECT_EQ(StarSprites(), LitFirst(0));
        // Starts at -1, a count no rating gives, so a callback that never ran cannot pass as a
        // result.
        int stars = -1;
        std::vector<RateDialog::Result> results;
        // The pointer is captured by value, and the count is read inside the callback, where the
        // dialog must still be usable.
        dialog->DidHideCallback = [&, dialog](RateDialog::Result r) {
            results.push_back(r);
            stars = dialog->Stars();
        };
        ui->RunFor(0.3);
        int clicks = Clicks();
        int sounds = Sounds(Click);
        int lines = LogLines(*platform, "OnStarButtonPressed");
        for (int press : c.presses) {
            ASSERT_TRUE(Press("RateDialog/Panel/Stars/Star" + std::to_string(press)));
            // Checked after each press and not only at the end, so the steps in between must be
            // right as well.
            EXPECT_EQ(StarSprites(), LitFirst(press)) << press;
        }
        if (c.stars == 4) Shot("rate_dialog");
        // A star is heard, not counted.
        EXPECT_EQ(Clicks(), clicks);
        EXPECT_EQ(Sounds(Click) - sounds, static_cast<int>(c.presses.size()));
        EXPECT_EQ(LogLines(*platform, "OnStarButtonPressed") - lines, static_cast<int>(c.presses.size()));
        // The total taken above was compared before this press, which does add a tracked click.
        ASSERT_TRUE(Press("RateDialog/Panel/Rate"));
        ui->RunFor(0.5);
        EXPECT_EQ(results, std::vector<RateDialog::Result>{RateDialog::Result::Rate}) << c.stars;
        EXPECT_EQ(stars, c.stars);
        EXPECT_FALSE(ui->Has("RateDialog"));
    }
    EXPECT_EQ(Events("track_click", "rate"), 3);
    EXPECT_EQ(ScreenViews(*platform, "rate_dialog"), 3);
}

TEST_F(RateDialogTest, RatingWithoutAStarIsCountedAndHeardButStaysOpen) {
    RateDialog* dialog = Open<RateDialog>();
    bool closed = false;
    dialog->DidHideCallback = [&](RateDialog::Result) { closed = true; };
    int sounds = Sounds(Click);
    ASSERT_TRUE(Press("RateDialog/Panel/Rate"));
    ui->RunFor(0.5);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(dialog->IsActive());
    // The press is still tracked and heard although it is refused as a rating; only the closing
    // depends on a star having been chosen.
    EXPECT_EQ(Events("track_click", "rate"), 1);
    EXPECT_EQ(Sounds(Click) - sounds, 1);
}

TEST_F(RateDialogTest, CloseAndEscapeCloseOnceWithClose) {
    for (bool escape : {false, true}) {
        RateDialog* dialog = Open<RateDialog>();
        std::vector<RateDialog::Result> results;
        dialog->DidHideCallback = [&](RateDialog::Result r) { results.push_back(r); };
        // Both inputs fall within the same closing, and the one-element list below fails if the
        // second reports another result.
        for (int i = 0; i < 2; ++i) {
            if (escape) ui->PressKey(SDLK_ESCAPE);
            else ui->Press("RateDialog/Panel/Close");
        }
        ui->RunFor(0.5);
        EXPECT_EQ(results, std::vector<RateDialog::Result>{RateDialog::Result::Close}) << escape;
    }
    EXPECT_EQ(Events("track_click", "close"), 2);
}

TEST_F(RateDialogTest, PressesDuringTheOpeningDoNothing) {
    RateDialog* dialog = RateDialog::Show(Canvas());
    // Two frames are enough for the dialog to exist but not for its opening to finish.
    ui->Frames(2);
    // The outcome of both presses is ignored on purpose; the checks look at their effects, which
    // must be none.
    ui->Press("RateDialog/Panel/Stars/Star4");
    ui->Press("RateDialog/Panel/Close");
    EXPECT_EQ(dialog->Stars(), 0);
    EXPECT_EQ(StarSprites(), LitFirst(0));
    // Waits past the opening to show that the early Close was dropped and not merely postponed.
    ui->RunFor(0.5);
    EXPECT_TRUE(ui->Has("RateDialog"));
    EXPECT_EQ(Clicks(), 0);
}

// --- feedback ----------------------------------------------------------------------------------

class FeedbackDialogTest : public SmallBattleDialogsTest {};

TEST_F(FeedbackDialogTest, TheTypedTextIsStillReadableInTheCallback) {
    struct Case {
        const char* button;
        const char* click;  // none for send
    };
    // Send closes the dialog without a tracked click, while Close tracks one; both play the click
    // sound.
    for (Case c : {Case{"Send", nullptr}, Case{"Close", "close"}}) {
        FeedbackDialog* dialog = Open<FeedbackDialog>();
        std::string text;
        int calls = 0;
        dialog->DidHideCallback = [&, dialog] {
            ++calls;
            // Copied during the callback, because the dialog is gone by the time the text is
            // compared.
            text = dialog->Text();
        };
        // Pressing the field comes first so that the typed text has somewhere to go.
        ASSERT_TRUE(Press("FeedbackDialog/Panel/Field"));
        ui->Type("More archers please");
        EXPECT_EQ(dialog->Text(), "More archers please");
        if (c.click) Shot("feedback_dialog");
        int clicks = Clicks();
        int sounds = Sounds(Click);
        ASSERT_TRUE(Press(std::string("FeedbackDialog/Panel/") + c.button));
        // Repeats the press on the closing dialog; calls, clicks and sounds must all still count
        // one.
        ui->Press(std::string("FeedbackDialog/Panel/") + c.button);
        ui->RunFor(0.5);
        EXPECT_EQ(calls, 1) << c.button;
        EXPECT_EQ(text, "More archers please") << c.button;
        EXPECT_EQ(Clicks() - clicks, c.click ? 1 : 0) << c.button;
        EXPECT_EQ(Sounds(Click) - sounds, 1) << c.button;
        EXPECT_FALSE(ui->Has("FeedbackDialog"));
    }
    // Only the Send pass writes this line, while both passes record a screen view.
    EXPECT_EQ(LogLines(*platform, "OnSendButtonPressed"), 1);
    EXPECT_EQ(ScreenViews(*platform, "feedback_dialog"), 2);
}

TEST_F(FeedbackDialogTest, EscapeClosesItLikeTheCloseButton) {
    FeedbackDialog* dialog = Open<FeedbackDialog>();
    int calls = 0;
    dialog->DidHideCallback = [&] { ++calls; };
    ui->PressKey(SDLK_ESCAPE);
    ui->RunFor(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Events("track_click", "close"), 1);
}

// --- unit unlock -------------------------------------------------------------------------------

class UnlockCharacterDialogTest : public SmallBattleDialogsTest {
protected:
    // Object names below Panel/Cards, in the order in which ShownCards reports them. A card
    // missing from this list would go unnoticed when visible.
    static constexpr const char* Cards[] = {"Miner", "Swordmen", "Archer", "Hoplite", "Bombardier", "Wizard", "Giant", "Statue"};

    // Returns every visible card and not just the first, so comparing with a one-element list also
    // proves that the other seven are hidden.
    std::vector<std::string> ShownCards() {
        std::vector<std::string> out;
        for (const char* card : Cards)
            if (ui->IsShown(std::string("UnlockCharacterDialog/Panel/Cards/") + card)) out.push_back(card);
        return out;
    }
    std::string Title() { return ui->Text("UnlockCharacterDialog/Panel/Title"); }
    std::string Content() { return ui->Text("UnlockCharacterDialog/Panel/Content"); }
};

TEST_F(UnlockCharacterDialogTest, OpensOnTheDefaultKindsCard) {
    Open<UnlockCharacterDialog>();
    EXPECT_EQ(ShownCards(), std::vector<std::string>{"Miner"});
    EXPECT_EQ(Title(), "MINER");
    EXPECT_EQ(ScreenViews(*platform, "unlock_character_dialog"), 1);
}

TEST_F(UnlockCharacterDialogTest, AnUnlockedKindShowsItsCardAndTexts) {
    UnlockCharacterDialog* dialog = Open<UnlockCharacterDialog>();
    dialog->SetType(SoldierType::Archer);
    EXPECT_EQ(dialog->Type(), SoldierType::Archer);
    EXPECT_EQ(ShownCards(), std::vector<std::string>{"Archer"});
    EXPECT_EQ(Title(), "ARCHER");
    EXPECT_FALSE(Content().empty());
    // The setters ran outside a frame, so one is run before the picture is taken.
    ui->Frames(1);
    Shot("unlock_character_dialog");
}

TEST_F(UnlockCharacterDialogTest, GameModesHaveTheirTitlesAndLeaveTheCardsAlone) {
    struct Case {
        GameMode mode;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {GameMode::Dual, "DUAL MODE", "Destroy the enemy Statue"},
        {GameMode::Defense, "AMBUSH!", "Your army has been attacked!\nSurvive until the Sun sets"},
        {GameMode::Boss, "BOSS MODE", "Destroy the enemy Statue and Boss"},
    };
    UnlockCharacterDialog* dialog = Open<UnlockCharacterDialog>();
    for (const Case& c : cases) {
        dialog->SetGameMode(c.mode);
        EXPECT_EQ(dialog->GameMode(), c.mode);
        EXPECT_EQ(Title(), c.title);
        EXPECT_EQ(Content(), c.text);
        // Miner is the card from the opening; a mode changes the texts only.
        EXPECT_EQ(ShownCards(), std::vector<std::string>{"Miner"}) << c.title;
        if (c.mode == GameMode::Defense) {
            ui->Frames(1);
            Shot("unlock_character_dialog_ambush");
        }
    }
    // The second line of the ambush is coloured.
    dialog->SetGameMode(GameMode::Defense);
    // Content() compares equal to the text without any tags, so the colours have to be read from
    // the label's own text. The colour passed here is the base for untagged text.
    auto runs = Engine::ParseColorTags(ui->Find("UnlockCharacterDialog/Panel/Content")->GetComponent<Engine::Label>()->Text(),
                                       Engine::Color::Hex("#f4f1ea"));
    // An ASSERT, because the lines below index the second run.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].text, "Survive until the Sun sets");
    EXPECT_NE(runs[1].color, runs[0].color);
}

TEST_F(UnlockCharacterDialogTest, ZombieNightsNameTheNightWhateverWasShownBefore) {
    struct Case {
        bool hasBoss;
        bool zombie;
        const char* title;
        const char* text;
    };
    // A zombie night takes its title from the number, 3 giving "Night 3", and the boss flag only
    // changes the text. Without the zombie flag the number is not shown and the boss texts apply.
    const Case cases[] = {
        {true, true, "Night 3", "Fight with Boss & Survive until the Sun sets!"},
        {false, true, "Night 3", "Survive until the Sun sets!"},
        {true, false, "BOSS MODE", "Destroy the enemy Statue and Boss"},
    };
    for (const Case& c : cases) {
        UnlockCharacterDialog* dialog = Open<UnlockCharacterDialog>();
        // Leaves another kind and mode behind first, so the expected texts can only come from
        // UpdateContent.
        dialog->SetType(SoldierType::Giant);
        dialog->SetGameMode(GameMode::Boss);
        dialog->UpdateContent(3, c.hasBoss, c.zombie);
        EXPECT_EQ(Title(), c.title);
        EXPECT_EQ(Content(), c.text);
        if (c.zombie && c.hasBoss) {
            ui->Frames(1);
            Shot("unlock_character_dialog_night");
        }
        // Removed directly instead of through Ok, with one frame to let it go before the next case
        // opens its own.
        dialog->GetObject().Destroy();
        ui->Frames(1);
    }
}

TEST_F(UnlockCharacterDialogTest, AKindWithoutACardHidesEveryCardAndKeepsTheTexts) {
    UnlockCharacterDialog* dialog = Open<UnlockCharacterDialog>();
    dialog->SetType(SoldierType::Nightwing);
    EXPECT_TRUE(ShownCards().empty());
    // The title stays as it was at the opening, since a kind without a card does not touch the
    // texts.
    EXPECT_EQ(Title(), "MINER");
}

TEST_F(UnlockCharacterDialogTest, AnUnknownGameModeIsLoggedAndChangesNothing) {
    UnlockCharacterDialog* dialog = Open<UnlockCharacterDialog>();
    // Gives the dialog a title other than the default, so that keeping it can be told apart from
    // falling back to MINER.
    dialog->SetGameMode(GameMode::Boss);
    Engine::LogCapture log;
    // The cast makes a value with no texts of its own; the number must appear in the error so that
    // the log shows what was passed.
    dialog->SetGameMode(static_cast<GameMode>(7));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "game mode 7"));
    EXPECT_EQ(Title(), "BOSS MODE");
    EXPECT_TRUE(dialog->IsActive());
}

TEST_F(UnlockCharacterDialogTest, OkAndEscapeLetTheBattleBeginOnce) {
    for (bool escape : {false, true}) {
        UnlockCharacterDialog* dialog = Open<UnlockCharacterDialog>();
        int calls = 0;
        dialog->DidHideCallback = [&] { ++calls; };
        // Battle start hangs on this callback, so a double press or a repeated Escape must not run
        // it twice.
        for (int i = 0; i < 2; ++i) {
            if (escape) ui->PressKey(SDLK_ESCAPE);
            else ui->Press("UnlockCharacterDialog/Panel/Ok");
        }
        ui->RunFor(0.5);
        EXPECT_EQ(calls, 1) << escape;
        EXPECT_FALSE(ui->Has("UnlockCharacterDialog"));
    }
    // One tracked click per pass: Escape counts as "ok" here, not as "close" as in the other two
    // dialogs.
    EXPECT_EQ(Events("track_click", "ok"), 2);
}

}  // namespace
}  // namespace TolvarTest
