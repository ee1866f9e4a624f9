/*
 * Drives the message dialog, the press blocker, the fading cover with its scene switch, and the
 * flying reward text through the UI fixture. Each test creates or fetches a widget, lets time pass
 * with RunFor or Frames, and then reads paths, alphas, sounds and events. The waits are part of
 * what is tested: many checks sit just before or just after an opening, a fade or a closing should
 * have ended.
 */
#include <SDL_keycode.h>

#include "Engine/UI/Image.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/EffectCollect.h"
#include "Game/UI/InfoDialog.h"
#include "Game/UI/SceneSwitch.h"
#include "Game/UI/TransitionLayer.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::InfoDialog;

class SharedDialogsTest : public UiFixture {
protected:
    SharedDialogsTest() { Load("MapScene"); }
};

TEST_F(SharedDialogsTest, MessageSetRightAfterShowIsShownAndButtonsWaitForTheOpening) {
    InfoDialog* box = InfoDialog::Show(Canvas());
    ASSERT_NE(box, nullptr);
    box->SetContent("Failed to watch ad");
    std::vector<InfoDialog::Result> results;
    // The vector keeps each report in order, so a repeated callback would show as a second entry.
    box->DidHideCallback = [&](InfoDialog::Result r) { results.push_back(r); };
    EXPECT_EQ(ui->Text("InfoDialog/Panel/Message"), "Failed to watch ad");
    // Still opening: the press is ignored.
    ui->Press("InfoDialog/Panel/Buttons/Ok");
    // A zero count shows that the early press is dropped before it is tracked, not merely before
    // the dialog closes.
    EXPECT_EQ(Events("track_click", "ok"), 0);
    ui->RunFor(0.3);
    Shot("info_dialog");
    // Sounds are compared with a count taken here, so earlier ones do not matter.
    int before = Sounds("32.sfx-click");
    // Two quick presses: one click, one sound, one callback.
    ASSERT_TRUE(ui->Press("InfoDialog/Panel/Buttons/Ok"));
    // The return value is left open on purpose: what counts is that this press adds no click,
    // sound or callback.
    ui->Press("InfoDialog/Panel/Buttons/Ok");
    ui->RunFor(0.5);
    EXPECT_EQ(results, std::vector<InfoDialog::Result>{InfoDialog::Result::Ok});
    EXPECT_EQ(Events("track_click", "ok"), 1);
    EXPECT_EQ(Sounds("32.sfx-click") - before, 1);
    EXPECT_FALSE(ui->Has("InfoDialog"));
}

TEST_F(SharedDialogsTest, CaptionsAndTheCancelLayerFollowTheirSetters) {
    InfoDialog* box = InfoDialog::Show(Canvas());
    box->SetOkText("Retry");
    EXPECT_EQ(ui->Text("InfoDialog/Panel/Buttons/Ok/Caption"), "Retry");
    EXPECT_FALSE(ui->IsShown("InfoDialog/Panel/Buttons/Cancel"));
    box->SetHasCancel(true);
    EXPECT_TRUE(ui->IsShown("InfoDialog/Panel/Buttons/Cancel"));
    // Escape is the cancel button.
    InfoDialog::Result result = InfoDialog::Result::Ok;
    // The result starts as Ok, so Cancel can only have come from the callback.
    box->DidHideCallback = [&](InfoDialog::Result r) { result = r; };
    ui->RunFor(0.3);
    ui->PressKey(SDLK_ESCAPE);
    ui->RunFor(0.5);
    EXPECT_EQ(result, InfoDialog::Result::Cancel);
}

TEST_F(SharedDialogsTest, TheBlockerTakesEveryPressUntilItGoes) {
    // The button must exist first; otherwise the refused press below could simply mean a wrong
    // path.
    ASSERT_TRUE(ui->Has("MapScene/Canvas/Back"));
    Tolvar::BlockDialog* blocker = Tolvar::BlockDialog::Show(Canvas());
    ASSERT_NE(blocker, nullptr);
    EXPECT_FALSE(ui->Press("MapScene/Canvas/Back"));
    {
        // The scope is handed an existing blocker and ends at the closing brace, which is what
        // releases the presses.
        Tolvar::BlockerScope scope(blocker);
    }
    ui->Frames(1);
    EXPECT_TRUE(ui->CanPress(*ui->Find("MapScene/Canvas/Back")));
}

// Loads no scene of its own, so a test that needs one has to call Load itself.
class TransitionLayerTest : public UiFixture {};

TEST_F(TransitionLayerTest, FadeOutAfterFadeInHidesTheCover) {
    auto* layer = Tolvar::TransitionLayer::Instance();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(Tolvar::TransitionLayer::Instance(), layer);
    auto in = layer->FadeIn(0.5f);
    // Runs 0.1 s past the 0.5 s fade, so the end state is read and not the last step.
    ui->RunFor(0.6);
    EXPECT_TRUE(in.IsDone());
    EXPECT_NEAR(layer->image.Get()->Alpha(), 1.0f, 0.01);
    auto out = layer->FadeOut(0.5f);
    ui->RunFor(0.6);
    EXPECT_TRUE(out.IsDone());
    // The cover must be hidden altogether; an alpha of zero alone would not satisfy this.
    EXPECT_FALSE(layer->IsShown());
}

TEST_F(TransitionLayerTest, ANewerFadeTakesOverAndTheStoppedOneStillCompletes) {
    auto* layer = Tolvar::TransitionLayer::Instance();
    layer->FadeIn(0.1f);
    ui->RunFor(0.2);
    auto out = layer->FadeOut(1.0f);
    // Stops in the middle of the one-second fade. The bounds below are wide, so the test does not
    // depend on the exact curve.
    ui->RunFor(0.5);
    float halfway = layer->image.Get()->Alpha();
    EXPECT_GT(halfway, 0.05f);
    EXPECT_LT(halfway, 0.95f);
    auto in = layer->FadeIn(1.0f);
    ui->Frames(2);
    // The alpha turns back up from where it stood.
    EXPECT_GE(layer->image.Get()->Alpha(), halfway - 0.01f);
    // The replaced fade's handle is still open two frames after the takeover, and is done by the
    // time the new fade has run out.
    EXPECT_FALSE(out.IsDone());
    ui->RunFor(1.1);
    EXPECT_TRUE(in.IsDone());
    EXPECT_TRUE(out.IsDone());
    // The newest fade decided the screen.
    EXPECT_TRUE(layer->IsShown());
}

TEST_F(TransitionLayerTest, OneSceneSwitchAtATime) {
    Load("MapScene");
    auto first = Tolvar::SceneSwitch::To("GameModeScene", 0.5f);
    EXPECT_TRUE(Tolvar::SceneSwitch::IsSwitching());
    auto second = Tolvar::SceneSwitch::To("MapScene", 0.5f);
    // A switch asked for during another is refused at once with a false result; it is not queued
    // for later.
    EXPECT_TRUE(second.IsDone());
    EXPECT_FALSE(second.Result());
    ui->RunFor(1.5);
    // Asserted before Result is read, because the result means something only for a finished
    // switch.
    ASSERT_TRUE(first.IsDone());
    EXPECT_TRUE(first.Result());
    EXPECT_EQ(host->GetWorld().SceneName(), "GameModeScene");
    EXPECT_FALSE(Tolvar::SceneSwitch::IsSwitching());
    EXPECT_FALSE(Tolvar::TransitionLayer::Instance()->IsShown());
    // An unknown scene fails the switch without leaving the cover up.
    auto bad = Tolvar::SceneSwitch::To("NoSuchScene", 0.25f);
    ui->RunFor(1.0);
    ASSERT_TRUE(bad.IsDone());
    EXPECT_FALSE(bad.Result());
    EXPECT_FALSE(Tolvar::TransitionLayer::Instance()->IsShown());
}

class EffectCollectTest : public UiFixture {
protected:
    EffectCollectTest() { Load("MapScene"); }
};

TEST_F(EffectCollectTest, RisesWhileOpaqueThenFadesOutAndLeavesTheCanvas) {
    struct Case {
        float duration;
        double opaqueUntil;  // seconds, about
    };
    // For 1.4 s the alpha is read at 0.35 s and again at 1.5 s; for 2.5 s at 0.7 s and 2.6 s. So
    // the first reading falls 0.1 s before the fade is due and the second 0.1 s after the whole
    // flight.
    for (Case c : {Case{1.4f, 0.45}, Case{2.5f, 0.8}}) {
        auto* effect = Tolvar::EffectCollect::Create(Canvas(), false);
        ASSERT_NE(effect, nullptr);
        effect->SetContent("+40");
        // Set before AnimFly, so that the flight runs with this duration.
        effect->Duration = c.duration;
        effect->AnimFly();
        Engine::Label* label = effect->txt.Get();
        ui->RunFor(c.opaqueUntil - 0.1);
        EXPECT_NEAR(label->Alpha(), 1.0f, 0.01) << c.duration;
        ui->RunFor(c.duration - c.opaqueUntil + 0.2);
        EXPECT_NEAR(label->Alpha(), 0.0f, 0.01) << c.duration;
        // Risen 100 pixels up the screen.
        EXPECT_NEAR(label->GetObject().LocalPosition().y, -100.0f, 0.5) << c.duration;
        // A null parent shows that the effect has left the canvas, although its label can still be
        // read here.
        EXPECT_EQ(effect->GetObject().Parent(), nullptr);
    }
}

}  // namespace
}  // namespace TolvarTest
