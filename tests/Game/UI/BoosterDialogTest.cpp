/*
 * Tests the booster dialog and the booster button against the store and booster services, over a
 * bare canvas. Open shows the dialog, records how it closes in results and waits out the opening,
 * because back and play are ignored until then. A purchase runs from the highlighted button
 * through the gem balance to the booster count, or to the not-enough dialog when the gems fall
 * short. BoosterButtonTest reuses the same canvas but builds single buttons from small JSON
 * templates, without the dialog around them.
 */
#include <SDL_keycode.h>

#include <optional>
#include <vector>

#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BoosterButton.h"
#include "Game/UI/BoosterDialog.h"
#include "Game/UI/EffectCollect.h"
#include "Game/UI/GemBar.h"
#include "Game/UI/GoldBar.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/ShopDialog.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::BoosterButton;
using Tolvar::BoosterDialog;
using Tolvar::BoosterType;
using Tolvar::StoreItemId;

// Open and close times the tests wait out before they go on. They are used for the not-enough and
// shop dialogs as well.
constexpr double OpenSeconds = 0.3;
constexpr double CloseSeconds = 0.3;
constexpr const char* ClickSound = "32.sfx-click";
constexpr const char* ClaimSound = "18.claim-reward";

// Buttons count from 0 in the order the dialog lists them: 0 is Mine Harder, 3 Toxic Rain, 4
// Burning Arrows and 7 Nightwing. The tests use these numbers directly.
std::string ButtonPath(int i) { return "BoosterDialog/Panel/Boosters/Booster" + std::to_string(i); }

class BoosterDialogTest : public UiFixture {
protected:
    // The canvas comes first, since Canvas() resolves its handle and each Show call needs it as
    // the parent.
    BoosterDialogTest() {
        MakeCanvas();
        store = Service<Tolvar::IStoreManager>();
        boosters = Service<Tolvar::IShopBoosterManager>();
    }

    // A bare canvas over a picture: the dialogs stand on their own, whatever the scenes do.
    void MakeCanvas() {
        Engine::Object& canvas = host->GetWorld().CreateObject("Screen");
        canvas.AddComponent<Engine::UiCanvas>();
        Engine::Object& background = host->GetWorld().CreateObject("Background", &canvas);
        background.AddComponent<Engine::RectTransform>().Stretch();
        auto& picture = background.AddComponent<Engine::Image>();
        picture.sprite = "Sprites/UI/Backgrounds/menu";
        picture.raycastTarget = false;
        screen = canvas.Handle();
        ui->Frames(1);
    }
    Engine::Object& Canvas() { return *screen.Get(); }

    // The callback is attached after Show and before any time runs, so no close can be missed.
    // When it returns, the dialog has finished opening and accepts back and play. A test about the
    // opening phase has to call Show itself.
    BoosterDialog* Open() {
        BoosterDialog* dialog = BoosterDialog::Show(Canvas());
        EXPECT_NE(dialog, nullptr);
        if (dialog) dialog->DidHideCallback = [this](BoosterDialog::Result r) { results.push_back(r); };
        ui->RunFor(OpenSeconds);
        return dialog;
    }

    int Gems() { return store->GetBalance(StoreItemId::Gem); }
    // The store is changed by a difference, so the target is turned into one: from 30 gems,
    // SetGems(10) adds -20. The starting balance therefore does not matter.
    void SetGems(int gems) { store->AddBalance(StoreItemId::Gem, gems - Gems()); }
    BoosterButton* Button(int i) { return ui->Find(ButtonPath(i))->GetComponent<BoosterButton>(); }

    Engine::ObjectHandle screen;
    std::shared_ptr<Tolvar::IStoreManager> store;
    std::shared_ptr<Tolvar::IShopBoosterManager> boosters;
    // One entry for each close that was reported. Empty means the dialog is still open, and two
    // entries would mean one close was reported twice.
    std::vector<BoosterDialog::Result> results;
};

TEST_F(BoosterDialogTest, OpeningListsTheEightBoostersAndSelectsMineHarder) {
    // Set before Open, so that the dialog reads it for its "Level 7" label.
    Service<Tolvar::ILevelManager>()->SetCurrentCampaignLevel(7);
    BoosterDialog* dialog = Open();
    struct Row {
        BoosterType type;
        const char* sprite;
        const char* price;
    };
    const Row rows[] = {
        {BoosterType::MineHarder, "Sprites/UI/Boosters/MineHarder", "20"},
        {BoosterType::TrainingHasty, "Sprites/UI/Boosters/TrainingHasty", "40"},
        {BoosterType::HealAll50, "Sprites/UI/Boosters/HealAll50", "100"},
        {BoosterType::ToxicRain, "Sprites/UI/Boosters/ToxicRain", "150"},
        {BoosterType::BurningArrows, "Sprites/UI/Boosters/BurningArrows", "200"},
        {BoosterType::FranticThunder, "Sprites/UI/Boosters/FranticThunder", "250"},
        {BoosterType::StatueTurret, "Sprites/UI/Boosters/StatueTurret", "400"},
        {BoosterType::Nightwing, "Sprites/UI/Boosters/Nightwing", "400"},
    };
    ASSERT_EQ(dialog->boosterButton.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Button(i)->Type(), rows[i].type);
        EXPECT_EQ(ui->Sprite(ButtonPath(i) + "/Icon"), rows[i].sprite);
        EXPECT_EQ(ui->Text(ButtonPath(i) + "/Buy/Cost"), rows[i].price);
        // Exactly the first is highlighted.
        EXPECT_EQ(ui->IsShown(ButtonPath(i) + "/Highlight"), i == 0);
        // The buy form, as the template has it.
        EXPECT_TRUE(ui->IsShown(ButtonPath(i) + "/Buy"));
        EXPECT_FALSE(ui->IsShown(ButtonPath(i) + "/Use"));
    }
    // Nothing has been tapped yet: the first booster is selected on opening, so the info panel
    // already carries its texts and price.
    EXPECT_EQ(ui->Text("BoosterDialog/Panel/Info/Title"), "Mine Harder");
    EXPECT_EQ(ui->Text("BoosterDialog/Panel/Info/Content"), "Increase x2 mining speed by 30 seconds");
    EXPECT_EQ(ui->Text("BoosterDialog/Panel/Info/Buy/Cost"), "20");
    EXPECT_EQ(ui->Text("BoosterDialog/Panel/Level"), "Level 7");
    Shot("booster_dialog");

    // Tapping a booster selects it and shows its texts; nothing is bought.
    int gems = Gems();
    ASSERT_TRUE(ui->Press(ButtonPath(3)));
    EXPECT_EQ(ui->Text("BoosterDialog/Panel/Info/Title"), "Toxic Rain");
    EXPECT_EQ(ui->Text("BoosterDialog/Panel/Info/Content"),
              "Toxic Rain down bolts of fury for 5 seconds\nReducing all enemies' health by 15%");
    EXPECT_EQ(ui->Text("BoosterDialog/Panel/Info/Buy/Cost"), "150");
    // Compares component pointers, so it is this very button that is highlighted and not merely
    // one of the same type.
    EXPECT_EQ(dialog->Highlighted(), Button(3));
    EXPECT_FALSE(ui->IsShown(ButtonPath(0) + "/Highlight"));
    EXPECT_EQ(Gems(), gems);
    Shot("booster_dialog_toxic_rain");
}

TEST_F(BoosterDialogTest, BuyingTakesThePriceInGemsAndAddsOneUntilTheGemsRunShort) {
    // Exactly the price of Nightwing: the first purchase leaves 0, and the second is then short
    // without further setup.
    SetGems(400);
    Open();
    int owned = boosters->CountBooster(BoosterType::Nightwing);
    int claims = Sounds(ClaimSound);
    // Presses the small buy control inside the button, not the face. It selects and buys in one
    // step, while a tap on the face only selects.
    ASSERT_TRUE(ui->Press(ButtonPath(7) + "/Buy"));
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(boosters->CountBooster(BoosterType::Nightwing), owned + 1);
    EXPECT_EQ(Events("conv_booster_buy_7"), 1);
    EXPECT_EQ(Sounds(ClaimSound) - claims, 1);
    // The buy control selects the booster too, and a "+1" rises over it.
    EXPECT_EQ(ui->Text("BoosterDialog/Panel/Info/Title"), "Nightwing");
    // Looked up from the button's object, which shows that the effect is attached to the button
    // that was bought.
    auto* effect = ui->Find(ButtonPath(7))->GetComponentInChildren<Tolvar::EffectCollect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->txt.Get()->Text(), "+1");
    // The button's centre is the fixed reference for the flight. Screen y grows downward, so
    // rising means a smaller y.
    float startY = ui->CenterOf(ButtonPath(7)).y;
    ui->Frames(20);
    Shot("booster_dialog_bought");
    // It rises on screen.
    EXPECT_LT(Engine::FrameOf(effect->txt.Get()->GetObject()).Bounds().y + 40, startY - 20);

    // Short of gems: nothing is charged, the not-enough dialog offers the gem shop.
    ASSERT_TRUE(ui->Press(ButtonPath(7) + "/Buy"));
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(boosters->CountBooster(BoosterType::Nightwing), owned + 1);
    auto* notEnough = host->GetWorld().FindComponent<Tolvar::NotEnoughCoinDialog>();
    ASSERT_NE(notEnough, nullptr);
    EXPECT_EQ(notEnough->Type(), Tolvar::NotEnoughCoinDialog::DialogType::NotEnoughGem);
    // Lets the not-enough dialog finish opening before its handler is called directly, and the
    // next wait lets it close. The shop is looked for after that.
    ui->RunFor(OpenSeconds);
    notEnough->OnShopButtonPressed();
    ui->RunFor(CloseSeconds);
    auto* shop = host->GetWorld().FindComponent<Tolvar::ShopDialog>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->SelectedTab(), Tolvar::ShopDialog::TabType::Gem);
    // The booster dialog has stayed open beneath the other two, so no result has been reported.
    EXPECT_TRUE(results.empty());
}

TEST_F(BoosterDialogTest, ClosingTheNotEnoughDialogOpensNothing) {
    // Less than the 20 of Mine Harder, which is selected on opening, so the dialog's own buy
    // button runs short at once.
    SetGems(10);
    Open();
    ASSERT_TRUE(ui->Press("BoosterDialog/Panel/Info/Buy"));
    auto* notEnough = host->GetWorld().FindComponent<Tolvar::NotEnoughCoinDialog>();
    ASSERT_NE(notEnough, nullptr);
    ui->RunFor(OpenSeconds);
    notEnough->OnCloseButtonPressed();
    ui->RunFor(CloseSeconds);
    // The shop depends on the shop button of the not-enough dialog: closing that dialog leaves the
    // balance and the stock as they were and opens nothing.
    EXPECT_EQ(host->GetWorld().FindComponent<Tolvar::ShopDialog>(), nullptr);
    EXPECT_EQ(Gems(), 10);
    EXPECT_EQ(boosters->CountBooster(BoosterType::MineHarder), 0);
}

TEST_F(BoosterDialogTest, TheDialogsBuyButtonBuysTheSelectedBoosterEachTime) {
    SetGems(1000);
    Open();
    ASSERT_TRUE(ui->Press(ButtonPath(4)));
    int clicks = Events("track_click", "buy");
    // The selection survives a purchase, so two presses buy the same booster twice: 1000 - 2 * 200
    // leaves 600.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(ui->Press("BoosterDialog/Panel/Info/Buy"));
    EXPECT_EQ(Gems(), 1000 - 2 * 200);
    EXPECT_EQ(boosters->CountBooster(BoosterType::BurningArrows), 2);
    // The number in the event is not the button's position: button 4 reports 5, while button 7
    // reports 7.
    EXPECT_EQ(Events("conv_booster_buy_5"), 2);
    EXPECT_EQ(Events("track_click", "buy") - clicks, 2);
}

TEST_F(BoosterDialogTest, TheBuyButtonWithNothingSelectedOnlyCountsTheClick) {
    SetGems(1000);
    BoosterDialog* dialog = Open();
    // The dialog takes the highlighted button as its selection, so switching off every highlight
    // leaves it with nothing to buy.
    for (auto& b : dialog->boosterButton) b.Get()->SetHighlight(false);
    int sounds = Sounds(ClickSound), claims = Sounds(ClaimSound);
    ASSERT_TRUE(ui->Press("BoosterDialog/Panel/Info/Buy"));
    EXPECT_EQ(Gems(), 1000);
    EXPECT_EQ(Events("track_click", "buy"), 1);
    EXPECT_EQ(Sounds(ClickSound) - sounds, 1);
    // The claim sound goes with a completed purchase. Its unchanged count, with the full balance,
    // shows that none took place although the click was tracked.
    EXPECT_EQ(Sounds(ClaimSound), claims);
    EXPECT_EQ(host->GetWorld().FindComponent<Tolvar::NotEnoughCoinDialog>(), nullptr);
}

TEST_F(BoosterDialogTest, WhileOpeningABuyGoesThroughButBackAndPlayDoNothing) {
    SetGems(100);
    // Calls Show directly because Open would wait until the dialog is ready. No frame runs between
    // here and the three handler calls.
    BoosterDialog* dialog = BoosterDialog::Show(Canvas());
    dialog->DidHideCallback = [this](BoosterDialog::Result r) { results.push_back(r); };
    dialog->OnBtnBackPressed();
    dialog->OnButtonPlayPressed();
    // Unlike back and play, buying does not wait for the opening: Mine Harder costs 20, so 100
    // gems become 80.
    dialog->OnButtonBuyPressed();
    EXPECT_EQ(Gems(), 80);
    EXPECT_EQ(boosters->CountBooster(BoosterType::MineHarder), 1);
    // Runs past the opening to show that the early back and play were dropped, not queued: the
    // dialog is still active and has reported nothing.
    ui->RunFor(OpenSeconds);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(ui->Has("BoosterDialog"));
    EXPECT_TRUE(dialog->IsActive());
}

TEST_F(BoosterDialogTest, BackPlayAndEscapeCloseWithTheirResults) {
    struct Case {
        const char* button;  // none: Escape
        BoosterDialog::Result result;
        // Expected tracked "play" clicks after both presses. It is 2 for Play, because the press
        // made while closing is counted too.
        int playClicks;
    };
    const Case cases[] = {
        {"BoosterDialog/Panel/Back", BoosterDialog::Result::GoToMenu, 0},
        {"BoosterDialog/Panel/Play", BoosterDialog::Result::Play, 2},
        {nullptr, BoosterDialog::Result::GoToMenu, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "Escape");
        // The fixture keeps results across the cases, so each case starts from an empty list.
        results.clear();
        Open();
        int clicks = Events("track_click", "play"), sounds = Sounds(ClickSound);
        if (c.button) ASSERT_TRUE(ui->Press(c.button));
        else ui->PressKey(SDLK_ESCAPE);
        // A second press while closing closes nothing more (it is counted: these handlers
        // do not wait for the dialog to be open).
        if (c.button) ui->Press(c.button);
        ui->RunFor(CloseSeconds);
        // Compares the whole list, so a second report caused by the second press would fail as
        // well as a wrong result.
        EXPECT_EQ(results, std::vector<BoosterDialog::Result>{c.result});
        EXPECT_EQ(Events("track_click", "play") - clicks, c.playClicks);
        // A lower bound, because the number of click sounds differs between one Escape and two
        // button presses.
        EXPECT_GE(Sounds(ClickSound) - sounds, 1);
        EXPECT_FALSE(ui->Has("BoosterDialog"));
    }
}

TEST_F(BoosterDialogTest, TheBarsPlusButtonsOpenTheShopOnTheirCurrency) {
    struct Case {
        bool gold;
        Tolvar::ShopDialog::TabType tab;
    };
    for (Case c : {Case{true, Tolvar::ShopDialog::TabType::Gold}, Case{false, Tolvar::ShopDialog::TabType::Gem}}) {
        SCOPED_TRACE(c.gold ? "gold" : "gem");
        BoosterDialog* dialog = Open();
        // The two bars have different pointer types, and the conditional operator needs a common
        // one, so both are cast to their base class.
        Tolvar::CurrencyBar* bar = c.gold ? static_cast<Tolvar::CurrencyBar*>(dialog->goldBar.Get())
                                          : static_cast<Tolvar::CurrencyBar*>(dialog->gemBar.Get());
        ASSERT_NE(bar, nullptr);
        bar->OnPlusButtonPressed();
        auto* shop = host->GetWorld().FindComponent<Tolvar::ShopDialog>();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->SelectedTab(), c.tab);
        // The shop has to be open before it is told to close. It and the booster dialog are both
        // closed before the next pass, so the FindComponent there cannot return the shop left from
        // this one.
        ui->RunFor(OpenSeconds);
        shop->OnBtnMenuClicked();
        ui->RunFor(CloseSeconds);
        ASSERT_TRUE(ui->Press("BoosterDialog/Panel/Back"));
        ui->RunFor(CloseSeconds);
    }
}

// --- the booster button on its own ----------------------------------------------------------

class BoosterButtonTest : public BoosterDialogTest {
protected:
    // Registers the JSON under a fixed template name and instantiates it, so each test calls this
    // once. The button is searched for among the children because every template wraps it in a
    // holder object.
    BoosterButton& Make(const std::string& json) {
        EXPECT_TRUE(host->GetWorld().Templates().Add("Test/BoosterHolder", json));
        Engine::Object* root = host->GetWorld().Instantiate("Test/BoosterHolder", &Canvas());
        ui->Frames(1);
        return *root->GetComponentInChildren<BoosterButton>();
    }
};

TEST_F(BoosterButtonTest, TemplateFieldsSetTheTypeTheFaceAndTheCounts) {
    // The components entry overrides fields of the prefab's existing button. With buy set to false
    // the use form shows, but the cost is still written into the hidden buy form, as the "1000"
    // check confirms.
    BoosterButton& b = Make(R"({"name": "Holder", "rect": {"anchor": "stretch", "size": [0, 0]}, "children": [
        {"prefab": "Prefabs/UI/BoosterButton", "name": "Bag0",
         "components": [{"kind": "BoosterButton", "fields": {"type": "Nightwing", "buy": false, "amountInStore": 3,
                                                           "cost": 1000, "highlight": true}}]}]})");
    EXPECT_EQ(b.Type(), BoosterType::Nightwing);
    EXPECT_EQ(ui->Sprite("Holder/Bag0/Icon"), "Sprites/UI/Boosters/Nightwing");
    // The use form shows the owned count; the prefab's references survive the override.
    EXPECT_TRUE(ui->IsShown("Holder/Bag0/Use"));
    EXPECT_FALSE(ui->IsShown("Holder/Bag0/Buy"));
    EXPECT_EQ(ui->Text("Holder/Bag0/Use/Badge/Amount"), "3");
    EXPECT_EQ(ui->Text("Holder/Bag0/Buy/Cost"), "1000");
    EXPECT_TRUE(ui->IsShown("Holder/Bag0/Highlight"));
    Shot("booster_button_use_form");
    b.EnableBuy(true);
    EXPECT_TRUE(ui->IsShown("Holder/Bag0/Buy"));
    EXPECT_FALSE(ui->IsShown("Holder/Bag0/Use"));
    // The use form is hidden at this point, yet its badge is updated, so switching back would show
    // the current count.
    b.SetAmountInStore(12);
    EXPECT_EQ(ui->Text("Holder/Bag0/Use/Badge/Amount"), "12");
    b.SetHighlight(false);
    EXPECT_FALSE(ui->IsShown("Holder/Bag0/Highlight"));
}

TEST_F(BoosterButtonTest, EveryBoosterTypeShowsItsOwnIconAndAMissingOneFallsBackLogged) {
    BoosterButton& b = Make(R"({"name": "Holder", "children": [{"prefab": "Prefabs/UI/BoosterButton", "name": "B"}]})");
    // Walks the enum by number from 0 through InGameGold. This needs consecutive values, and a
    // type added after InGameGold would not be covered.
    for (int t = 0; t <= static_cast<int>(BoosterType::InGameGold); ++t) {
        b.SetType(static_cast<BoosterType>(t));
        EXPECT_EQ(ui->Sprite("Holder/B/Icon"), BoosterButton::DefaultIcon(static_cast<BoosterType>(t)));
    }
    EXPECT_EQ(BoosterButton::DefaultIcon(BoosterType::CallReinforcement), "Sprites/UI/Boosters/CallReinforcement");
    // With the icon map empty, SetType has to fall back to the default path and log an error. The
    // capture starts after the loop, so it holds only messages from the call below.
    b.mapTypeIcon.clear();
    Engine::LogCapture log;
    b.SetType(BoosterType::ToxicRain);
    EXPECT_EQ(ui->Sprite("Holder/B/Icon"), "Sprites/UI/Boosters/ToxicRain");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no icon for ToxicRain"));
}

TEST_F(BoosterButtonTest, ABadTypeInTheTemplateIsLoggedAndLeavesTheDefault) {
    // Has to exist before Make, since the bad type is reported while the template is being
    // instantiated.
    Engine::LogCapture log;
    BoosterButton& b = Make(R"({"name": "Holder", "children": [{"prefab": "Prefabs/UI/BoosterButton", "name": "B",
        "components": [{"kind": "BoosterButton", "fields": {"type": "Dragon"}}]}]})");
    // "Dragon" matches no booster type, so the field keeps the value the button has without an
    // override.
    EXPECT_EQ(b.Type(), BoosterType::TrainingHasty);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "not a booster type"));
}

TEST_F(BoosterButtonTest, FaceAndBuyControlSoundAndReportTheirPresses) {
    BoosterButton& b = Make(R"({"name": "Holder", "children": [{"prefab": "Prefabs/UI/BoosterButton", "name": "B"}]})");
    // Without callbacks a press only sounds.
    int sounds = Sounds(ClickSound);
    ASSERT_TRUE(ui->Press("Holder/B"));
    ASSERT_TRUE(ui->Press("Holder/B/Buy"));
    EXPECT_EQ(Sounds(ClickSound) - sounds, 2);
    int pressed = 0, buys = 0;
    // Set after the first presses, which checked that empty callbacks are harmless. Both lambdas
    // refer to local counters, so the button must not be pressed once this test body has ended.
    b.PressedCallback = [&] { ++pressed; };
    b.ButtonBuyPressedCallback = [&] { ++buys; };
    ASSERT_TRUE(ui->Press("Holder/B"));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(buys, 0);
    ASSERT_TRUE(ui->Press("Holder/B/Buy"));
    // The buy control lies inside the face, yet its press does not reach the face as well: pressed
    // stays at 1 while buys goes up.
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(buys, 1);
    // In the use form the buy control is gone and the whole face answers.
    b.EnableBuy(false);
    ui->Frames(1);
    EXPECT_FALSE(ui->Press("Holder/B/Buy"));
    // Taps 100 units below the centre, so the face has to answer away from its middle too. The
    // second count comes from this tap, as the press on the hidden buy control failed.
    ASSERT_TRUE(ui->Tap(ui->CenterOf("Holder/B") + Engine::Vec2{0, 100}));
    EXPECT_EQ(pressed, 2);
}

}  // namespace
}  // namespace TolvarTest
