/*
 * Connects a panel of purchase and order buttons to the right-hand army of a battle. Awake
 * subscribes to the army's mode and purchase counts, then sets up the buttons; a click goes to the
 * faction or its buyer, and the observers bring the changed mode and counts back to the buttons.
 * Update refreshes the purchase progress every frame. The managers are looked up through the level
 * view on each use, so without a view the clicks do nothing.
 */
#include "Game/UI/TestHelper.h"

#include "Engine/Log.h"
#include "Game/Battle/Control/BuySoldierManager.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/LevelView.h"
#include "Game/UI/ButtonBuySoldier.h"

namespace Tolvar {

TestHelper::TestHelper() {
    BindHandler("OnAttackClicked", [this] { OnAttackClicked(); });
    BindHandler("OnDefenseClicked", [this] { OnDefenseClicked(); });
    BindHandler("OnRetreatClicked", [this] { OnRetreatClicked(); });
}

IFactionManager* TestHelper::Right() const {
    LevelView* view = levelView.Get();
    return view ? view->EntityManager().RightFactionManager() : nullptr;
}

IBuySoldierManager* TestHelper::RightBuyer() const {
    IFactionManager* right = Right();
    return right ? right->BuySoldierManager() : nullptr;
}

void TestHelper::Awake() {
    // Cleared first, so that waking again would not leave earlier observers bound beside the new
    // ones.
    _handle.Clear();
    IFactionManager* right = Right();
    if (!right) Engine::Log::Error("TestHelper has no battle view to drive");
    else Bind();
    if (Engine::Object* group = buttonGroup.Get()) group->SetActive(enableButtonGroup);
    InitBuySoldier();
    UpdateGameMode();
}

// Needs a right faction: it is dereferenced without a check, and Awake calls here only when there
// is one. Both observers share _handle, so one Clear drops them. They capture a component handle
// instead of this, so a late event finds null and does nothing.
void TestHelper::Bind() {
    IFactionManager* right = Right();
    auto self = HandleAs<TestHelper>();
    _handle.Bind(*right).AddObserver(FactionObserver{.GameModeChanged = [self] {
        if (TestHelper* helper = self.Get()) helper->UpdateGameMode();
    }});
    if (IBuySoldierManager* buyer = right->BuySoldierManager())
        _handle.Bind(*buyer).AddObserver(BuySoldierObserver{.OnProcessingCountChanged = [self](SoldierType type, int) {
            if (TestHelper* helper = self.Get()) helper->UpdateBuyCountChanged(type);
        }});
}

void TestHelper::OnDestroy() { _handle.Clear(); }

// The callbacks are set even when there is no buyer; only the cost needs one.
void TestHelper::InitBuySoldier() {
    IBuySoldierManager* buyer = RightBuyer();
    auto self = HandleAs<TestHelper>();
    for (const auto& handle : btnBuySoldiers) {
        ButtonBuySoldier* button = handle.Get();
        if (!button) continue;
        button->BuyPressed = [self](SoldierType type) {
            if (TestHelper* helper = self.Get()) helper->Buy(type);
        };
        button->CancelBuyPressed = [self](SoldierType type) {
            if (TestHelper* helper = self.Get()) helper->CancelBuy(type);
        };
        IBuySoldierStats* stats = buyer ? buyer->GetBuyer(button->Type()) : nullptr;
        if (ButtonBuySoldier* target = GetButtonBuy(button->Type()); target && stats) target->SetCost(stats->Cost());
    }
}

// The first live button of the type in list order wins, so cost and count go to one button per
// type; null when there is none.
ButtonBuySoldier* TestHelper::GetButtonBuy(SoldierType type) const {
    for (const auto& handle : btnBuySoldiers)
        if (ButtonBuySoldier* button = handle.Get(); button && button->Type() == type) return button;
    return nullptr;
}

// The buttons are all enabled first, then the one for the current mode is disabled: DEFENSE gives
// 1, which turns off the second button. BOSS keeps -1 and leaves them all clickable, and an index
// past the end of the list is ignored.
void TestHelper::UpdateGameMode() {
    for (const auto& handle : btnSelectGameMode)
        if (Engine::Button* button = handle.Get()) button->SetInteractable(true);
    IFactionManager* right = Right();
    if (!right) return;
    int current = -1;
    switch (right->Mode()) {
        case AttackMode::RETREAT: current = 0; break;
        case AttackMode::DEFENSE: current = 1; break;
        case AttackMode::ATTACK: current = 2; break;
        case AttackMode::BOSS: break;
    }
    if (current >= 0 && current < static_cast<int>(btnSelectGameMode.size()))
        if (Engine::Button* button = btnSelectGameMode[current].Get()) button->SetInteractable(false);
}

// Reads the count from the stats at the time of the call, so the observer can ignore the number in
// its event.
void TestHelper::UpdateBuyCountChanged(SoldierType type) {
    IBuySoldierManager* buyer = RightBuyer();
    IBuySoldierStats* stats = buyer ? buyer->GetBuyer(type) : nullptr;
    ButtonBuySoldier* button = GetButtonBuy(type);
    if (stats && button) button->SetNumBuying(stats->ProcessingCount());
}

void TestHelper::Update(double) {
    IBuySoldierManager* buyer = RightBuyer();
    if (!buyer) return;
    for (const auto& handle : btnBuySoldiers) {
        ButtonBuySoldier* button = handle.Get();
        if (!button) continue;
        if (IBuySoldierStats* stats = buyer->GetBuyer(button->Type()))
            button->UpdateProcess(stats->ElapsedBuyTime(), stats->BuyTime().Value());
    }
}

void TestHelper::Buy(SoldierType type) {
    if (IBuySoldierManager* buyer = RightBuyer()) buyer->Buy(type);
}

void TestHelper::CancelBuy(SoldierType type) {
    if (IBuySoldierManager* buyer = RightBuyer()) buyer->CancelBuy(type);
}

void TestHelper::OnAttackClicked() {
    if (IFactionManager* right = Right()) right->SetMode(AttackMode::ATTACK);
}

void TestHelper::OnDefenseClicked() {
    if (IFactionManager* right = Right()) right->SetMode(AttackMode::DEFENSE);
}

void TestHelper::OnRetreatClicked() {
    if (IFactionManager* right = Right()) right->SetMode(AttackMode::RETREAT);
}

}  // namespace Tolvar
