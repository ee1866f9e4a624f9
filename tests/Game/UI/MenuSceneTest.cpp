/*
 * Loads the main menu in a running host, presses its buttons and checks the screens, dialogs,
 * balances and event counts that follow. Buttons either open a dialog over the menu or start a
 * scene switch, and a battle started from here takes 100 gold at the press and returns it if the
 * switch fails. Dialogs are closed by handing them a result, which decides what the menu does
 * next, such as opening the shop or starting a level. Timed behaviour is tested by running the
 * host for set spans just short of or just past the expected moment. Balances, progress and event
 * counts survive a reload within one test, so the cases reset them or allow for what came before.
 */
#include <regex>
#include <string>
#include <vector>

#include "Engine/UI/Label.h"
#include "Game/Services/AdsBonusManager.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/LimitedOfferManager.h"
#include "Game/Services/LuckyWheelManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/UnixClock.h"
#include "Game/UI/BonusDialog.h"
#include "Game/UI/BoosterDialog.h"
#include "Game/UI/EffectCollect.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/LimitedOfferDialog.h"
#include "Game/UI/MenuScene.h"
#include "Game/UI/NewUserGiftDialog.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/SceneSwitch.h"
#include "Game/UI/ShopDialog.h"
#include "Runtime/Core/DataManager.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::MenuScene;

// The trailing slash lets At simply append the rest of the path.
constexpr const char* Canvas_ = "MenuScene/Canvas/";

std::string At(const std::string& path) { return std::string(Canvas_) + path; }

class MenuSceneTest : public UiFixture {
protected:
    Tolvar::IStoreManager& Store() { return *Service<Tolvar::IStoreManager>(); }
    Tolvar::ILevelManager& Levels() { return *Service<Tolvar::ILevelManager>(); }

    // The store is changed by differences, so this adds what is missing: with 140 held and 40
    // wanted it adds -100.
    void SetBalance(const std::string& id, int amount) { Store().AddBalance(id, amount - Store().GetBalance(id)); }
    int Gold() { return Store().GetBalance("gold"); }

    MenuScene* Menu() { return host->GetWorld().FindComponent<MenuScene>(); }
    template <typename D>
    D* Find() {
        // Null when no such component is in the world, which the tests also use to check that a
        // dialog did not open.
        return host->GetWorld().FindComponent<D>();
    }
    // Runs until no switch is under way and the screen stands.
    void FinishSwitch() {
        ASSERT_TRUE(ui->RunUntil([] { return !Tolvar::SceneSwitch::IsSwitching(); }, 10.0));
        ui->Frames(2);
    }
    // Lets a dialog finish opening.
    void Opened() { ui->RunFor(0.35); }
    Tolvar::LevelScene* Battle() { return Find<Tolvar::LevelScene>(); }
};

TEST_F(MenuSceneTest, ArrivalShowsTheCampaignLevelAndHidesTheBanner) {
    for (int level : {1, 7, 50}) {
        SCOPED_TRACE(level);
        Levels().SetCurrentCampaignLevel(level);
        // Switched on before each load, so finding it hidden afterwards shows that arriving at the
        // menu hid it.
        Service<Tolvar::IAdsManager>()->SetBannerAdVisible(true);
        // The counter keeps growing over the three loads, so each pass checks its own increase of
        // one.
        int conversions = Events("conv_menu");
        Load("MenuScene");
        EXPECT_EQ(ui->Text(At("LevelPanel/Level")), "Level " + std::to_string(level));
        EXPECT_FALSE(Service<Tolvar::IAdsManager>()->IsBannerAdVisible());
        EXPECT_EQ(Events("conv_menu") - conversions, 1);
        if (level == 7) Shot("menu");
    }
}

TEST_F(MenuSceneTest, TheBossBattleIsPaidOnlyWhenTheGoldSuffices) {
    struct Case {
        int gold;
        bool starts;
        int goldAfter;
    };
    // The cost is 100. Exactly 100 is enough and leaves 0, 99 is one short and stays untouched,
    // and 1000 leaves 900.
    for (const Case& c : {Case{100, true, 0}, Case{99, false, 99}, Case{1000, true, 900}}) {
        SCOPED_TRACE(c.gold);
        Load("MenuScene");
        SetBalance("gold", c.gold);
        ASSERT_TRUE(ui->Press(At("Boss")));
        FinishSwitch();
        EXPECT_EQ(Gold(), c.goldAfter);
        if (c.starts) {
            ASSERT_EQ(host->GetWorld().SceneName(), "LevelScene");
            ASSERT_NE(Battle(), nullptr);
            // A fixed level that leaves the campaign alone.
            EXPECT_EQ(Battle()->Level(), MenuScene::BossLevel);
            // The campaign level is still 1 after the boss battle has been entered.
            EXPECT_EQ(Levels().CurrentCampaignLevel(), 1);
        } else {
            EXPECT_EQ(host->GetWorld().SceneName(), "MenuScene");
            // Gives the dialog time to open before it is checked and pictured.
            ui->RunFor(0.3);
            EXPECT_TRUE(ui->IsShown("NotEnoughCoinDialog"));
            Shot("menu_not_enough_coin");
        }
    }
}

TEST_F(MenuSceneTest, ASecondPressWhileTheSwitchRunsStartsNothingAndTakesNoSecondCost) {
    Load("MenuScene");
    SetBalance("gold", 1000);
    // Held from before the press so that the handlers can be called directly while the menu still
    // stands under the cover.
    MenuScene* menu = Menu();
    ASSERT_TRUE(ui->Press(At("Boss")));
    EXPECT_TRUE(Tolvar::SceneSwitch::IsSwitching());
    // The cover takes the pointer; a press that still arrives (the same frame, a key) is refused.
    EXPECT_FALSE(ui->Press(At("Boss")));
    // These direct calls go round the pointer, so the refusal has to come from the menu itself.
    // Each would otherwise lead to another screen or take another cost.
    menu->OnBossButtonPressed();
    menu->OnPlayButtonPressed();
    menu->OnUpgradeButtonPressed();
    menu->GotoLevelScene(3);
    // One cost of 100 from 1000. The same check after the switch makes sure nothing more is taken
    // when it completes.
    EXPECT_EQ(Gold(), 900);
    FinishSwitch();
    EXPECT_EQ(host->GetWorld().SceneName(), "LevelScene");
    ASSERT_NE(Battle(), nullptr);
    EXPECT_EQ(Battle()->Level(), MenuScene::BossLevel);
    EXPECT_EQ(Gold(), 900);
    EXPECT_EQ(Events("conv_menu_boss"), 1);
    // A refused press leaves no conversion event either.
    EXPECT_EQ(Events("conv_menu_play"), 0);
}

TEST_F(MenuSceneTest, ThePlayCostOfASwitchThatFailsIsGivenBack) {
    struct Case {
        const char* name;
        Engine::World::SceneFactory factory;
    };
    // Two ways for the battle scene to fail: its factory returns no controller, or it throws while
    // building. Both must end with the cost returned.
    std::vector<Case> cases = {
        {"no battle controller", [](Engine::World&) -> Engine::Component* { return nullptr; }},
        {"the battle fails to build",
         [](Engine::World&) -> Engine::Component* { throw std::runtime_error("broken battle scene"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("MenuScene");
        SetBalance("gold", 500);
        // Takes the place of the real battle scene under the same name until the game's own scenes
        // are registered again at the end of the pass.
        host->GetWorld().RegisterScene("LevelScene", c.factory);
        ASSERT_TRUE(ui->Press(At("Boss")));
        // The cost is gone as soon as the button is pressed, 500 to 400, before the switch has had
        // a chance to fail. The check after the switch sees the 100 come back.
        EXPECT_EQ(Gold(), 400);
        FinishSwitch();
        EXPECT_EQ(Gold(), 500);
        // Restores the real factories so the next case starts from a working set of scenes.
        Tolvar::RegisterGameUi(host->GetWorld());
    }
}

TEST_F(MenuSceneTest, PlayAndUpgradeLeadThroughTheSwitchToTheirScreens) {
    struct Case {
        const char* button;
        const char* click;
        const char* conversion;
        const char* scene;
    };
    for (const Case& c : {Case{"PlayLayer/Play", "play", "conv_menu_play", "GameModeScene"},
                          Case{"Upgrade", "upgrade", "conv_menu_upgrade", "UpgradeScene"}}) {
        SCOPED_TRACE(c.scene);
        Load("MenuScene");
        // Neither of these buttons costs anything, so the balance must be the same after the
        // switch.
        int gold = Gold();
        ASSERT_TRUE(ui->Press(At(c.button)));
        // Half a second in: still covered, not yet switched.
        ui->RunFor(0.3);
        EXPECT_EQ(host->GetWorld().SceneName(), "MenuScene");
        FinishSwitch();
        EXPECT_EQ(host->GetWorld().SceneName(), c.scene);
        EXPECT_TRUE(ui->Has(std::string(c.scene) + "/Canvas"));
        EXPECT_EQ(Events("track_click", c.click), 1);
        EXPECT_EQ(Events(c.conversion), 1);
        EXPECT_EQ(Gold(), gold);
    }
}

TEST_F(MenuSceneTest, TheGiftComesTwoSecondsAfterArrivalAndTheLimitedOfferFollowsIt) {
    struct Case {
        Tolvar::NewUserGiftDialog::Result result;
        bool rewarded;
    };
    for (const Case& c : {Case{Tolvar::NewUserGiftDialog::Result::Return, false},
                          Case{Tolvar::NewUserGiftDialog::Result::WatchAdsSuccess, true}}) {
        SCOPED_TRACE(c.rewarded);
        // The first case leaves the gift counted as shown and the offer as seen. Without these
        // resets the second case would not start as a new player.
        Levels().SetNewbieRewarded(false);
        Levels().SetCountShowNewbieDialog(0);
        Service<Tolvar::ILimitedOfferManager>()->SetFirstShow(false);
        Load("MenuScene");
        ui->RunFor(1.7);
        EXPECT_FALSE(ui->Has("NewUserGiftDialog"));
        // Together with the 1.7 seconds above this makes 2.1, just past the two-second mark at
        // which the gift opens.
        ui->RunFor(0.4);
        auto* gift = Find<Tolvar::NewUserGiftDialog>();
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(Levels().CountShowNewbieDialog(), 1);
        Opened();
        if (!c.rewarded) Shot("menu_gift");
        // The result passed here decides whether the player is marked as rewarded; the limited
        // offer follows in both cases.
        gift->Hide(c.result);
        // Leaves time for the gift to close and for the offer to open after it.
        ui->RunFor(0.4);
        EXPECT_FALSE(ui->Has("NewUserGiftDialog"));
        EXPECT_NE(Find<Tolvar::LimitedOfferDialog>(), nullptr);
        EXPECT_TRUE(Service<Tolvar::ILimitedOfferManager>()->IsFirstShow());
        EXPECT_EQ(Levels().IsNewbieRewarded(), c.rewarded);
    }
}

TEST_F(MenuSceneTest, APlayerRewardedOrShownTheGiftTwiceSeesNoGiftButTheOfferButtonStillWorks) {
    struct Case {
        bool rewarded;
        int shown;
    };
    // Either condition alone holds the gift back: already rewarded though never shown, or not
    // rewarded but shown twice.
    for (const Case& c : {Case{true, 0}, Case{false, 2}}) {
        SCOPED_TRACE(c.shown);
        Levels().SetNewbieRewarded(c.rewarded);
        Levels().SetCountShowNewbieDialog(c.shown);
        Load("MenuScene");
        // Well past the two seconds after which the gift would have opened.
        ui->RunFor(3.0);
        EXPECT_EQ(Find<Tolvar::NewUserGiftDialog>(), nullptr);
        EXPECT_EQ(Find<Tolvar::LimitedOfferDialog>(), nullptr);
        EXPECT_EQ(Levels().CountShowNewbieDialog(), c.shown);
        ASSERT_TRUE(ui->Press(At("LimitedOffer")));
        EXPECT_NE(Find<Tolvar::LimitedOfferDialog>(), nullptr);
        // Clicks add up over both cases. The first has a shown count of 0 and expects 1, the
        // second expects 2.
        EXPECT_EQ(Events("track_click", "limited_offer"), c.shown == 0 ? 1 : 2);
    }
}

TEST_F(MenuSceneTest, LeavingWithinTwoSecondsOpensNoGift) {
    Levels().SetCountShowNewbieDialog(0);
    Load("MenuScene");
    ui->RunFor(0.5);
    ASSERT_TRUE(ui->Press(At("PlayLayer/Play")));
    FinishSwitch();
    // Runs past the moment the gift was due, counted from arrival at the menu, to check that
    // leaving cancelled it and did not merely delay it.
    ui->RunFor(3.0);
    EXPECT_EQ(host->GetWorld().SceneName(), "GameModeScene");
    EXPECT_EQ(Find<Tolvar::NewUserGiftDialog>(), nullptr);
    EXPECT_EQ(Levels().CountShowNewbieDialog(), 0);
}

TEST_F(MenuSceneTest, TheLimitedOfferButtonShowsOnlyWhileTheOfferIsAvailable) {
    // The order matters: the purchase lasts for the rest of the test, so the available offer has
    // to be checked first.
    for (bool bought : {false, true}) {
        SCOPED_TRACE(bought);
        if (bought) Service<Tolvar::ILimitedOfferManager>()->EarnReward();
        Load("MenuScene");
        EXPECT_EQ(ui->IsShown(At("LimitedOffer")), !bought);
    }
}

TEST_F(MenuSceneTest, TheLuckyWheelMarkerPulsesOnlyWhenASpinWasReadyOnArrival) {
    auto wheel = Service<Tolvar::ILuckyWheelManager>();
    const std::string marker = At("LuckyWheel/Warning");
    auto scaleOf = [&] { return ui->Find(marker)->LocalScale().x; };

    // Ready on arrival: shown and pulsing.
    SetBalance("lucky_wheel_ticket", 1);
    Load("MenuScene");
    EXPECT_TRUE(ui->IsShown(marker));
    ui->RunFor(0.2);
    // A marker at rest has scale 1, so anything clearly above that means the pulse is running.
    EXPECT_GT(scaleOf(), 1.01f);

    // Not ready on arrival: hidden; once a spin is ready it shows within a second, unpulsed.
    wheel->EarnReward();
    SetBalance("lucky_wheel_ticket", 0);
    ASSERT_FALSE(wheel->IsAvailable());
    Load("MenuScene");
    EXPECT_FALSE(ui->IsShown(marker));
    SetBalance("lucky_wheel_ticket", 1);
    // Slightly more than one second, so that at least one refresh of the marker falls inside it.
    ui->RunFor(1.05);
    EXPECT_TRUE(ui->IsShown(marker));
    // Several samples at short intervals, since a single one could catch a pulsing marker just as
    // it passes scale 1.
    for (int i = 0; i < 4; ++i) {
        ui->RunFor(0.15);
        EXPECT_FLOAT_EQ(scaleOf(), 1.0f);
    }
}

TEST_F(MenuSceneTest, EachButtonOpensItsDialog) {
    struct Case {
        const char* button;
        const char* dialog;
        const char* click;
        const char* conversion;
    };
    for (const Case& c : {Case{"Settings", "SettingsDialog", "settings", "conv_menu_settings"},
                          Case{"Shop", "ShopDialog", "shop", "conv_menu_shop"},
                          Case{"Booster", "BoosterDialog", "booster", "conv_menu_booster"},
                          Case{"LuckyWheel", "LuckyWheelDialog", "lucky_wheel", "conv_menu_lucky_wheel"},
                          Case{"LimitedOffer", "LimitedOfferDialog", "limited_offer", "conv_menu_limited_offer"}}) {
        SCOPED_TRACE(c.dialog);
        Load("MenuScene");
        ASSERT_TRUE(ui->Press(At(c.button)));
        EXPECT_TRUE(ui->Has(c.dialog));
        // Each case has its own click and conversion names, so the counts are 1 without
        // subtracting an earlier value.
        EXPECT_EQ(Events("track_click", c.click), 1);
        EXPECT_EQ(Events(c.conversion), 1);
    }
}

TEST_F(MenuSceneTest, TheShopOpensOnTheTabOfWhatWasPressed) {
    struct Case {
        const char* button;
        Tolvar::ShopDialog::TabType tab;
    };
    // The shop button and the plus on the gem bar both lead to the gem tab; the plus on the gold
    // bar leads to the gold tab.
    for (const Case& c : {Case{"Shop", Tolvar::ShopDialog::TabType::Gem},
                          Case{"GoldBar/Plus", Tolvar::ShopDialog::TabType::Gold},
                          Case{"GemBar/Plus", Tolvar::ShopDialog::TabType::Gem}}) {
        SCOPED_TRACE(c.button);
        Load("MenuScene");
        ASSERT_TRUE(ui->Press(At(c.button)));
        auto* shop = Find<Tolvar::ShopDialog>();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->SelectedTab(), c.tab);
    }
}

TEST_F(MenuSceneTest, TheBoosterBagsPlayStartsTheCurrentLevelForThePlayCost) {
    Levels().SetCurrentCampaignLevel(5);
    Load("MenuScene");
    SetBalance("gold", 300);
    ASSERT_TRUE(ui->Press(At("Booster")));
    Opened();
    Shot("menu_booster");
    auto* bag = Find<Tolvar::BoosterDialog>();
    ASSERT_NE(bag, nullptr);
    // Closing the bag with this result is what starts the level, just as its play button would.
    bag->Hide(Tolvar::BoosterDialog::Result::Play);
    // The switch starts only once the bag has closed. Without this wait FinishSwitch could find no
    // switch under way and return too early.
    ui->RunFor(0.4);
    FinishSwitch();
    ASSERT_NE(Battle(), nullptr);
    EXPECT_EQ(Battle()->Level(), 5);
    // The same cost of 100 as for the boss battle, taken from 300.
    EXPECT_EQ(Gold(), 200);
}

TEST_F(MenuSceneTest, ShortGoldLeadsToTheShopOrThroughTheBonusDialogIntoABattle) {
    Load("MenuScene");
    // Below the cost of 100, so the boss button opens the dialog and starts no battle.
    SetBalance("gold", 40);
    ASSERT_TRUE(ui->Press(At("Boss")));
    Opened();
    auto* notEnough = Find<Tolvar::NotEnoughCoinDialog>();
    ASSERT_NE(notEnough, nullptr);
    notEnough->Hide(Tolvar::NotEnoughCoinDialog::Result::Shop);
    ui->RunFor(0.4);
    auto* shop = Find<Tolvar::ShopDialog>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->SelectedTab(), Tolvar::ShopDialog::TabType::Gold);
    // Choosing the shop skips the bonus dialog, which belongs to the other way of closing.
    EXPECT_EQ(Find<Tolvar::BonusDialog>(), nullptr);

    // The gold is still 40 after the reload, so the same press falls short again and the other
    // branch can be followed.
    Load("MenuScene");
    ASSERT_TRUE(ui->Press(At("Boss")));
    Opened();
    Find<Tolvar::NotEnoughCoinDialog>()->Hide(Tolvar::NotEnoughCoinDialog::Result::Close);
    ui->RunFor(0.4);
    auto* bonus = Find<Tolvar::BonusDialog>();
    ASSERT_NE(bonus, nullptr);
    Opened();
    // The bonus pays the end-of-level reward on opening, which is enough to play again.
    EXPECT_EQ(Gold(), 140);
    bonus->Hide(Tolvar::BonusDialog::Result::PlayAgain);
    ui->RunFor(0.4);
    FinishSwitch();
    ASSERT_NE(Battle(), nullptr);
    // Playing again starts the current campaign level, although the chain began at the boss
    // button.
    EXPECT_EQ(Battle()->Level(), Levels().CurrentCampaignLevel());
    // The reward pays for this battle: 140 less the cost of 100.
    EXPECT_EQ(Gold(), 40);
}

TEST_F(MenuSceneTest, TheBonusOnCooldownOnlyCountsThePress) {
    auto bonus = Service<Tolvar::IAdsBonusManager>();
    // Three rewards use up the bonus and start its cooldown.
    for (int i = 0; i < 3; ++i) bonus->EarnReward();
    ASSERT_FALSE(bonus->IsAvailable());
    Load("MenuScene");
    int gems = Store().GetBalance("gem");
    int sounds = Sounds("sfx-click");
    ASSERT_TRUE(ui->Press(At("FreeGems")));
    ui->Frames(3);
    EXPECT_EQ(Events("track_click", "bonus"), 1);
    EXPECT_EQ(Sounds("sfx-click") - sounds, 1);
    // No advertisement is begun, so there is no begin event, no blocking dialog and no change in
    // gems.
    EXPECT_EQ(Events("conv_menu_bonus_begin"), 0);
    EXPECT_FALSE(ui->Has("BlockDialog"));
    EXPECT_EQ(Store().GetBalance("gem"), gems);
    // The cooldown starts at two hours on a running clock, so the text may read 02:00:00 or
    // already 01:59:59. The pattern accepts both.
    EXPECT_TRUE(std::regex_match(ui->Text(At("FreeGems/Countdown")), std::regex(R"(0[12]:\d\d:\d\d)")));
}

TEST_F(MenuSceneTest, AWatchedBonusAdPaysFortyGemsAndCountsTheBonus) {
    // Keeps the new-user gift from opening over the menu during the three-second wait below.
    Levels().SetNewbieRewarded(true);
    Load("MenuScene");
    // Time for the advertisement to load.
    ui->RunFor(3.0);
    int gems = Store().GetBalance("gem");
    ASSERT_TRUE(ui->Press(At("FreeGems")));
    EXPECT_EQ(Events("conv_menu_bonus_begin"), 1);
    EXPECT_TRUE(ui->Has("BlockDialog"));
    ASSERT_TRUE(WatchAd());
    // The blocking dialog goes away some frames after the advertisement ends, and the reward is
    // checked after that.
    ASSERT_TRUE(ui->RunUntil([&] { return !ui->Has("BlockDialog"); }, 5.0));
    EXPECT_EQ(Store().GetBalance("gem"), gems + 40);
    EXPECT_EQ(Events("conv_menu_bonus"), 1);
    auto* effect = Find<Tolvar::EffectCollect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->txt.Get()->Text(), "+40");
    // It sinks from the bar at the top into the screen.
    EXPECT_EQ(effect->FlyHeight, -100.0f);
    ui->RunFor(0.5);
    Shot("menu_bonus");
    // Screen y grows downwards, so a larger value means the text has moved below the gem bar, here
    // by more than 30.
    EXPECT_GT(ui->CenterOf("GemBar/EffectCollect/Text").y, ui->CenterOf(At("GemBar")).y + 30.0f);
    // The remaining count is read through the concrete class, so the service is cast down from its
    // interface first.
    auto bonus = std::dynamic_pointer_cast<Tolvar::DefaultAdsBonusManager>(Service<Tolvar::IAdsBonusManager>());
    ASSERT_NE(bonus, nullptr);
    // One of the three rewards has been spent.
    EXPECT_EQ(bonus->GetData()._remainCount, 2);
}

TEST_F(MenuSceneTest, AFailedBonusAdShowsItsMessageAndGrantsNothing) {
    Load("MenuScene");
    platform->SetOnline(false);
    int gems = Store().GetBalance("gem");
    ASSERT_TRUE(ui->Press(At("FreeGems")));
    // Failing takes a while, so the message is waited for and not expected right after the press.
    ASSERT_TRUE(ui->RunUntil([&] { return ui->Has("InfoDialog"); }, 20.0));
    Opened();
    EXPECT_FALSE(ui->Text("InfoDialog/Panel/Message").empty());
    EXPECT_FALSE(ui->Has("BlockDialog"));
    EXPECT_EQ(Store().GetBalance("gem"), gems);
    EXPECT_EQ(Events("conv_menu_bonus"), 0);
    // A failed advertisement does not use up the bonus, so the player can try again.
    EXPECT_TRUE(Service<Tolvar::IAdsBonusManager>()->IsAvailable());
    Shot("menu_bonus_failed");
}

TEST_F(MenuSceneTest, TheCountdownIsEmptyWhileTheBonusIsReadyAndTicksEverySecond) {
    // The bonus on a clock the test moves.
    auto clock = std::make_shared<Tolvar::ManualUnixClock>();
    auto bonus = std::make_shared<Tolvar::DefaultAdsBonusManager>(Service<Ovra::IDataManager>(), clock);
    auto ready = bonus->Initialize();
    // Initialisation finishes over later frames, so the host has to run until it is done before
    // the manager is used.
    ASSERT_TRUE(ui->RunUntil([&] { return ready.IsDone(); }));
    // Must come before the scene loads, so that the menu works with this manager and its clock.
    Ovra::ServiceLocator::Provide<Tolvar::IAdsBonusManager>(bonus);

    const std::string countdown = At("FreeGems/Countdown");
    Load("MenuScene");
    EXPECT_EQ(ui->Text(countdown), "");
    for (int i = 0; i < 3; ++i) bonus->EarnReward();
    // The text is refreshed once a second, so each change needs a second of running time before it
    // can be read.
    ui->RunFor(1.0);
    // The full two hours, although a second of play has passed, because the manual clock has not
    // moved.
    EXPECT_EQ(ui->Text(countdown), "02:00:00");
    clock->Advance(65);
    ui->RunFor(1.0);
    // 7200 seconds less 65 leaves 7135, which is 1 hour, 58 minutes and 55 seconds.
    EXPECT_EQ(ui->Text(countdown), "01:58:55");
    // Brings the total to 7265 seconds, past the 7200 of the cooldown, so the bonus is ready and
    // the text is empty again.
    clock->Advance(7200);
    ui->RunFor(1.0);
    EXPECT_EQ(ui->Text(countdown), "");
}

}  // namespace
}  // namespace TolvarTest
