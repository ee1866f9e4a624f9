/*
 * Tests the shop dialog from opening to closing: tabs, currency bars, gem purchases, free gems, ad
 * removal, gold packs and boosters. The fixture puts a bare screen in the world, and Open shows
 * the shop on it, picks a tab and waits out the opening. Balances in the store manager tie the
 * tests together: a test sets them, presses a row by its path, and then compares the stored
 * balance with the text on the bars. Purchases for money are answered by the test store after a
 * wait, while those paid in gems settle within the press.
 */
#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "Engine/UI/Button.h"
#include "Game/Services/AdsBonusManager.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/IapManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/GemBar.h"
#include "Game/UI/GemShopItem.h"
#include "Game/UI/GemShopLayer.h"
#include "Game/UI/GoldBar.h"
#include "Game/UI/ItemShopTab.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/ShopDialog.h"
#include "tests/Game/UI/ShopTestScreen.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::ShopDialog;
using Tolvar::StoreItemId;
using Tab = ShopDialog::TabType;

// Also used as the wait for a dialog to close, so it has to cover both directions.
constexpr double OpenSeconds = 0.3;
constexpr const char* ClickSound = "32.sfx-click";
constexpr const char* ClaimSound = "18.claim-reward";
// The order has to match the values of TabType, since ExpectSelected compares the index with the
// enum and uses the same index for LayerPaths.
constexpr const char* TabPaths[] = {"ShopDialog/Panel/Tabs/Gem", "ShopDialog/Panel/Tabs/Gold",
                                    "ShopDialog/Panel/Tabs/Booster"};
constexpr const char* LayerPaths[] = {"ShopDialog/Panel/Content/GemLayer", "ShopDialog/Panel/Content/GoldLayer",
                                      "ShopDialog/Panel/Content/BoosterLayer"};
constexpr const char* GemBarAmount = "ShopDialog/Panel/GemBar/Amount";
constexpr const char* GoldBarAmount = "ShopDialog/Panel/GoldBar/Amount";

std::string GemItem(const std::string& name) { return "ShopDialog/Panel/Content/GemLayer/" + name; }
std::string GoldItem(int i) { return "ShopDialog/Panel/Content/GoldLayer/Pack" + std::to_string(i); }

// Keeps the screen, the store service and the last opened shop for all the shop tests. Balances
// are read and changed through the same service that the test platform provides, so the dialog
// sees each change as it would in the game.
class ShopDialogTest : public UiFixture {
protected:
    // The options go to the base before anything is built, which lets a derived fixture start the
    // platform in another state. The screen comes after that, because it needs the host's world.
    explicit ShopDialogTest(UiFixtureOptions options = {}) : UiFixture(std::move(options)) {
        screen = &MakeScreen(*host);
        store = Service<Tolvar::IStoreManager>();
    }

    ShopDialog* Open(Tab tab) {
        shop = ShopDialog::Show(*screen);
        // EXPECT with a plain return is used because the ASSERT macros work only in functions that
        // return void.
        EXPECT_NE(shop, nullptr);
        if (!shop) return nullptr;
        // Results of all shops opened in one test gather in the same vector, so a test that
        // compares it must count every earlier close.
        shop->DidHideCallback = [this](ShopDialog::Result r) { results.push_back(r); };
        // The tab is chosen while the dialog is still opening; only then is the opening waited
        // out, so the caller can press at once.
        shop->ShowTab(tab);
        ui->RunFor(OpenSeconds);
        return shop;
    }

    int Balance(const char* id) { return store->GetBalance(id); }
    // The store is changed by differences, so the target is turned into one: going from 12 to 5
    // adds -7.
    void SetBalance(const char* id, int value) { store->AddBalance(id, value - Balance(id)); }

    // Tab i lit (and white) and layer i shown exactly for the selected tab.
    void ExpectSelected(Tab selected) {
        for (int i = 0; i < 3; ++i) {
            bool on = i == static_cast<int>(selected);
            SCOPED_TRACE(TabPaths[i]);
            EXPECT_EQ(ui->IsShown(std::string(TabPaths[i]) + "/Highlight"), on);
            // The caption of a tab that is not selected is cyan, so a tab which lost the selection
            // must also get its colour back.
            Engine::Color expected = on ? Engine::Color{255, 255, 255, 255} : Engine::Color{0, 255, 255, 255};
            EXPECT_EQ(ui->ColorOf(std::string(TabPaths[i]) + "/Caption"), expected);
            EXPECT_EQ(ui->IsShown(LayerPaths[i]), on);
        }
        EXPECT_EQ(shop->SelectedTab(), selected);
    }

    // Waits out the test store's answer and the gem bar's count.
    void WaitForPurchase() {
        // The blocker must be up already when this is called, straight after the press. A failed
        // ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(ui->Has("BlockDialog")) << "the blocker covers the wait";
        ASSERT_TRUE(ui->RunUntil([&] { return !ui->Has("BlockDialog"); }, 5.0));
        // Gives the bars a moment to take up the new balance, but far less than their one-second
        // count.
        ui->Frames(2);
    }

    Engine::Object* screen = nullptr;
    std::shared_ptr<Tolvar::IStoreManager> store;
    // Refers to the shop of the latest Open. After that shop has closed, do not use it until Open
    // has set it again.
    ShopDialog* shop = nullptr;
    std::vector<ShopDialog::Result> results;
};

TEST_F(ShopDialogTest, ShowingATabLightsOnlyItAndShowsOnlyItsLayer) {
    const Tab tabs[] = {Tab::Gem, Tab::Gold, Tab::Booster};
    const char* shots[] = {"shop_gem", "shop_gold", "shop_booster"};
    // Set before the shop opens, so the bars must show these amounts from the start without
    // counting up.
    SetBalance(StoreItemId::Gold, 12345);
    SetBalance(StoreItemId::Gem, 678);
    for (Tab tab : tabs) {
        SCOPED_TRACE(static_cast<int>(tab));
        Open(tab);
        ExpectSelected(tab);
        EXPECT_EQ(ui->Text(TabPaths[0]), "GEM PACK");
        EXPECT_EQ(ui->Text(TabPaths[1]), "COIN PACK");
        EXPECT_EQ(ui->Text(TabPaths[2]), "BOOSTER PACK");
        EXPECT_EQ(ui->Text(GoldBarAmount), "12345");
        EXPECT_EQ(ui->Text(GemBarAmount), "678");
        // The picture names are in the order of the enum, so the tab's value picks its picture.
        Shot(shots[static_cast<int>(tab)]);
        shop->OnBtnMenuClicked();
        ui->RunFor(OpenSeconds);
        // Asserted, because a shop left over from this round would answer to the same paths in the
        // next.
        ASSERT_FALSE(ui->Has("ShopDialog"));
    }
}

TEST_F(ShopDialogTest, TabsSwitchTheLayerAndTheSelectedOneOnlyClicks) {
    Open(Tab::Gem);
    ASSERT_TRUE(ui->Press(TabPaths[1]));
    ExpectSelected(Tab::Gold);
    int clicks = Sounds(ClickSound);
    // A press on the tab already selected is still accepted and sounds, but it must not change the
    // layer.
    ASSERT_TRUE(ui->Press(TabPaths[1]));
    EXPECT_EQ(Sounds(ClickSound), clicks + 1);
    ExpectSelected(Tab::Gold);
    ASSERT_TRUE(ui->Press(TabPaths[2]));
    ExpectSelected(Tab::Booster);
}

TEST_F(ShopDialogTest, TheBarsPlusButtonsSwitchTheShopToTheirCurrency) {
    Open(Tab::Booster);
    ASSERT_TRUE(ui->Press("ShopDialog/Panel/GemBar/Plus"));
    ExpectSelected(Tab::Gem);
    // Pressed again with the gem tab already showing: the plus button selects its tab and does not
    // toggle it.
    ASSERT_TRUE(ui->Press("ShopDialog/Panel/GemBar/Plus"));
    ExpectSelected(Tab::Gem);
    ASSERT_TRUE(ui->Press("ShopDialog/Panel/GoldBar/Plus"));
    ExpectSelected(Tab::Gold);
}

TEST_F(ShopDialogTest, TheBarsCountToEachNewBalanceOverASecond) {
    SetBalance(StoreItemId::Gem, 100);
    SetBalance(StoreItemId::Gold, 5000);
    Open(Tab::Gem);
    ASSERT_EQ(ui->Text(GemBarAmount), "100");
    store->AddBalance(StoreItemId::Gem, 1000);
    ui->RunFor(0.5);
    // Halfway through the count from 100 to 1100 the number must lie strictly between the two.
    int shown = std::stoi(ui->Text(GemBarAmount));
    EXPECT_GT(shown, 100);
    EXPECT_LT(shown, 1100);
    // A second change within the second counts on from the number on show to the newer balance.
    store->AddBalance(StoreItemId::Gem, 400);
    ui->Frames(1);
    int next = std::stoi(ui->Text(GemBarAmount));
    // Equality is allowed, because one frame may be too short to move the number. A restart from
    // the old 100 would fall below it.
    EXPECT_GE(next, shown);
    EXPECT_LT(next, 1500);
    // The second change starts a full second of its own, so the wait is counted from there. The
    // end is 100 + 1000 + 400 = 1500.
    ui->RunFor(1.05);
    EXPECT_EQ(ui->Text(GemBarAmount), "1500");
    // A spend counts down.
    store->AddBalance(StoreItemId::Gold, -4000);
    ui->RunFor(0.5);
    int gold = std::stoi(ui->Text(GoldBarAmount));
    EXPECT_LT(gold, 5000);
    EXPECT_GT(gold, 1000);
    // Together with the half second above this makes 1.05 s, just past the end of the count from
    // 5000 to 1000.
    ui->RunFor(0.55);
    EXPECT_EQ(ui->Text(GoldBarAmount), "1000");
    // Other balances leave both bars alone.
    auto* gemBar = ui->Find("ShopDialog/Panel/GemBar")->GetComponent<Tolvar::GemBar>();
    store->AddBalance(StoreItemId::LuckyWheelTicket, 3);
    // Checked with no frame in between, so the ticket change itself must not have started a count.
    EXPECT_FALSE(gemBar->IsCounting());
    EXPECT_EQ(ui->Text(GemBarAmount), "1500");
    EXPECT_EQ(ui->Text(GoldBarAmount), "1000");
}

TEST_F(ShopDialogTest, TheMenuButtonClosesTheShopOnce) {
    Open(Tab::Gold);
    int clicks = Sounds(ClickSound);
    ASSERT_TRUE(ui->Press("ShopDialog/Panel/Close"));
    // Called directly while the shop is already closing. The click sounds a second time, hence the
    // two sounds below, but only one result may be reported.
    shop->OnBtnMenuClicked();
    EXPECT_EQ(Sounds(ClickSound), clicks + 2);
    ui->RunFor(OpenSeconds);
    EXPECT_FALSE(ui->Has("ShopDialog"));
    EXPECT_EQ(results, std::vector<ShopDialog::Result>{ShopDialog::Result::GoToMenu});
    // Escape closes it too; a press during the opening does nothing.
    Open(Tab::Gem);
    ui->PressKey(SDLK_ESCAPE);
    ui->RunFor(OpenSeconds);
    EXPECT_FALSE(ui->Has("ShopDialog"));
    // Show is used instead of Open, because Open would wait out the very opening that this call
    // has to fall into.
    ShopDialog* opening = ShopDialog::Show(*screen);
    opening->OnBtnMenuClicked();
    ui->RunFor(OpenSeconds);
    EXPECT_TRUE(ui->Has("ShopDialog"));
}

TEST_F(ShopDialogTest, TheDeveloperOperationsAddBalancesAndClearTheStorage) {
    SetBalance(StoreItemId::Gold, 10);
    SetBalance(StoreItemId::Gem, 20);
    Open(Tab::Gem);
    // Both setters add to the balance and do not replace it: 10 + 500 gives 510, and 20 - 5 gives
    // 15.
    shop->SetCoin(500);
    shop->SetGem(-5);
    EXPECT_EQ(Balance(StoreItemId::Gold), 510);
    EXPECT_EQ(Balance(StoreItemId::Gem), 15);
    // The key has to be there first, or its absence after ClearData would prove nothing.
    ASSERT_TRUE(storage->HasKey("store_manager"));
    shop->ClearData();
    EXPECT_FALSE(storage->HasKey("store_manager"));
}

TEST_F(ShopDialogTest, TheGemTabShowsTheCatalogueCountsAndTheStorePrices) {
    Open(Tab::Gem);
    const char* amounts[] = {"x80", "x400", "x1200", "x3000", "x6000", "x12000"};
    for (int i = 0; i < 6; ++i) {
        std::string item = GemItem("Pack" + std::to_string(i));
        SCOPED_TRACE(item);
        EXPECT_EQ(ui->Text(item + "/Amount"), amounts[i]);
        // The test store gives the same price for each pack, so this shows that a price arrives,
        // not that each pack has its own.
        EXPECT_EQ(ui->Text(item + "/Cost"), "$0.99");
        EXPECT_TRUE(ui->IsShown(item + "/Cost"));
        EXPECT_FALSE(ui->IsShown(item + "/Free"));
        // Exactly the icon with the pack's own index is visible and the five others are hidden.
        for (int icon = 0; icon < 6; ++icon) EXPECT_EQ(ui->IsShown(item + "/Icons/Icon" + std::to_string(icon)), icon == i);
        EXPECT_EQ(ui->Find(item)->GetComponent<Tolvar::GemShopItem>()->ItemName(), "Pack " + std::to_string(i));
    }
    EXPECT_EQ(ui->Text(GemItem("FreeGem") + "/Amount"), "x40");
    // Cost and Free exclude each other: a row for money shows its price, the ad row shows the free
    // mark.
    EXPECT_TRUE(ui->IsShown(GemItem("FreeGem") + "/Free"));
    EXPECT_FALSE(ui->IsShown(GemItem("FreeGem") + "/Cost"));
    // This row sells no amount, so its text stays empty, and its price sits in a text of its own
    // under NoAds.
    EXPECT_EQ(ui->Text(GemItem("NoAds") + "/Amount"), "");
    EXPECT_TRUE(ui->IsShown(GemItem("NoAds") + "/NoAds"));
    EXPECT_EQ(ui->Text(GemItem("NoAds") + "/NoAds/Text"), "$0.99");
    for (int icon = 0; icon < 6; ++icon) EXPECT_FALSE(ui->IsShown(GemItem("NoAds") + "/Icons/Icon" + std::to_string(icon)));
    // An icon index past the pictures shows the last one.
    auto* item = ui->Find(GemItem("Pack0"))->GetComponent<Tolvar::GemShopItem>();
    // There are six pictures, 0 to 5, so 40 is held to 5 and IconIndex reports the held value.
    item->SetIconIndex(40);
    EXPECT_EQ(item->IconIndex(), 5);
    // Zero gives an empty text and not "x0".
    item->SetAmount(0);
    EXPECT_EQ(ui->Text(GemItem("Pack0") + "/Amount"), "");
}

TEST_F(ShopDialogTest, ACompletedPurchaseAddsThePacksGemsAndTheBarCountsToThem) {
    SetBalance(StoreItemId::Gem, 5);
    Open(Tab::Gem);
    int claims = Sounds(ClaimSound);
    ASSERT_TRUE(ui->Press(GemItem("Pack5")));
    EXPECT_EQ(Events("track_click", "purchase_gem_pack_5"), 1);
    WaitForPurchase();
    // The balance has the full 5 + 12000 = 12005 as soon as the blocker goes, while the bar is
    // still on its way there.
    EXPECT_EQ(Balance(StoreItemId::Gem), 12005);
    EXPECT_EQ(Sounds(ClaimSound), claims + 1);
    EXPECT_FALSE(ui->Has("InfoDialog"));
    EXPECT_NE(ui->Text(GemBarAmount), "12005") << "still counting";
    ui->RunFor(1.05);
    EXPECT_EQ(ui->Text(GemBarAmount), "12005");
}

TEST_F(ShopDialogTest, AFailedPurchaseShowsTheStoresReasonAndGrantsNothing) {
    using Native::Store::PurchaseFailureReason;
    // One way for a purchase to fail: the answer forced on the test store, the product asked for,
    // and the message the player should read.
    struct Case {
        const char* name;
        // Left empty when the test store is to force no failure, so that the refusal comes from
        // the product id alone.
        std::optional<PurchaseFailureReason> failure;
        const char* product;
        const char* message;
    };
    const Case cases[] = {
        {"payment declined", PurchaseFailureReason::PaymentDeclined, "gem_pack_0", "PaymentDeclined"},
        {"cancelled by the player", PurchaseFailureReason::UserCancelled, "gem_pack_0", "UserCancelled"},
        {"a product the store does not know", std::nullopt, "gem_pack_9", "ProductUnavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written in every round, also when empty, so that the failure of the round before does
        // not carry over.
        platform->Store()->Settings().purchaseFailure = c.failure;
        // Opens on gold, so that the gem layer has not been shown yet when its product is
        // replaced.
        Open(Tab::Gold);
        // The row's product, before the gem tab first shows.
        auto* layer = ui->Find(LayerPaths[0])->GetComponent<Tolvar::GemShopLayer>();
        // Each round opens a new shop, so the replaced id has to be set on that shop's layer
        // again.
        layer->packs[0].iapItem = c.product;
        shop->ShowTab(Tab::Gem);
        ui->Frames(1);
        int gems = Balance(StoreItemId::Gem);
        ASSERT_TRUE(ui->Press(GemItem("Pack0")));
        ASSERT_TRUE(ui->RunUntil([&] { return ui->Has("InfoDialog"); }, 5.0));
        // The dialog ignores presses while it opens, so its Ok button can be used only after this
        // wait.
        ui->RunFor(OpenSeconds);
        EXPECT_EQ(ui->Text("InfoDialog/Panel/Message"), c.message);
        EXPECT_FALSE(ui->Has("BlockDialog"));
        EXPECT_EQ(Balance(StoreItemId::Gem), gems);
        if (c.failure == PurchaseFailureReason::PaymentDeclined) Shot("shop_purchase_failed");
        ASSERT_TRUE(ui->Press("InfoDialog/Panel/Buttons/Ok"));
        ui->RunFor(OpenSeconds);
        EXPECT_TRUE(ui->Has("ShopDialog")) << "the shop stays open";
        shop->OnBtnMenuClicked();
        ui->RunFor(OpenSeconds);
    }
}

// The same shop, but on a platform whose store fails to initialize.
class ShopStoreDownTest : public ShopDialogTest {
protected:
    // Static, because it is called for the base constructor's argument, before there is an object
    // to call it on.
    static UiFixtureOptions StoreDown() {
        UiFixtureOptions options;
        options.platform.store.initializeFailure = Native::Store::InitializationFailureReason::PurchasingUnavailable;
        return options;
    }
    ShopStoreDownTest() : ShopDialogTest(StoreDown()) {}
};

TEST_F(ShopStoreDownTest, BeforeTheStoreIsReadyPricesAreEmptyAndAPressFails) {
    Open(Tab::Gem);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ui->Text(GemItem("Pack" + std::to_string(i)) + "/Cost"), "") << i;
    EXPECT_EQ(ui->Text(GemItem("NoAds") + "/NoAds/Text"), "");
    int gems = Balance(StoreItemId::Gem);
    ASSERT_TRUE(ui->Press(GemItem("Pack2")));
    ASSERT_TRUE(ui->RunUntil([&] { return ui->Has("InfoDialog"); }, 2.0));
    ui->RunFor(OpenSeconds);
    // With no store to give a reason, the dialog falls back to a general message, unlike the
    // failures above that show the store's own.
    EXPECT_EQ(ui->Text("InfoDialog/Panel/Message"), "Failed to purchase");
    EXPECT_EQ(Balance(StoreItemId::Gem), gems);
}

TEST_F(ShopDialogTest, FreeGemsComeAfterAnAdUntilTheThreeBonusesAreUsedUp) {
    // Starting from zero lets the balance after each ad be checked as 40 * i.
    SetBalance(StoreItemId::Gem, 0);
    Open(Tab::Gem);
    // The test networks load their first ads a moment after the start.
    ui->RunFor(3.0);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ui->Press(GemItem("FreeGem")));
        ASSERT_TRUE(WatchAd());
        // The gems are checked shortly after the ad has ended, so the reward may take a few frames
        // to arrive.
        ui->RunFor(0.2);
        EXPECT_EQ(Balance(StoreItemId::Gem), 40 * i);
    }
    // The fourth press is counted and does nothing else.
    ASSERT_TRUE(ui->Press(GemItem("FreeGem")));
    // Three paid presses and the refused one are all tracked.
    EXPECT_EQ(Events("track_click", "shop_ads"), 4);
    EXPECT_FALSE(ui->Has("BlockDialog"));
    // Leaves time for a late ad or dialog to turn up, so the checks below do not pass merely by
    // being early.
    ui->RunFor(2.0);
    EXPECT_FALSE(Networks()->Screen().fullScreen.has_value());
    EXPECT_FALSE(ui->Has("InfoDialog"));
    EXPECT_EQ(Balance(StoreItemId::Gem), 120);
}

// Owning the removal of advertisements shows at once: the shop's row says so and takes no more
// presses, and the banner goes.
TEST_F(ShopDialogTest, BuyingRemoveAdsShowsInTheShopAndHidesTheBannerAtOnce) {
    auto ads = Service<Tolvar::IAdsManager>();
    ads->SetBannerAdVisible(true);
    ASSERT_TRUE(ads->IsBannerAdVisible());
    Open(Tab::Gem);
    ASSERT_TRUE(ui->Press(GemItem("NoAds")));
    EXPECT_EQ(Events("track_click", "buy_no_ads"), 1);
    // Waits for the balance and not for the blocker, because ownership is held as a balance above
    // zero. The checks right after it run without a further frame.
    ASSERT_TRUE(ui->RunUntil([&] { return Balance(StoreItemId::RemoveAds) > 0; }, 5.0));
    EXPECT_EQ(ui->Text(GemItem("NoAds") + "/NoAds/Text"), "OWNED");
    EXPECT_FALSE(ads->IsBannerAdVisible());
    ui->RunFor(0.5);
    EXPECT_FALSE(ui->Has("InfoDialog"));
    Shot("shop_no_ads_owned");
    // Bought for good: a second press reaches nothing.
    int clicks = Events("track_click", "buy_no_ads");
    // The result is not checked here: the row may refuse the press, and the unchanged event count
    // is what matters.
    ui->Press(GemItem("NoAds"));
    ui->RunFor(2.0);
    EXPECT_EQ(Events("track_click", "buy_no_ads"), clicks);
    EXPECT_FALSE(ui->Has("InfoDialog"));
    // The banner stays off when a screen asks for it again, and a new shop shows the row owned.
    ads->SetBannerAdVisible(true);
    EXPECT_FALSE(ads->IsBannerAdVisible());
    shop->OnBtnMenuClicked();
    ui->RunFor(OpenSeconds);
    Open(Tab::Gem);
    EXPECT_EQ(ui->Text(GemItem("NoAds") + "/NoAds/Text"), "OWNED");
}

TEST_F(ShopDialogTest, TheGoldTabShowsTheCatalogueAndGlowsForTheTwoLargestPacks) {
    Open(Tab::Gold);
    const char* amounts[] = {"x1000", "x5000", "x10000", "x20000", "x30000", "x80000"};
    const char* prices[] = {"40", "200", "300", "400", "600", "1200"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ui->Text(GoldItem(i) + "/Amount"), amounts[i]);
        EXPECT_EQ(ui->Text(GoldItem(i) + "/Cost/Text"), prices[i]);
        // Only packs 4 and 5 glow, the ones with 30000 and 80000 gold.
        EXPECT_EQ(ui->IsShown(GoldItem(i) + "/Glow"), i >= 4);
        for (int icon = 0; icon < 6; ++icon)
            EXPECT_EQ(ui->IsShown(GoldItem(i) + "/Icons/Icon" + std::to_string(icon)), icon == i);
    }
}

TEST_F(ShopDialogTest, AGoldPackTakesExactlyItsGemsAndGivesItsGold) {
    // Exactly the price of the first pack, so the test also covers the limit where the balance
    // equals the cost and must still be enough.
    SetBalance(StoreItemId::Gem, 40);
    SetBalance(StoreItemId::Gold, 0);
    Open(Tab::Gold);
    int clicks = Events("track_click");
    int claims = Sounds(ClaimSound);
    ASSERT_TRUE(ui->Press(GoldItem(0)));
    // Both balances are read straight after the press: a gold pack is paid in gems and needs no
    // answer from the store.
    EXPECT_EQ(Balance(StoreItemId::Gold), 1000);
    EXPECT_EQ(Balance(StoreItemId::Gem), 0);
    EXPECT_EQ(Sounds(ClaimSound), claims + 1);
    // Counted over all clicks, whatever their name: buying gold sends no click event.
    EXPECT_EQ(Events("track_click"), clicks);
    EXPECT_FALSE(ui->Has("BlockDialog"));
    ui->RunFor(1.05);
    EXPECT_EQ(ui->Text(GoldBarAmount), "1000");
    EXPECT_EQ(ui->Text(GemBarAmount), "0");
}

TEST_F(ShopDialogTest, ShortOfGemsTheNotEnoughDialogCanSwitchTheShopToGems) {
    // Each way out of the dialog, with the tab the shop should show afterwards.
    struct Case {
        const char* press;
        Tab after;
    };
    const Case cases[] = {
        {"NotEnoughCoinDialog/Panel/Close", Tab::Gold},
        {"NotEnoughCoinDialog/Panel/Buttons/Shop", Tab::Gem},
    };
    // One gem short of the 40 that the first pack costs.
    SetBalance(StoreItemId::Gem, 39);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        Open(Tab::Gold);
        int gold = Balance(StoreItemId::Gold);
        ASSERT_TRUE(ui->Press(GoldItem(0)));
        ui->RunFor(OpenSeconds);
        auto* notEnough = ui->Find("NotEnoughCoinDialog")->GetComponent<Tolvar::NotEnoughCoinDialog>();
        ASSERT_NE(notEnough, nullptr);
        EXPECT_EQ(notEnough->Type(), Tolvar::NotEnoughCoinDialog::DialogType::NotEnoughGem);
        // The refused purchase must leave both balances alone; no part of the price is taken.
        EXPECT_EQ(Balance(StoreItemId::Gem), 39);
        EXPECT_EQ(Balance(StoreItemId::Gold), gold);
        ASSERT_TRUE(ui->Press(c.press));
        ui->RunFor(OpenSeconds);
        EXPECT_FALSE(ui->Has("NotEnoughCoinDialog"));
        ExpectSelected(c.after);
        shop->OnBtnMenuClicked();
        ui->RunFor(OpenSeconds);
    }
}

TEST_F(ShopDialogTest, TheBoosterTabSellsOneBoosterForItsGems) {
    auto boosters = Service<Tolvar::IShopBoosterManager>();
    // Pays for exactly one booster, so the second press further down meets an empty balance.
    SetBalance(StoreItemId::Gem, 400);
    Open(Tab::Booster);
    const std::string nightwing = "ShopDialog/Panel/Content/BoosterLayer/Nightwing";
    EXPECT_EQ(ui->Text(nightwing + "/Buy/Cost"), "400");
    // The count is taken first, so the test does not depend on how many boosters a new player has.
    int owned = boosters->CountBooster(Tolvar::BoosterType::Nightwing);
    ASSERT_TRUE(ui->Press(nightwing + "/Buy"));
    EXPECT_EQ(Balance(StoreItemId::Gem), 0);
    EXPECT_EQ(boosters->CountBooster(Tolvar::BoosterType::Nightwing), owned + 1);
    // No slash before Owned: the label is NightwingOwned, a sibling of the row and not its child.
    EXPECT_EQ(ui->Text(nightwing + "Owned"), "Owned: " + std::to_string(owned + 1));
    EXPECT_EQ(Events("conv_booster_buy_7"), 1);
    // The buy button still answers without enough gems; it then opens the dialog instead of
    // selling.
    ASSERT_TRUE(ui->Press(nightwing + "/Buy"));
    ui->RunFor(OpenSeconds);
    EXPECT_TRUE(ui->Has("NotEnoughCoinDialog"));
    EXPECT_EQ(boosters->CountBooster(Tolvar::BoosterType::Nightwing), owned + 1);
}

}  // namespace
}  // namespace TolvarTest
