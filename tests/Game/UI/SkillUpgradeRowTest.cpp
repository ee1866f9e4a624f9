// One upgrade row on its own: what it shows of an upgrade, what its buttons report, and the
// free-upgrade state it keeps refreshing.

#include <memory>
#include <string>
#include <vector>

#include "Engine/UI/Image.h"
#include "Game/Data/SkillManager.h"
#include "Game/Services/UnixClock.h"
#include "Game/UI/ItemUpgradeSkill.h"
#include "Game/UI/UpgradeScene.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::ItemUpgradeSkill;
using Tolvar::Skill;
using Tolvar::SkillType;
using Tolvar::SoldierType;

constexpr const char* ClickSound = "32.sfx-click";
// Paths lead to the row the fixture made under the canvas; a second row from the same prefab needs
// another name to be told apart.
std::string Part(const std::string& part) { return "Canvas/ItemUpgradeSkill/" + part; }

// Puts one row on the upgrade screen's canvas and feeds it from a skill manager of its own. The
// row, that manager and the screen share one manual clock, so a test decides how much of a
// free-upgrade window has passed.
class SkillUpgradeRowTest : public UiFixture {
protected:
    SkillUpgradeRowTest() {
        // Over the upgrade screen, whose own rows read the same tree on the same clock.
        Load("UpgradeScene");
        // The screen gets the same clock before the manager is made, so both judge the free
        // upgrades by the same time.
        host->GetWorld().FindComponent<Tolvar::UpgradeScene>()->SetUnixClock(unixClock);
        skills = std::make_shared<Tolvar::SkillManager>(platform->Services().dataManager, Tolvar::Faction::Ally, unixClock);
        Engine::Object* made = host->GetWorld().Instantiate("Prefabs/UI/Upgrade/ItemUpgradeSkill", &Canvas());
        EXPECT_NE(made, nullptr);
        row = made->GetComponent<ItemUpgradeSkill>();
        row->SetSkillManager(skills);
        // All three callbacks write to one list, which makes their order visible as well as their
        // number.
        row->BtnUpgradeClicked = [this] { calls.push_back("upgrade"); };
        row->BtnWatchAdsClicked = [this] { calls.push_back("ads"); };
        row->BtnItemClicked = [this](const Skill& s) { calls.push_back("item " + s.Name); };
        ui->Frames(1);
    }
    // Gives the manager's own skill and not a copy, so a test can change its counters in place.
    Skill& Of(SoldierType kind, SkillType type) { return *skills->GetSkill(kind, type); }
    void Show(SoldierType kind, SkillType type, int cost) {
        row->UpdateUI(Of(kind, type), kind, cost);
        ui->Frames(1);
    }

    // Initialized with the members, before the constructor body uses it. It moves only through
    // Advance; RunFor drives the row's timer but not this clock.
    std::shared_ptr<Tolvar::ManualUnixClock> unixClock = std::make_shared<Tolvar::ManualUnixClock>(1700000000);
    std::shared_ptr<Tolvar::SkillManager> skills;
    ItemUpgradeSkill* row = nullptr;
    std::vector<std::string> calls;
};

TEST_F(SkillUpgradeRowTest, ShowsTheLevelAsABarAndAFractionWithThePriceAndPicture) {
    struct Case {
        SoldierType kind;
        SkillType type;
        int level;
        int cost;
        const char* picture;
    };
    for (const Case& c : {Case{SoldierType::Statue, SkillType::StatueCrown, 0, 4000, "Sprites/UI/Boosters/CallReinforcement"},
                          Case{SoldierType::Miner, SkillType::MoveSpeed, 7, 600, "Sprites/UI/Icons/retreat"},
                          Case{SoldierType::Hoplite, SkillType::BlockAttack, 9, 900, "Sprites/UI/Icons/defend"},
                          Case{SoldierType::Giant, SkillType::Health, 10, 1500, "Sprites/UI/Boosters/HealAll50"}}) {
        SCOPED_TRACE(c.picture);
        skills->SetLevelSkill(c.kind, c.type, c.level);
        Show(c.kind, c.type, c.cost);
        // The limit is read from the skill, so the expected text and fill follow the data.
        const int max = Of(c.kind, c.type).MaxLevel;
        EXPECT_EQ(ui->Text(Part("Progress/Text")), std::to_string(c.level) + "/" + std::to_string(max));
        // The cast keeps the division from being done in integers, where every level below the
        // maximum would give 0.
        EXPECT_FLOAT_EQ(ui->Fill(Part("Progress/Fill")), static_cast<float>(c.level) / max);
        EXPECT_EQ(ui->Text(Part("Buy/Cost")), std::to_string(c.cost));
        EXPECT_EQ(row->Cost(), c.cost);
        EXPECT_EQ(ui->Sprite(Part("IconBg/Icon")), c.picture);
        // A full bar: neither button answers.
        const bool open = c.level < max;
        EXPECT_EQ(ui->IsInteractable(Part("Buy")), open);
        EXPECT_EQ(ui->IsInteractable(Part("Free")), open);
    }
    EXPECT_EQ(ui->Text(Part("Progress/Text")), "10/10");
    // Relies on the last case, which leaves the row at 10 of 10. The refused press must not reach
    // a callback either.
    EXPECT_FALSE(ui->Press(Part("Buy")));
    EXPECT_TRUE(calls.empty());
}

TEST_F(SkillUpgradeRowTest, AnUpgradeWithoutAPictureShowsNoneAndWorksOtherwise) {
    // Cleared before Show, since that is when the row looks up its picture.
    row->skillSprites.clear();
    Show(SoldierType::Archer, SkillType::AttackDamage, 900);
    EXPECT_EQ(ui->Sprite(Part("IconBg/Icon")), "");
    // An image without a sprite would be drawn as a plain panel, so the component has to be
    // switched off.
    EXPECT_FALSE(ui->Find(Part("IconBg/Icon"))->GetComponent<Engine::Image>()->IsEnabled()) << "no empty panel";
    ASSERT_TRUE(ui->Press(Part("Buy")));
    EXPECT_EQ(calls, (std::vector<std::string>{"upgrade", "item Bow"}));
}

TEST_F(SkillUpgradeRowTest, EachButtonSoundsTwiceSendsItsClickAndReportsBeforeSelectingTheRow) {
    struct Case {
        const char* button;
        const char* click;
        const char* member;
        const char* call;
    };
    for (const Case& c : {Case{"Buy", "upgrade_buy_Health", "OnBtnUpgradeClicked", "upgrade"},
                          Case{"Free", "upgrade_watch_ads_Health", "OnBtnWatchAdsClicked", "ads"}}) {
        SCOPED_TRACE(c.button);
        calls.clear();
        Show(SoldierType::Hoplite, SkillType::Health, 800);
        // Turned off first, so that the highlight found below can only come from the press.
        row->EnableHighlight(false);
        const int sounds = Sounds(ClickSound);
        ASSERT_TRUE(ui->Press(Part(c.button)));
        // The button's own callback comes first and the selection of the row second; a handler of
        // the first cannot count on the row being selected already.
        EXPECT_EQ(calls, (std::vector<std::string>{c.call, "item Helmet"}));
        // One press sounds twice, as it runs both the button's action and the row's selection.
        EXPECT_EQ(Sounds(ClickSound) - sounds, 2);
        EXPECT_EQ(Events("track_click", c.click), 1);
        // Each case looks for a different name in the log, so one line per case is right although
        // the log is not cleared between them.
        EXPECT_EQ(LogLines(*platform, c.member), 1);
        EXPECT_TRUE(row->IsHighlighted());
    }
    // A tap on the row itself only selects it.
    calls.clear();
    row->EnableHighlight(false);
    // The row's own object is pressed here, so neither button's callback may be called.
    ASSERT_TRUE(ui->Press("Canvas/ItemUpgradeSkill"));
    EXPECT_EQ(calls, (std::vector<std::string>{"item Helmet"}));
    EXPECT_TRUE(row->IsHighlighted());
}

TEST_F(SkillUpgradeRowTest, TheFreeStateIsRefreshedAtOnceThenAfterASecondAndEveryThirdOfASecond) {
    // Made just now, without a service: the first refresh had nothing to read.
    Engine::Object* made = host->GetWorld().Instantiate("Prefabs/UI/Upgrade/ItemUpgradeSkill", &Canvas());
    // Renamed at once, because the fixture's row was made from the same prefab under the same
    // canvas.
    made->SetName("Fresh");
    auto* fresh = made->GetComponent<ItemUpgradeSkill>();
    fresh->SetSkillManager(skills);
    fresh->UpdateUI(Of(SoldierType::Miner, SkillType::BagSize), SoldierType::Miner, 600);
    EXPECT_FALSE(ui->IsShown("Canvas/Fresh/FreeDisable"));
    // Used up behind the row's back.
    skills->EarnReward(SoldierType::Miner, SkillType::BagSize);
    // The count is set to zero directly, so the row is used up whatever EarnReward has left.
    Of(SoldierType::Miner, SkillType::BagSize).RemainCount = 0;
    ui->RunFor(0.9);
    EXPECT_FALSE(ui->IsShown("Canvas/Fresh/FreeDisable"));
    // 0.9 + 0.15 = 1.05 s, just past the first timed refresh at one second.
    ui->RunFor(0.15);
    EXPECT_TRUE(ui->IsShown("Canvas/Fresh/FreeDisable"));
    // The clock has not moved, so a whole day of 86400 s remains, and the text leaves out whole
    // days.
    EXPECT_EQ(ui->Text("Canvas/Fresh/FreeDisable/Time"), "00:00");
    unixClock->Advance(1);
    // At 1.25 s the next refresh, due at about 1.33 s, has not come, so the old text stays
    // although the clock has moved.
    ui->RunFor(0.2);
    EXPECT_EQ(ui->Text("Canvas/Fresh/FreeDisable/Time"), "00:00");
    // At 1.4 s that refresh has run and shows the remaining 86399 s.
    ui->RunFor(0.15);
    EXPECT_EQ(ui->Text("Canvas/Fresh/FreeDisable/Time"), "23:59:59");
    // The window runs out: the skill service refills the count and the row turns available.
    unixClock->Advance(86399);
    // Slightly longer than a third of a second, so at least one refresh falls into it. Together
    // the two advances make the full 86400 s.
    ui->RunFor(0.35);
    EXPECT_FALSE(ui->IsShown("Canvas/Fresh/FreeDisable"));
    EXPECT_EQ(ui->Text("Canvas/Fresh/FreeDisable/Time"), "");
    EXPECT_EQ(Of(SoldierType::Miner, SkillType::BagSize).RemainCount, 2);
}

TEST_F(SkillUpgradeRowTest, AFreeUpgradeStillAvailableShowsNoTimeAndNoLayer) {
    struct Case {
        int remain;
        int secondsSinceLast;
        bool available;
    };
    // One upgrade left is enough at any time. With none left the limit is exact: 86400 s after the
    // last one it is available again, at 86399 s it is not.
    for (const Case& c : {Case{1, 10, true}, Case{0, 86400, true}, Case{0, 86399, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.remain) + " left, " + std::to_string(c.secondsSinceLast) + " s ago");
        Skill& bag = Of(SoldierType::Miner, SkillType::BagSize);
        bag.RemainCount = c.remain;
        // The time of the last use is set back from the clock's present, so the clock itself can
        // stand still.
        bag.LastTimePoint = unixClock->Now() - c.secondsSinceLast;
        Show(SoldierType::Miner, SkillType::BagSize, 600);
        EXPECT_EQ(ui->IsShown(Part("FreeDisable")), !c.available);
        // A locked row always has some text, even right after use, when the whole day left reads
        // 00:00.
        EXPECT_EQ(ui->Text(Part("FreeDisable/Time")).empty(), c.available);
    }
}

TEST_F(SkillUpgradeRowTest, TheTimeTextLeavesOutWholeDays) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Hours appear only when they are not zero: 3599 s gives 59:59 and 3600 s gives 01:00:00.
    // 90061 s is one day and 3661 s, so 01:01:01 is left. Negative times count as zero.
    for (const Case& c : {Case{86400, "00:00"}, Case{86399, "23:59:59"}, Case{3600, "01:00:00"}, Case{3599, "59:59"},
                          Case{307, "05:07"}, Case{0, "00:00"}, Case{-5, "00:00"}, Case{90061, "01:01:01"}})
        EXPECT_EQ(ItemUpgradeSkill::TimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(SkillUpgradeRowTest, TheLayersFollowWhatTheScreenAsks) {
    Show(SoldierType::Wizard, SkillType::AttackDamage, 2500);
    // The argument is the opposite of what is shown: false brings up the FreeDisable layer and
    // true hides it.
    row->EnableWatchAds(false);
    EXPECT_TRUE(ui->IsShown(Part("FreeDisable")));
    row->EnableWatchAds(true);
    EXPECT_FALSE(ui->IsShown(Part("FreeDisable")));
    row->EnableHighlight(true);
    EXPECT_TRUE(ui->IsShown(Part("Highlight")));
    row->EnableHighlight(false);
    EXPECT_FALSE(ui->IsShown(Part("Highlight")));
    // Changes the price alone, without a new UpdateUI.
    row->SetCost(1234);
    EXPECT_EQ(ui->Text(Part("Buy/Cost")), "1234");
    // Without a skill service the refresh reads nothing and changes nothing.
    row->SetSkillManager(nullptr);
    // The layer is put up by hand after the manager is gone, so a refresh that wrongly changed the
    // state would take it down again.
    row->EnableWatchAds(false);
    row->RefreshFreeUpgrade();
    EXPECT_TRUE(ui->IsShown(Part("FreeDisable")));
}

}  // namespace
}  // namespace TolvarTest

