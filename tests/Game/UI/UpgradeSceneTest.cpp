// The upgrade screen over the real start-up: the carousel, buying and free upgrades, the tabs,
// the ways in and out by play mode, the new player's gift, and the raised skill in the battle.

#include <SDL_keycode.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/UI/UiSystem.h"
#include "Engine/UI/BackKey.h"
#include "Engine/UI/SkeletonView.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/SkillManager.h"
#include "Game/Data/SkinManager.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/UnixClock.h"
#include "Game/UI/GameModeScene.h"
#include "Game/UI/ItemUpgradeSkill.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/SceneSwitch.h"
#include "Game/UI/ShopDialog.h"
#include "Game/UI/SkillSkinTab.h"
#include "Game/UI/UpgradeScene.h"
#include "Runtime/Core/DataManager.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::PlayMode;
using Tolvar::SkillType;
using Tolvar::SoldierType;
using Tolvar::UpgradeScene;

// Game seconds given to a dialog to open or close before a test reads or presses what is in it.
// They pass on the hand-stepped clock through `ui->RunFor`.
constexpr double OpenSeconds = 0.3;
// A piece of the clip's path, with no folder or extension: `Sounds` matches by substring.
constexpr const char* ClickSound = "32.sfx-click";

// Full object path below the scene's canvas: `At("Level")` is "UpgradeScene/Canvas/Level". `Row`
// builds on it and counts from zero, so `Row(2, "Buy/Cost")` ends in
// "SkillLayer/Rows/Row2/Buy/Cost"; an empty part names the row itself, without a trailing slash.
std::string At(const std::string& path) { return "UpgradeScene/Canvas/" + path; }
std::string Row(int i, const std::string& part = {}) {
    return At("SkillLayer/Rows/Row" + std::to_string(i)) + (part.empty() ? "" : "/" + part);
}

// A memory store that can refuse to write the keys starting with a prefix (a full disk).
class RefusingStore final : public Engine::IKeyValueStore {
public:
    // Empty means nothing is refused. The empty case has to be tested for in `SetString`, because
    // every key starts with an empty prefix and all writes would fail.
    std::string refusedPrefix;
    std::optional<std::string> GetString(const std::string& key) const override { return _inner.GetString(key); }
    bool SetString(const std::string& key, const std::string& value) override {
        // `rfind` from position 0 can match only at the start of the key, so this is a starts-with
        // test. A refused write leaves the inner store alone: a later read still gives the value
        // from before, or none.
        if (!refusedPrefix.empty() && key.rfind(refusedPrefix, 0) == 0) return false;
        return _inner.SetString(key, value);
    }
    bool HasKey(const std::string& key) const override { return _inner.HasKey(key); }
    // Deletes pass through even for the refused prefix; `SetString` is the one call that can fail.
    bool DeleteKey(const std::string& key) override { return _inner.DeleteKey(key); }
    void DeleteAll() override { _inner.DeleteAll(); }

private:
    Engine::MemoryStore _inner;
};

// Every test starts with its own fresh game from `UiFixture`. A test that loops over cases calls
// `Open` again in that same game, so event counts, gold and upgrade levels carry over from case to
// case. The helpers that go through `Screen()` or `RowOf` dereference what they find, so they need
// `Open` first.
class UpgradeSceneTest : public UiFixture {
protected:
    // Opens the screen in a play mode at a campaign level, the free-upgrade windows on a clock
    // the test moves.
    void Open(PlayMode mode = PlayMode::Campaign, int campaignLevel = 1) {
        // The mode and level go in before the load, so the scene starts with them: level 3 here is
        // what makes the title read "Level 3".
        Levels().SetMode(mode);
        Levels().SetCurrentCampaignLevel(campaignLevel);
        Load("UpgradeScene");
        // The screen can be found only once its scene has loaded, so the clock is handed over
        // after `Load`, and again on each `Open`. The time itself is shared and goes on from where
        // an earlier case left it.
        Screen()->SetUnixClock(unixClock);
    }
    Tolvar::ILevelManager& Levels() { return *Service<Tolvar::ILevelManager>(); }
    Tolvar::IStoreManager& Store() { return *Service<Tolvar::IStoreManager>(); }
    UpgradeScene* Screen() { return host->GetWorld().FindComponent<UpgradeScene>(); }
    Tolvar::LevelScene* Battle() { return host->GetWorld().FindComponent<Tolvar::LevelScene>(); }
    Tolvar::ItemUpgradeSkill* RowOf(int i) { return ui->Find(Row(i))->GetComponent<Tolvar::ItemUpgradeSkill>(); }
    // The live skill tree the screen works on, reached through the screen; it cannot be asked for
    // while another scene stands. `SavedLevel` reads the stored copy instead.
    Tolvar::ISkillManager& Skills() { return *Screen()->SkillManager(); }
    const Tolvar::Skill& SkillOf(SoldierType kind, SkillType type) { return *Skills().GetSkill(kind, type); }
    int Gold() { return Store().GetBalance("gold"); }
    // Sets the balance by adding the difference, which may be negative: going from 600 to 0 adds
    // -600.
    void SetGold(int gold) { Store().AddBalance("gold", gold - Gold()); }
    // Goes forward only and relies on the carousel wrapping: from entry 1 to entry 0 takes seven
    // presses. The index has to be 0 to 7, or the loop has no end while presses succeed. A failed
    // `ASSERT_TRUE` leaves this helper, not the calling test.
    void ShowEntry(int index) {
        while (Screen()->SelectedSoldierIndex() != index) ASSERT_TRUE(ui->Press(At("SkillLayer/UnitCard/Next")));
    }
    // The saved level of an upgrade, as a new skill service would read it.
    int SavedLevel(SoldierType kind, SkillType type) {
        // Asks the data manager for the stored skill data, with an empty default, and not the
        // screen's live objects. A level that was raised but never saved shows up as a difference
        // between this and `SkillOf`.
        auto data = platform->Services().dataManager->Get<Tolvar::SkillManager::Data>(Tolvar::SkillManager::AllyKey, {});
        if (auto* list = data.Soldiers.Find(kind))
            for (const auto& s : *list)
                if (s.Type == type) return s.CurrentLevel;
        // No entry was stored for this kind and type; -1 keeps that apart from a stored level of
        // 0.
        return -1;
    }
    // Returns almost at once when no switch is running, so it must be called after the switch has
    // begun. The two extra frames let the new scene's objects start before they are looked up.
    void FinishSwitch() {
        ASSERT_TRUE(ui->RunUntil([] { return !Tolvar::SceneSwitch::IsSwitching(); }, 15.0));
        ui->Frames(2);
    }
    // Waits out the blocker of an online check (and any advertisement behind it).
    void RunPastBlocker() { ASSERT_TRUE(ui->RunUntil([&] { return !ui->Has("BlockDialog"); }, 20.0)); }

    // Moves only when a test advances it; running frames does not touch it, so countdown texts can
    // be checked to the second. The start is far from 0 because a `LastTimePoint` of 0 is what an
    // upgrade has before any free use.
    std::shared_ptr<Tolvar::ManualUnixClock> unixClock = std::make_shared<Tolvar::ManualUnixClock>(1700000000);
};

TEST_F(UpgradeSceneTest, TheFirstVisitShowsTheSecondEntryOnTheSkillTabWithItsFirstUpgradeSelected) {
    Open(PlayMode::Campaign, 3);
    UpgradeScene* screen = Screen();
    EXPECT_EQ(screen->SelectedSoldierIndex(), 1);
    EXPECT_EQ(screen->Type(), UpgradeScene::TabType::Skill);
    EXPECT_EQ(ui->Text(At("Level")), "Level 3");
    EXPECT_EQ(ui->Text(At("SkillLayer/UnitCard/Name")), "Miner");
    EXPECT_EQ(ui->Text(At("SkillLayer/Description/SkillName")), "BAG SIZE");
    EXPECT_EQ(ui->Text(At("SkillLayer/Description/Text")), "+10 gold can be stored in bags");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(ui->IsShown(Row(i)));
        EXPECT_EQ(RowOf(i)->IsHighlighted(), i == 0);
        // Current level over top level; a fresh store has nothing bought, hence 0 of 20.
        EXPECT_EQ(ui->Text(Row(i, "Progress/Text")), "0/20");
    }
    EXPECT_EQ(ui->Text(Row(0, "Buy/Cost")), "600");
    EXPECT_EQ(ui->Text(Row(2, "Buy/Cost")), "800");
    EXPECT_EQ(ui->Sprite(Row(2, "IconBg/Icon")), "Sprites/UI/Boosters/MineHarder");
    // Only the miner's preview, dressed in the equipped skin.
    EXPECT_TRUE(ui->IsShown(At("SkillLayer/UnitCard/Carousel/Miner")));
    EXPECT_FALSE(ui->IsShown(At("SkillLayer/UnitCard/Carousel/Statue")));
    auto* preview = ui->Find(At("SkillLayer/UnitCard/Carousel/Miner"))->GetComponent<Engine::SkeletonView>();
    EXPECT_EQ(preview->SkinName(), "Skin_default");
    EXPECT_TRUE(ui->IsShown(At("SkillLayer")));
    EXPECT_FALSE(ui->IsShown(At("SkinLayer")));
    EXPECT_TRUE(ui->IsShown(At("Tabs/Skills/On")));
    EXPECT_FALSE(ui->IsShown(At("Tabs/Skins/On")));
    EXPECT_EQ(ui->Text(At("Tabs/Skills/On/Caption")), "Skills");
    EXPECT_EQ(ui->Text(At("Tabs/Skins/Off/Caption")), "Skins");

    EXPECT_FALSE(Service<Tolvar::IAdsManager>()->IsBannerAdVisible());
    // These counts can be absolute, not differences, because the game was started for this test
    // and the screen has been opened once.
    EXPECT_EQ(ScreenViews(*platform, "upgrade_scene"), 1);
    EXPECT_EQ(Events("conv_upgrade"), 1);
    bool menuMusic = false;
    // Looks through all the calls so far, since other sounds may have been played before or after
    // the music began.
    for (const auto& c : sound->Calls())
        if (c.kind == Engine::AudioCall::Kind::PlayMusic && c.path.find("bg-music-menu") != std::string::npos) menuMusic = true;
    EXPECT_TRUE(menuMusic);
    Shot("upgrade_skills");
}

TEST_F(UpgradeSceneTest, TheCarouselWrapsBothWaysThroughEveryKindWithoutASound) {
    Open();
    struct Entry {
        // The name on the card and the preview object's name are kept apart because they can
        // differ: "Swordsman" is shown by the object "Swordmen".
        const char* name;
        const char* object;
        int rows;
    };
    // The skill tree's order: three, three, one, one, three, two, two and two upgrades.
    const Entry entries[] = {{"Statue", "Statue", 3},    {"Miner", "Miner", 3},           {"Swordsman", "Swordmen", 1},
                             {"Archer", "Archer", 1},    {"Hoplite", "Hoplite", 3},       {"Bombardier", "Bombardier", 2},
                             {"Wizard", "Wizard", 2},    {"Giant", "Giant", 2}};
    const int sounds = Sounds(ClickSound);
    // Checks everything that depends on the entry at once: the name, the number of rows, the one
    // visible preview and the selection, which goes back to the first row at each move.
    auto check = [&](int index) {
        SCOPED_TRACE(index);
        const Entry& e = entries[index];
        EXPECT_EQ(Screen()->SelectedSoldierIndex(), index);
        EXPECT_EQ(ui->Text(At("SkillLayer/UnitCard/Name")), e.name);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ui->IsShown(Row(i)), i < e.rows) << i;
        // `e` refers into the same array, so comparing addresses tells whether `other` is the
        // current entry. One preview has to be shown and the other seven hidden.
        for (const Entry& other : entries)
            EXPECT_EQ(ui->IsShown(At("SkillLayer/UnitCard/Carousel/") + other.object), &other == &e) << other.object;
        EXPECT_TRUE(RowOf(0)->IsHighlighted());
    };
    for (int step = 0; step < 8; ++step) {
        ASSERT_TRUE(ui->Press(At("SkillLayer/UnitCard/Next")));
        // The screen opens on entry 1, so the first press gives 2. Step 5 gives 7, step 6 wraps to
        // 0 and step 7 is back at 1.
        check((2 + step) % 8);
    }
    // From 1 back to 0, and the next press from 0 to 7, which is the wrap in the other direction.
    ASSERT_TRUE(ui->Press(At("SkillLayer/UnitCard/Prev")));
    check(0);
    Shot("upgrade_statue");
    ASSERT_TRUE(ui->Press(At("SkillLayer/UnitCard/Prev")));
    check(7);
    EXPECT_EQ(Sounds(ClickSound), sounds);
    EXPECT_EQ(ui->Text(At("SkillLayer/Description/SkillName")), "GROWTH");
    EXPECT_EQ(ui->Text(At("SkillLayer/Description/Text")), "+15% HP");
}

TEST_F(UpgradeSceneTest, ATapOnARowSelectsItsUpgradeAndLightsOnlyThatRow) {
    Open();
    ASSERT_TRUE(ui->Press(Row(2)));
    EXPECT_EQ(ui->Text(At("SkillLayer/Description/SkillName")), "MINE SPEED");
    EXPECT_EQ(ui->Text(At("SkillLayer/Description/Text")), "+5% mining rate");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RowOf(i)->IsHighlighted(), i == 2) << i;
    // An assertion, not an expectation, because the next line dereferences the selection.
    ASSERT_NE(Screen()->SelectedSkill(), nullptr);
    EXPECT_EQ(Screen()->SelectedSkill()->Type, SkillType::MineSpeed);
}

TEST_F(UpgradeSceneTest, GoldBuysOneLevelThatIsSavedAndExactlyThePriceIsTaken) {
    struct Case {
        int index;
        int row;
        SoldierType kind;
        SkillType type;
        int cost;
        const char* conversion;
    };
    // The purchase event carries the carousel index and the upgrade type's number.
    for (const Case& c : {Case{1, 0, SoldierType::Miner, SkillType::BagSize, 600, "conv_upgrade_buy_1_0"},
                          Case{2, 0, SoldierType::Swordmen, SkillType::AttackDamage, 800, "conv_upgrade_buy_2_5"},
                          Case{4, 1, SoldierType::Hoplite, SkillType::BlockAttack, 900, "conv_upgrade_buy_4_6"}}) {
        SCOPED_TRACE(c.conversion);
        Open();
        ShowEntry(c.index);
        // Exactly the price: ending at 0 shows both that an equal balance is enough and that
        // neither more nor less is taken.
        SetGold(c.cost);
        ASSERT_TRUE(ui->Press(Row(c.row, "Buy")));
        EXPECT_EQ(Gold(), 0) << "a balance equal to the price buys it";
        EXPECT_EQ(SkillOf(c.kind, c.type).CurrentLevel, 1);
        EXPECT_EQ(SavedLevel(c.kind, c.type), 1);
        EXPECT_EQ(Events(c.conversion), 1);
        EXPECT_EQ(ui->Text(Row(c.row, "Progress/Text")), "1/" + std::to_string(SkillOf(c.kind, c.type).MaxLevel));
        // One level of the top level as a share of the bar, such as 1/20 = 0.05 for the miner's
        // bag; the tolerance is for float rounding.
        EXPECT_NEAR(ui->Fill(Row(c.row, "Progress/Fill")), 1.0f / SkillOf(c.kind, c.type).MaxLevel, 1e-5);
        EXPECT_TRUE(RowOf(c.row)->IsHighlighted()) << "the bought upgrade is selected";
        EXPECT_FALSE(ui->Has("NotEnoughCoinDialog"));
    }
    // The same skill tree is the battle's after a restart.
    Restart();
    // The restart kept the store and rebuilt the services, so the level seen now must have been
    // read back from storage. The screen has to be opened again before `SkillOf` can reach the
    // skill tree.
    Open();
    EXPECT_EQ(SkillOf(SoldierType::Miner, SkillType::BagSize).CurrentLevel, 1);
    EXPECT_EQ(ui->Text(Row(0, "Progress/Text")), "1/20");
}

TEST_F(UpgradeSceneTest, ABuyTapSoundsTwiceAndCountsTheClickEvenWhenTheGoldIsShort) {
    Open();
    // One below the price of 600, the largest balance that must still be refused.
    SetGold(599);
    const int sounds = Sounds(ClickSound);
    ASSERT_TRUE(ui->Press(Row(0, "Buy")));
    EXPECT_EQ(Sounds(ClickSound) - sounds, 2);
    // The click is counted for the tap itself, while the "conv_upgrade_buy" event stands for a
    // completed purchase and stays at 0 here.
    EXPECT_EQ(Events("track_click", "upgrade_buy_BagSize"), 1);
    EXPECT_EQ(LogLines(*platform, "OnBtnUpgradeClicked"), 1);
    EXPECT_EQ(Gold(), 599);
    EXPECT_EQ(SkillOf(SoldierType::Miner, SkillType::BagSize).CurrentLevel, 0);
    EXPECT_EQ(Events("conv_upgrade_buy_1_0"), 0);
}

TEST_F(UpgradeSceneTest, ShortOfGoldTheShortageDialogOpensAndItsShopButtonTheGoldTab) {
    for (bool shop : {true, false}) {
        SCOPED_TRACE(shop);
        Open();
        SetGold(599);
        ASSERT_TRUE(ui->Press(Row(0, "Buy")));
        auto* dialog = host->GetWorld().FindComponent<Tolvar::NotEnoughCoinDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Type(), Tolvar::NotEnoughCoinDialog::DialogType::NotEnoughCoin);
        ui->RunFor(OpenSeconds);
        EXPECT_TRUE(ui->IsShown("NotEnoughCoinDialog/Panel/Content/Coin"));
        EXPECT_FALSE(ui->IsShown("NotEnoughCoinDialog/Panel/Content/Gem"));
        if (shop) Shot("upgrade_not_enough_gold");
        ASSERT_TRUE(ui->Press(shop ? "NotEnoughCoinDialog/Panel/Buttons/Shop" : "NotEnoughCoinDialog/Panel/Close"));
        ui->RunFor(OpenSeconds);
        EXPECT_FALSE(ui->Has("NotEnoughCoinDialog"));
        auto* shopDialog = host->GetWorld().FindComponent<Tolvar::ShopDialog>();
        // Both ways close the shortage dialog, but only the shop button may leave a shop behind.
        // In the second pass this also shows that the shop opened in the first one went away with
        // the reload.
        ASSERT_EQ(shopDialog != nullptr, shop);
        if (shopDialog) {
            EXPECT_EQ(shopDialog->SelectedTab(), Tolvar::ShopDialog::TabType::Gold);
        }
        EXPECT_EQ(Gold(), 599);
        EXPECT_EQ(SkillOf(SoldierType::Miner, SkillType::BagSize).CurrentLevel, 0);
    }
}

TEST_F(UpgradeSceneTest, AnUpgradeAtItsTopLevelCannotBeBoughtAndCostsNothing) {
    Open();
    ShowEntry(4);  // Hoplite: the spear goes to level 5
    // Sets the level directly, without a purchase. Moving to entry 5 and then forward round to 4
    // again makes the rows show the new level.
    Skills().SetLevelSkill(SoldierType::Hoplite, SkillType::AttackDamage, 5);
    ShowEntry(5);
    ShowEntry(4);
    EXPECT_EQ(ui->Text(Row(2, "Progress/Text")), "5/5");
    Shot("upgrade_top_level");
    EXPECT_FLOAT_EQ(ui->Fill(Row(2, "Progress/Fill")), 1.0f);
    EXPECT_FALSE(ui->IsInteractable(Row(2, "Buy")));
    EXPECT_FALSE(ui->IsInteractable(Row(2, "Free")));
    // `Press` reports false for a button that cannot be used, so the tap does not get through.
    EXPECT_FALSE(ui->Press(Row(2, "Buy")));
    // Even asked for in code, a level that does not rise is not paid for, nor is a free one used.
    SetGold(5000);
    // Calls the two handlers directly, past the disabled buttons, to show that they refuse by
    // themselves. The second that follows gives anything they might have started time to appear as
    // a blocker or an advertisement.
    Screen()->BuySkill(*RowOf(2));
    Screen()->WatchAdsForSkill(*RowOf(2));
    ui->RunFor(1.0);
    EXPECT_EQ(Gold(), 5000);
    EXPECT_EQ(SkillOf(SoldierType::Hoplite, SkillType::AttackDamage).CurrentLevel, 5);
    EXPECT_EQ(Events("conv_upgrade_buy_4_5"), 0);
    EXPECT_FALSE(ui->Has("BlockDialog"));
    EXPECT_FALSE(Networks()->Screen().fullScreen.has_value());
}

TEST_F(UpgradeSceneTest, ALevelThatCannotBeSavedIsTakenBackAndCostsNeitherGoldNorAFreeUpgrade) {
    // The test keeps its own pointer to the store the game uses, so it can start refusing writes
    // in the middle of the game. The game the fixture already started uses another store and has
    // to be stopped first.
    auto refusing = std::make_shared<RefusingStore>();
    StopGame();
    StartGame({.storage = refusing});
    Open();
    ui->RunFor(3.0);  // the test networks load their first ads
    // Set only now, so that the start-up and the opening of the screen could save normally. Keys
    // outside the skill tree's prefix are still written.
    refusing->refusedPrefix = Tolvar::SkillManager::AllyKey;
    // Must exist before the press, so that the error logged by the failed save is caught.
    Engine::LogCapture log;
    SetGold(600);
    ASSERT_TRUE(ui->Press(Row(0, "Buy")));
    // The whole 600 is there again and the level is 0: a purchase whose save fails leaves neither
    // half of itself behind.
    EXPECT_EQ(Gold(), 600);
    EXPECT_EQ(SkillOf(SoldierType::Miner, SkillType::BagSize).CurrentLevel, 0);
    EXPECT_EQ(ui->Text(Row(0, "Progress/Text")), "0/20");
    EXPECT_EQ(Events("conv_upgrade_buy_1_0"), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "could not be saved"));

    // The same failure by the free way: the advertisement is watched to its end, yet the level,
    // the two free uses and the time of last use all stay as they were.
    ASSERT_TRUE(ui->Press(Row(0, "Free")));
    ASSERT_TRUE(WatchAd());
    RunPastBlocker();
    EXPECT_EQ(SkillOf(SoldierType::Miner, SkillType::BagSize).CurrentLevel, 0);
    EXPECT_EQ(SkillOf(SoldierType::Miner, SkillType::BagSize).RemainCount, 2) << "the free count is kept";
    EXPECT_EQ(SkillOf(SoldierType::Miner, SkillType::BagSize).LastTimePoint, 0);
    EXPECT_EQ(Gold(), 600);
}

TEST_F(UpgradeSceneTest, FreeUpgradesCostNoGoldAndComeBackADayAfterTheLastOne) {
    Open();
    ui->RunFor(3.0);
    SetGold(0);
    // A reference to the live upgrade, not a copy, so the checks below see its new values after
    // each advertisement. The screen stays loaded for the whole test, which keeps it valid.
    const auto& bag = SkillOf(SoldierType::Miner, SkillType::BagSize);
    // The miner's bag has two free upgrades a day.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ui->RunFor(2.0);  // the next rewarded ad loads
        ASSERT_TRUE(ui->Press(Row(0, "Free")));
        EXPECT_TRUE(ui->Has("BlockDialog"));
        ASSERT_TRUE(WatchAd());
        RunPastBlocker();
        EXPECT_EQ(bag.CurrentLevel, n);
        EXPECT_EQ(SavedLevel(SoldierType::Miner, SkillType::BagSize), n);
        EXPECT_EQ(bag.RemainCount, 2 - n);
        // Each free upgrade writes the time anew, so the day is counted from the last one and not
        // from the first.
        EXPECT_EQ(bag.LastTimePoint, unixClock->Now());
        EXPECT_EQ(ui->Text(Row(0, "Progress/Text")), std::to_string(n) + "/20");
    }
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(Events("conv_upgrade_buy_1_0"), 0);
    // One tap sends two click events, one naming the upgrade and one for the screen; two taps make
    // two of each.
    EXPECT_EQ(Events("track_click", "upgrade_watch_ads_BagSize"), 2);
    EXPECT_EQ(Events("track_click", "upgrade_scene_ads"), 2);
    EXPECT_EQ(LogLines(*platform, "InitSkillItems"), 2);

    // Used up: the row says how long until the next one, and a tap asks for no advertisement.
    ui->RunFor(0.4);
    EXPECT_TRUE(ui->IsShown(Row(0, "FreeDisable")));
    EXPECT_EQ(ui->Text(Row(0, "FreeDisable/Time")), "00:00") << "a whole day left reads without its day";
    // One second into the day leaves 86399 seconds, which reads 23:59:59.
    unixClock->Advance(1);
    ui->RunFor(0.4);
    EXPECT_EQ(ui->Text(Row(0, "FreeDisable/Time")), "23:59:59");
    Shot("upgrade_free_used");
    // The button still accepts the tap while the countdown is shown, so the refusal has to come
    // from the handler.
    ASSERT_TRUE(ui->Press(Row(0, "Free")));
    ui->RunFor(1.0);
    EXPECT_FALSE(ui->Has("BlockDialog"));
    EXPECT_FALSE(Networks()->Screen().fullScreen.has_value());
    EXPECT_TRUE(ui->IsShown(Row(0, "FreeDisable")));
    EXPECT_EQ(bag.CurrentLevel, 2);
    // The other upgrades keep their own windows.
    EXPECT_FALSE(ui->IsShown(Row(1, "FreeDisable")));
    EXPECT_EQ(ui->Text(Row(1, "FreeDisable/Time")), "");

    // Together with the second already passed this leaves 307 seconds: 5 minutes and 7 seconds,
    // shown without an hours part.
    unixClock->Advance(86400 - 1 - 307);
    ui->RunFor(0.4);
    EXPECT_EQ(ui->Text(Row(0, "FreeDisable/Time")), "05:07");
    // Exactly 86400 seconds since the last free upgrade: the window opens on that second, not one
    // later.
    unixClock->Advance(307);
    ui->RunFor(0.4);
    EXPECT_FALSE(ui->IsShown(Row(0, "FreeDisable")));
    EXPECT_EQ(ui->Text(Row(0, "FreeDisable/Time")), "");
    ui->RunFor(2.0);
    ASSERT_TRUE(ui->Press(Row(0, "Free")));
    ASSERT_TRUE(WatchAd());
    RunPastBlocker();
    EXPECT_EQ(bag.CurrentLevel, 3);
    // The whole count came back, not a single use: 2 again, less the one just taken.
    EXPECT_EQ(bag.RemainCount, 1);
}

TEST_F(UpgradeSceneTest, AFailedRewardedAdShowsItsMessageAndRaisesNothing) {
    Open();
    ui->RunFor(3.0);
    auto networks = Networks();
    // Changes a copy of the current settings and hands it back, so the networks keep everything
    // but the reward.
    Native::Ads::AdSimSettings settings = networks->Settings();
    settings.defaults.rewardEarned = false;
    networks->SetSettings(settings);
    ASSERT_TRUE(ui->Press(Row(0, "Free")));
    // The result is left aside: what counts is the message that follows an advertisement closed
    // without its reward.
    WatchAd();
    ASSERT_TRUE(ui->RunUntil([&] { return ui->IsShown("InfoDialog"); }, 15.0));
    EXPECT_FALSE(ui->Text("InfoDialog/Panel/Message").empty());
    EXPECT_FALSE(ui->Has("BlockDialog"));
    const auto& bag = SkillOf(SoldierType::Miner, SkillType::BagSize);
    EXPECT_EQ(bag.CurrentLevel, 0);
    EXPECT_EQ(bag.LastTimePoint, 0);
    // One use taken from two would leave 1, so this shows that the failed advertisement did not
    // spend one.
    EXPECT_NE(bag.RemainCount, 1);
    Shot("upgrade_ad_failed");
}

TEST_F(UpgradeSceneTest, TheTabsSwitchTheLayersAndEachTabSounds) {
    Open();
    const int sounds = Sounds(ClickSound);
    ASSERT_TRUE(ui->Press(At("Tabs/Skins")));
    EXPECT_EQ(Screen()->Type(), UpgradeScene::TabType::Skin);
    EXPECT_TRUE(ui->IsShown(At("SkinLayer")));
    EXPECT_FALSE(ui->IsShown(At("SkillLayer")));
    EXPECT_TRUE(ui->IsShown(At("Tabs/Skins/On")));
    EXPECT_FALSE(ui->IsShown(At("Tabs/Skins/Off")));
    EXPECT_FALSE(ui->IsShown(At("Tabs/Skills/On")));
    EXPECT_TRUE(ui->IsShown(At("Ready")));
    Shot("upgrade_skins");
    ASSERT_TRUE(ui->Press(At("Tabs/Skills")));
    EXPECT_EQ(Screen()->Type(), UpgradeScene::TabType::Skill);
    EXPECT_TRUE(ui->IsShown(At("SkillLayer")));
    EXPECT_FALSE(ui->IsShown(At("SkinLayer")));
    EXPECT_EQ(Sounds(ClickSound) - sounds, 2);
    // A skin equipped on the other tab dresses the carousel on the way back.
    auto skins = Service<Tolvar::ISkinManager>();
    // The skin is changed through the service while the Skills tab is showing. Going to the Skins
    // tab and back is what dresses the preview again.
    skins->SetOwned(Tolvar::SoldierSkin::Violet, true);
    skins->SetCurrentSkin(Tolvar::SoldierSkin::Violet);
    ASSERT_TRUE(ui->Press(At("Tabs/Skins")));
    ASSERT_TRUE(ui->Press(At("Tabs/Skills")));
    auto* preview = ui->Find(At("SkillLayer/UnitCard/Carousel/Miner"))->GetComponent<Engine::SkeletonView>();
    EXPECT_EQ(preview->SkinName(), "Skin Miner 4");
}

TEST_F(UpgradeSceneTest, TheWaysOutFollowThePlayMode) {
    struct Case {
        PlayMode mode;
        const char* button;
        const char* scene;
        // Whether the new scene stands after the two fades of a map switch (0.25 s each).
        bool atQuarterFades;
    };
    const Case cases[] = {{PlayMode::Campaign, "Back", "MapScene", true},
                          {PlayMode::Campaign, "Ready", "MapScene", true},
                          {PlayMode::Boss, "Back", "GameModeScene", false},
                          {PlayMode::Zombie, "Back", "GameModeScene", false},
                          {PlayMode::Zombie, "Escape", "GameModeScene", false},
                          {PlayMode::Campaign, "Escape", "MapScene", true}};
    // Tallies of the taps made, compared at the end with the events of the whole test. Escape
    // counts as Back, so the six cases give 5 and 1.
    int back = 0, ready = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " to " + c.scene);
        Open(c.mode);
        // Compared as a `std::string`, because `==` on two `const char*` would compare addresses.
        if (std::string(c.button) == "Escape") {
            ui->PressKey(SDLK_ESCAPE);
        } else {
            ASSERT_TRUE(ui->Press(At(c.button)));
        }
        (std::string(c.button) == "Ready" ? ready : back)++;
        // Fades of 0.25 s each way; the mode screen's are 0.35 s.
        ui->RunFor(0.55);
        // After 0.55 s the two map fades (0.5 s together) are over, while the mode screen's (0.7 s
        // together) are still running. Both the scene's name and the end of the switch are needed,
        // as the name changes before the last fade ends.
        EXPECT_EQ(host->GetWorld().SceneName() == c.scene && !Tolvar::SceneSwitch::IsSwitching(), c.atQuarterFades);
        FinishSwitch();
        EXPECT_EQ(host->GetWorld().SceneName(), c.scene);
        EXPECT_EQ(Levels().Mode(), c.mode) << "the play mode is left as it was";
    }
    EXPECT_EQ(Events("conv_upgrade_back"), back);
    EXPECT_EQ(Events("conv_upgrade_ready"), ready);
    EXPECT_EQ(Events("track_click", "back"), back);
    EXPECT_EQ(Events("track_click", "ready"), ready);
}

TEST_F(UpgradeSceneTest, ReadyInBossModeStartsTheBossLevelAfterTheCheckWithAnInterstitialFromTheSecond) {
    std::vector<int> bosses = Tolvar::GameModeScene::BossLevels(host->GetResources());
    ASSERT_GE(bosses.size(), 2u);
    ASSERT_LT(bosses.back(), 50);
    struct Case {
        int counter;
        int level;
        bool interstitial;
    };
    // The counter is a position in the boss list, from 1, and not a level number: 1 starts the
    // first boss level and 2 the second. 99 is beyond the end and stays on the last.
    for (const Case& c : {Case{1, bosses[0], false}, Case{2, bosses[1], true}, Case{99, bosses.back(), true}}) {
        SCOPED_TRACE(c.counter);
        Open(PlayMode::Boss);
        // Interstitials are at least 45 s apart.
        ui->RunFor(c.interstitial ? 46.0 : 3.0);
        Levels().SetCurrentBossLevel(c.counter);
        ASSERT_TRUE(ui->Press(At("Ready")));
        EXPECT_TRUE(ui->Has("BlockDialog"));
        // Also proves that no advertisement came: `WatchAd` returns false when none opens within
        // the 3 seconds.
        EXPECT_EQ(WatchAd(3.0), c.interstitial);
        RunPastBlocker();
        FinishSwitch();
        ASSERT_NE(Battle(), nullptr);
        EXPECT_EQ(Battle()->Level(), c.level);
        EXPECT_EQ(Battle()->Mode(), PlayMode::Boss);
    }
}

TEST_F(UpgradeSceneTest, ReadyInZombieModeStartsTheZombieLevelEvenWhenTheInterstitialFails) {
    struct Case {
        int zombieLevel;
        bool failShow;
    };
    // Unlike the boss counter, this number is the battle's level itself. Level 1 has no
    // interstitial, 3 has one, and the last case makes showing it fail while the battle must start
    // all the same.
    for (const Case& c : {Case{1, false}, Case{3, false}, Case{3, true}}) {
        SCOPED_TRACE(c.zombieLevel);
        Open(PlayMode::Zombie);
        ui->RunFor(3.0);
        Levels().SetCurrentZombieLevel(c.zombieLevel);
        auto networks = Networks();
        Native::Ads::AdSimSettings settings = networks->Settings();
        // Written in every case, false as well as true, so that no case depends on what an earlier
        // one left.
        settings.defaults.failShow = c.failShow;
        networks->SetSettings(settings);
        ASSERT_TRUE(ui->Press(At("Ready")));
        EXPECT_EQ(WatchAd(3.0), c.zombieLevel >= 2 && !c.failShow);
        RunPastBlocker();
        FinishSwitch();
        ASSERT_NE(Battle(), nullptr);
        EXPECT_EQ(Battle()->Level(), c.zombieLevel);
        EXPECT_EQ(Battle()->Mode(), PlayMode::Zombie);
    }
}

TEST_F(UpgradeSceneTest, WithoutAConnectionReadyShowsTheModesMessageAndTheScreenStays) {
    struct Case {
        PlayMode mode;
        const char* message;
    };
    for (const Case& c : {Case{PlayMode::Boss, "Boss Challenge need an Internet connection to work!"},
                          Case{PlayMode::Zombie, "Zombie Survival mode need an Internet connection to work!"}}) {
        SCOPED_TRACE(c.message);
        Open(c.mode);
        // Both levels are high enough for an interstitial when online, so its absence below comes
        // from the connection and not from the level.
        Levels().SetCurrentBossLevel(3);
        Levels().SetCurrentZombieLevel(3);
        platform->SetOnline(false);
        ASSERT_TRUE(ui->Press(At("Ready")));
        ASSERT_TRUE(ui->RunUntil([&] { return ui->Has("InfoDialog"); }, 5.0));
        ui->RunFor(OpenSeconds);
        EXPECT_FALSE(ui->Has("BlockDialog"));
        EXPECT_EQ(ui->Text("InfoDialog/Panel/Message"), c.message);
        EXPECT_EQ(ui->Text("InfoDialog/Panel/Buttons/Ok/Caption"), "Retry");
        EXPECT_FALSE(Networks()->Screen().fullScreen.has_value());
        if (c.mode == PlayMode::Boss) Shot("upgrade_offline");
        // Pressed while still offline: the message closes, and 1.5 s later the upgrade screen
        // stands without a new one.
        ASSERT_TRUE(ui->Press("InfoDialog/Panel/Buttons/Ok"));
        ui->RunFor(1.5);
        EXPECT_EQ(host->GetWorld().SceneName(), "UpgradeScene");
        EXPECT_FALSE(ui->Has("InfoDialog"));
        platform->SetOnline(true);
    }
}

TEST_F(UpgradeSceneTest, TheNewPlayersGiftComesFromCampaignLevel2AtMostTwiceCountedWithTheMenu) {
    struct Case {
        int level;
        int shownBefore;
        bool rewarded;
        bool shown;
    };
    // In turn: level 1 is too early; level 2 shows the gift; one earlier showing still allows
    // another; two use up the limit; a gift already taken is not offered again.
    for (const Case& c : {Case{1, 0, false, false}, Case{2, 0, false, true}, Case{7, 1, false, true},
                          Case{7, 2, false, false}, Case{7, 0, true, false}}) {
        SCOPED_TRACE(std::to_string(c.level) + " after " + std::to_string(c.shownBefore));
        Levels().SetCountShowNewbieDialog(c.shownBefore);
        Levels().SetNewbieRewarded(c.rewarded);
        Open(PlayMode::Campaign, c.level);
        // Checked 0.2 s before the delay ends and again 0.2 s after it, so the gift may come
        // neither early nor late. The margin also covers the frames `Open` has already run.
        ui->RunFor(UpgradeScene::NewbieDelaySeconds - 0.2);
        EXPECT_FALSE(ui->Has("NewUserGiftDialog"));
        ui->RunFor(0.4);
        EXPECT_EQ(ui->Has("NewUserGiftDialog"), c.shown);
        // A showing adds one to the stored count. When nothing is shown the count must stay, so 2
        // remains 2.
        EXPECT_EQ(Levels().CountShowNewbieDialog(), c.shownBefore + (c.shown ? 1 : 0));
    }
}

TEST_F(UpgradeSceneTest, TakingTheNewPlayersGiftHereMarksItTakenForTheMenuToo) {
    Open(PlayMode::Campaign, 2);
    ui->RunFor(3.0);
    ASSERT_TRUE(ui->Has("NewUserGiftDialog"));
    ui->RunFor(OpenSeconds);
    Shot("upgrade_newbie_gift");
    const int gold = Gold();
    ASSERT_TRUE(ui->Press("NewUserGiftDialog/Panel/Free/WatchAds"));
    ASSERT_TRUE(WatchAd());
    ASSERT_TRUE(ui->RunUntil([&] { return !ui->Has("NewUserGiftDialog"); }, 5.0));
    EXPECT_TRUE(Levels().IsNewbieRewarded());
    EXPECT_EQ(Gold() - gold, 200);
    // The menu gets the same waiting time in which the gift appeared on this screen, so its
    // absence is not just a matter of looking too soon.
    Load("MenuScene");
    ui->RunFor(3.0);
    EXPECT_FALSE(ui->Has("NewUserGiftDialog"));
}

TEST_F(UpgradeSceneTest, TheMapTheMenuAndABattlesResultLeadHere) {
    Load("MapScene");
    ASSERT_TRUE(ui->Press("MapScene/Canvas/Upgrade"));
    FinishSwitch();
    EXPECT_EQ(host->GetWorld().SceneName(), "UpgradeScene");

    Load("MenuScene");
    ASSERT_TRUE(ui->Press("MenuScene/Canvas/Upgrade"));
    FinishSwitch();
    EXPECT_EQ(host->GetWorld().SceneName(), "UpgradeScene");

    // Started without waiting for its end, because the switch moves on only while frames run, and
    // `FinishSwitch` runs them.
    Ovra::Utils::NoAwait([] { return Tolvar::SceneSwitch::ToLevel(3, 0.3f); });
    FinishSwitch();
    ASSERT_NE(Battle(), nullptr);
    // The result dialog is opened directly, so no battle has to be won first.
    Battle()->ShowLevelCompleteDialog();
    ui->RunFor(OpenSeconds);
    ASSERT_TRUE(ui->Press("LevelCompleteDialog/Panel/Buttons/Return"));
    // The dialog closes first, then the switch runs.
    EXPECT_TRUE(ui->RunUntil([&] { return host->GetWorld().SceneName() == "UpgradeScene"; }, 10.0));
    // Called right after the press, this could return at once, since no switch runs while the
    // dialog is closing. That is why the scene's name is waited for first.
    FinishSwitch();
    EXPECT_EQ(Screen()->SelectedSoldierIndex(), 1);
}

TEST_F(UpgradeSceneTest, ASkillRaisedHereIsInTheStatsOfTheNextBattlesTrainedUnits) {
    Open();
    ShowEntry(2);
    // Enough for two levels of the swordsman's upgrade at 800 each.
    SetGold(1600);
    ASSERT_TRUE(ui->Press(Row(0, "Buy")));
    ASSERT_TRUE(ui->Press(Row(0, "Buy")));
    const auto& sword = SkillOf(SoldierType::Swordmen, SkillType::AttackDamage);
    ASSERT_EQ(sword.CurrentLevel, 2);
    // The bonus adds up by level and does not compound: a rate of 0.05, for example, would give
    // 1.1 at level 2 and not 1.1025. It is worked out before the switch, while the upgrade screen
    // that `sword` came from still stands.
    const float multiplier = 1.0f + 2 * sword.Rate;

    Levels().SetCurrentCampaignLevel(3);
    Ovra::Utils::NoAwait([] { return Tolvar::SceneSwitch::ToLevel(3, 0.3f); });
    FinishSwitch();
    auto* view = host->GetWorld().FindComponent<Tolvar::LevelView>();
    ASSERT_NE(view, nullptr);
    // The mission card holds the battle until it is closed.
    ui->RunFor(OpenSeconds);
    ASSERT_TRUE(ui->Press("UnlockCharacterDialog/Panel/Ok"));
    ui->RunFor(OpenSeconds);
    ASSERT_FALSE(view->IsPaused());
    Tolvar::DefaultFactionManager* left = view->LeftSide();
    ASSERT_NE(left, nullptr);
    // Success from `Buy` means the order was taken; the unit comes out later. The count is read
    // beforehand so that the wait below ends on the new unit.
    const int trained = left->TrainedCount(SoldierType::Swordmen);
    left->SetMoney(1000);
    ASSERT_EQ(left->BuySoldierManager()->Buy(SoldierType::Swordmen), Tolvar::IBuySoldierManager::BuyResult::Success);
    ASSERT_TRUE(ui->RunUntil([&] { return left->TrainedCount(SoldierType::Swordmen) > trained; }, 30.0));
    const float base = view->EntityManager().ConfigManager()->SwordmenAttackDamage();
    int checked = 0;
    for (auto* unit : view->EntityManager().FindEntities<Tolvar::Swordmen>()) {
        // Enemy swordsmen are found by the same search, but the player's upgrades are not expected
        // on them.
        if (unit->Faction() != Tolvar::Faction::Ally) continue;
        EXPECT_FLOAT_EQ(unit->AttackDamage()->Multiplier(), multiplier);
        EXPECT_FLOAT_EQ(unit->AttackDamage()->Value(), base * multiplier);
        ++checked;
    }
    // Without this the test would pass with no allied swordsman found, as the loop would then
    // check nothing.
    EXPECT_GE(checked, 1);
}

}  // namespace
}  // namespace TolvarTest
