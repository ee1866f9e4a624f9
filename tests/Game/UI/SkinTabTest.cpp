// The skin tab of the upgrade screen: the items' states, buying for gems, taking a free skin,
// equipping, the shortage dialog, and the previewed unit kind.

#include <string>
#include <vector>

#include "Engine/UI/Label.h"
#include "Engine/UI/SkeletonView.h"
#include "Game/Data/SkinHelper.h"
#include "Game/Data/SkinManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/ShopDialog.h"
#include "Game/UI/SkinLayer.h"
#include "Game/UI/SoldierSkinItem.h"
#include "Game/UI/UpgradeScene.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::SkinLayer;
using Tolvar::SoldierSkin;
using Tolvar::SoldierSkinItem;
using Tolvar::SoldierType;
using State = SoldierSkinItem::SkinState;

// The shortage test runs the scene this long after a press before it looks at the dialog that the
// press opened.
constexpr double OpenSeconds = 0.3;
constexpr const char* ClickSound = "32.sfx-click";
// The index is the item number: Skins[3] is the skin of the item at Item(3). The tests name skins
// and items side by side (Gold with 3, Bone with 4), so the order here must match the order of the
// items in the scene.
const SoldierSkin Skins[] = {SoldierSkin::Default, SoldierSkin::Yellow, SoldierSkin::Violet, SoldierSkin::Gold,
                             SoldierSkin::Bone};

// Item(3, "Buy/Button") gives "UpgradeScene/Canvas/SkinLayer/Items/Skin3/Buy/Button". An empty
// part names the item itself, without a slash at the end.
std::string Item(int i, const std::string& part = {}) {
    return "UpgradeScene/Canvas/SkinLayer/Items/Skin" + std::to_string(i) + (part.empty() ? "" : "/" + part);
}
std::string Layer(const std::string& part) { return "UpgradeScene/Canvas/SkinLayer/" + part; }

class SkinTabTest : public UiFixture {
protected:
    // Opening the scene in the constructor means that a test body already starts on the skin tab.
    SkinTabTest() { Open(); }
    // A second call makes a fresh visit: the test of the previewed kind relies on the choice being
    // back at the miner afterwards.
    void Open() {
        Load("UpgradeScene");
        EXPECT_TRUE(ui->Press("UpgradeScene/Canvas/Tabs/Skins"));
        ui->Frames(1);
    }
    // Looked up at each call and not stored, because Open loads the scene again and a kept pointer
    // would belong to the earlier visit.
    SkinLayer* TabLayer() { return host->GetWorld().FindComponent<SkinLayer>(); }
    // The result of Find is dereferenced directly, so i must name an item present in the scene, 0
    // to 4 unless a test adds more.
    SoldierSkinItem* ItemAt(int i) { return ui->Find(Item(i))->GetComponent<SoldierSkinItem>(); }
    Tolvar::ISkinManager& SkinService() { return *Service<Tolvar::ISkinManager>(); }
    int Gems() { return Service<Tolvar::IStoreManager>()->GetBalance("gem"); }
    // The store is given a difference, not a total: with 200 gems held, SetGems(80) adds 80 - 200
    // = -120.
    void SetGems(int gems) { Service<Tolvar::IStoreManager>()->AddBalance("gem", gems - Gems()); }
    std::vector<State> States() {
        std::vector<State> out;
        for (int i = 0; i < 5; ++i) out.push_back(ItemAt(i)->State());
        return out;
    }
    // Exactly the state's look is shown.
    void ExpectLook(int i, State state) {
        // The checks below sit in a helper, so without the trace a failure would not tell which
        // item it was about.
        SCOPED_TRACE("item " + std::to_string(i));
        // Comparing each visibility with a bool checks both directions: for Owned, the Owned node
        // must be shown and the other four hidden.
        EXPECT_EQ(ui->IsShown(Item(i, "Equipped")), state == State::Equipped);
        EXPECT_EQ(ui->IsShown(Item(i, "Owned")), state == State::Owned);
        // The look of State::Cost is the node named Buy; the other looks share the name of their
        // state.
        EXPECT_EQ(ui->IsShown(Item(i, "Buy")), state == State::Cost);
        EXPECT_EQ(ui->IsShown(Item(i, "Free")), state == State::Free);
        EXPECT_EQ(ui->IsShown(Item(i, "ComingSoon")), state == State::ComingSoon);
    }
};

TEST_F(SkinTabTest, ANewPlayerHasTheDefaultEquippedTwoFreeSkinsAndTwoForGems) {
    // Listed in the order of Skins: Default, Yellow, Violet, Gold, Bone.
    const std::vector<State> expected = {State::Equipped, State::Free, State::Free, State::Cost, State::Cost};
    EXPECT_EQ(States(), expected);
    for (int i = 0; i < 5; ++i) ExpectLook(i, expected[static_cast<std::size_t>(i)]);
    // Other tests build on these two prices: 80 gems are exactly enough for item 3, and 99 are one
    // short for item 4.
    EXPECT_EQ(ui->Text(Item(3, "Buy/Button/Cost")), "80");
    EXPECT_EQ(ui->Text(Item(4, "Buy/Button/Cost")), "100");
    // Each item's miner wears its own skin; the swordsmen are hidden.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(ui->IsShown(Item(i, "Previews/Miner")));
        EXPECT_FALSE(ui->IsShown(Item(i, "Previews/Swordmen")));
        auto* view = ui->Find(Item(i, "Previews/Miner"))->GetComponent<Engine::SkeletonView>();
        // The expected name is asked of SkinHelper for the same kind and skin, so this check holds
        // whatever the skins are called. The dereference needs GetSkin to yield a name for each of
        // the five.
        EXPECT_EQ(view->SkinName(), *Tolvar::SkinHelper::GetSkin(SoldierType::Miner, Skins[i], Tolvar::Faction::Ally));
    }
    EXPECT_TRUE(ui->IsShown(Layer("PreviewCard/Preview/Miner")));
    EXPECT_FALSE(ui->IsShown(Layer("PreviewCard/Preview/Swordmen")));
    Shot("upgrade_skins_new_player");
}

TEST_F(SkinTabTest, ABalanceEqualToThePriceBuysTheSkinOwnedButNotEquipped) {
    // This is the boundary case: the balance equals the price, so the purchase must go through and
    // leave 80 - 80 = 0. A rule that asked for more than the price would fail here.
    SetGems(80);
    ASSERT_TRUE(ui->Press(Item(3, "Buy/Button")));
    EXPECT_EQ(Gems(), 0);
    EXPECT_TRUE(SkinService().GetInfo(SoldierSkin::Gold)->IsOwned());
    // Buying and equipping are separate steps, so the army keeps the default skin and item 0 keeps
    // its Equipped state.
    EXPECT_EQ(SkinService().CurrentSkin(), SoldierSkin::Default);
    EXPECT_EQ(ItemAt(3)->State(), State::Owned);
    ExpectLook(3, State::Owned);
    EXPECT_EQ(ItemAt(0)->State(), State::Equipped);
    EXPECT_FALSE(ui->Has("NotEnoughCoinDialog"));
}

TEST_F(SkinTabTest, TakingAFreeSkinNeedsNoGems) {
    // From a balance of zero, a charge would show up as a changed balance or as the shortage
    // dialog.
    SetGems(0);
    // The count is read before the press and compared as a difference, so sounds played earlier do
    // not matter.
    const int sounds = Sounds(ClickSound);
    ASSERT_TRUE(ui->Press(Item(1, "Free/Button")));
    EXPECT_EQ(Sounds(ClickSound) - sounds, 1);
    EXPECT_EQ(Gems(), 0);
    EXPECT_TRUE(SkinService().GetInfo(SoldierSkin::Yellow)->IsOwned());
    EXPECT_EQ(ItemAt(1)->State(), State::Owned);
    EXPECT_FALSE(ui->Has("NotEnoughCoinDialog"));
}

TEST_F(SkinTabTest, ShortOfGemsTheShortageDialogShowsItsGemFormAndItsShopTheGemTab) {
    // The two rounds take the two ways out of the dialog: true presses Shop, false presses Close.
    for (bool shop : {true, false}) {
        SCOPED_TRACE(shop);
        // Each round opens the scene again, so it does not start with the dialogs of the round
        // before.
        Open();
        // Bone costs 100, so 99 is the largest balance that still falls short.
        SetGems(99);
        ASSERT_TRUE(ui->Press(Item(4, "Buy/Button")));
        auto* dialog = host->GetWorld().FindComponent<Tolvar::NotEnoughCoinDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Type(), Tolvar::NotEnoughCoinDialog::DialogType::NotEnoughGem);
        ui->RunFor(OpenSeconds);
        EXPECT_TRUE(ui->IsShown("NotEnoughCoinDialog/Panel/Content/Gem"));
        EXPECT_FALSE(ui->IsShown("NotEnoughCoinDialog/Panel/Content/Coin"));
        if (shop) Shot("upgrade_skins_not_enough_gems");
        ASSERT_TRUE(ui->Press(shop ? "NotEnoughCoinDialog/Panel/Buttons/Shop" : "NotEnoughCoinDialog/Panel/Close"));
        ui->RunFor(OpenSeconds);
        auto* shopDialog = host->GetWorld().FindComponent<Tolvar::ShopDialog>();
        // One comparison covers both rounds: after Shop a shop dialog must exist, after Close
        // there must be none.
        ASSERT_EQ(shopDialog != nullptr, shop);
        if (shopDialog) {
            EXPECT_EQ(shopDialog->SelectedTab(), Tolvar::ShopDialog::TabType::Gem);
        }
        // Whichever way the player leaves, the failed purchase must have cost nothing and changed
        // nothing.
        EXPECT_EQ(Gems(), 99);
        EXPECT_FALSE(SkinService().GetInfo(SoldierSkin::Bone)->IsOwned());
        EXPECT_EQ(ItemAt(4)->State(), State::Cost);
    }
}

TEST_F(SkinTabTest, EquippingMakesTheSkinEquippedTheOldOneOwnedAndItIsKept) {
    // Equipping takes two presses: the first takes the free skin and brings up the Owned look,
    // whose button the second one uses.
    ASSERT_TRUE(ui->Press(Item(2, "Free/Button")));
    ASSERT_TRUE(ui->Press(Item(2, "Owned/Button")));
    EXPECT_EQ(SkinService().CurrentSkin(), SoldierSkin::Violet);
    // Just two items change: item 0 drops from Equipped to Owned, and item 2 goes from Free to
    // Equipped.
    EXPECT_EQ(States(), (std::vector<State>{State::Owned, State::Free, State::Equipped, State::Cost, State::Cost}));
    ExpectLook(0, State::Owned);
    ExpectLook(2, State::Equipped);
    auto* large = ui->Find(Layer("PreviewCard/Preview/Miner"))->GetComponent<Engine::SkeletonView>();
    // The number in the skeleton's skin name is not the item index: item 2, Violet, wears "Skin
    // Miner 4".
    EXPECT_EQ(large->SkinName(), "Skin Miner 4") << "the large preview wears what the army wears";
    Shot("upgrade_skins_equipped");

    Restart();
    Open();
    EXPECT_EQ(SkinService().CurrentSkin(), SoldierSkin::Violet);
    EXPECT_EQ(ItemAt(2)->State(), State::Equipped);
    EXPECT_EQ(ItemAt(0)->State(), State::Owned);
}

TEST_F(SkinTabTest, ASkinNotOwnedIsNotEquipped) {
    // The layer is called directly because an item in the Cost state does not show the Owned
    // button, so no press could ask for this.
    TabLayer()->Equip(SoldierSkin::Bone);
    EXPECT_EQ(SkinService().CurrentSkin(), SoldierSkin::Default);
    EXPECT_EQ(ItemAt(4)->State(), State::Cost);
    // Nor does the watch-advertisement button of an item do anything but sound.
    const int sounds = Sounds(ClickSound);
    ItemAt(4)->OnBtnWatchAdsPressed();
    EXPECT_EQ(Sounds(ClickSound) - sounds, 1);
    EXPECT_EQ(States(), (std::vector<State>{State::Equipped, State::Free, State::Free, State::Cost, State::Cost}));
}

TEST_F(SkinTabTest, NextAndPreviousSwitchBetweenTheMinerAndTheSwordsman) {
    struct Step {
        const char* button;
        SoldierType kind;
    };
    const int sounds = Sounds(ClickSound);
    int presses = 0;
    // With two kinds both directions must wrap around: Next leads from the swordsman back to the
    // miner, and Prev from the miner to the swordsman.
    for (const Step& s : {Step{"Next", SoldierType::Swordmen}, Step{"Next", SoldierType::Miner},
                          Step{"Prev", SoldierType::Swordmen}, Step{"Prev", SoldierType::Miner}}) {
        SCOPED_TRACE(std::string(s.button) + " " + std::to_string(presses));
        ASSERT_TRUE(ui->Press(Layer(std::string("PreviewCard/") + s.button)));
        ++presses;
        const bool sword = s.kind == SoldierType::Swordmen;
        EXPECT_EQ(TabLayer()->SelectedType(), s.kind);
        EXPECT_EQ(ui->IsShown(Layer("PreviewCard/Preview/Swordmen")), sword);
        EXPECT_EQ(ui->IsShown(Layer("PreviewCard/Preview/Miner")), !sword);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(ui->IsShown(Item(i, "Previews/Swordmen")), sword) << i;
            EXPECT_EQ(ItemAt(i)->GetSoldierType(), s.kind);
        }
        if (sword && presses == 1) {
            auto* view = ui->Find(Item(3, "Previews/Swordmen"))->GetComponent<Engine::SkeletonView>();
            EXPECT_EQ(view->SkinName(), "Skin Swordman 3");
            Shot("upgrade_skins_swordsman");
        }
    }
    EXPECT_EQ(Sounds(ClickSound) - sounds, presses);
    // The kind survives a tab switch; a new visit starts on the miner.
    ASSERT_TRUE(ui->Press(Layer("PreviewCard/Next")));
    ASSERT_TRUE(ui->Press("UpgradeScene/Canvas/Tabs/Skills"));
    ASSERT_TRUE(ui->Press("UpgradeScene/Canvas/Tabs/Skins"));
    EXPECT_EQ(TabLayer()->SelectedType(), SoldierType::Swordmen);
    Open();
    EXPECT_EQ(TabLayer()->SelectedType(), SoldierType::Miner);
}

TEST_F(SkinTabTest, ItemsBeyondTheSkinsKeepTheirComingSoonLook) {
    Engine::Object* items = ui->Find(Layer("Items"));
    Engine::Object* extra = host->GetWorld().Instantiate("Prefabs/UI/Upgrade/SoldierSkinItem", items);
    ASSERT_NE(extra, nullptr);
    // The name makes the new object reachable as Item(5), which ExpectLook and the label check
    // below use.
    extra->SetName("Skin5");
    auto* item = extra->GetComponent<SoldierSkinItem>();
    // The item joins the layer's list before RefreshItems runs, so the refresh meets index 5, for
    // which the five skins have no entry.
    TabLayer()->items.push_back(item->HandleAs<SoldierSkinItem>());
    TabLayer()->RefreshItems();
    ui->Frames(1);
    EXPECT_EQ(item->State(), State::ComingSoon);
    ExpectLook(5, State::ComingSoon);
    EXPECT_EQ(ui->Text(Item(5, "Buy/Button/Cost")), "0");
}

TEST_F(SkinTabTest, AnItemsPriceIsWrittenOnlyWhenItChanges) {
    SoldierSkinItem* item = ItemAt(3);
    auto* label = ui->Find(Item(3, "Buy/Button/Cost"))->GetComponent<Engine::Label>();
    // The marker text reveals a write. Item 3 already costs 80, so setting 80 again must leave the
    // marker, while 90 must replace it.
    label->SetText("unchanged");
    item->SetCost(80);
    EXPECT_EQ(label->Text(), "unchanged");
    item->SetCost(90);
    EXPECT_EQ(label->Text(), "90");
    EXPECT_EQ(item->Cost(), 90);
}

}  // namespace
}  // namespace TolvarTest
