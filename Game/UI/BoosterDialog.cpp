/*
 * Sells boosters for gems from a fixed table whose row order matches the order of the template's
 * buttons. OnCreate fills each button from its row and wires its two callbacks: a press selects, a
 * buy press selects and then buys. The selection is stored nowhere but in the buttons' highlight
 * flags, which the dialog's own buy button reads back through Highlighted. BuyBooster either
 * completes the purchase or opens the not-enough dialog, which can lead on to the shop's gem tab.
 */
#include "Game/UI/BoosterDialog.h"

#include "Engine/Log.h"
#include "Game/Services/Audio.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BoosterButton.h"
#include "Game/UI/EffectCollect.h"
#include "Game/UI/GemBar.h"
#include "Game/UI/GoldBar.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/ShopDialog.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/AnalyticsManager.h"

namespace Tolvar {

namespace {

// Takes a handle because it runs from callbacks that may fire after the canvas has gone; in that
// case nothing opens.
void OpenShop(Engine::ObjectHandle canvas, ShopDialog::TabType tab) {
    Engine::Object* parent = canvas.Get();
    if (!parent) return;
    if (ShopDialog* shop = ShopDialog::Show(*parent)) shop->ShowTab(tab);
}

}  // namespace

// The shop's booster tab reads this table as well, so reordering rows or changing a price affects
// both screens, and the buttons in both templates must follow the same order.
const std::vector<BoosterDialog::Row>& BoosterDialog::Rows() {
    static const std::vector<Row> rows = {
        {BoosterType::MineHarder, "Mine Harder", "Increase x2 mining speed by 30 seconds", 20},
        {BoosterType::TrainingHasty, "Training hasty", "x60% training speed for 20 seconds", 40},
        {BoosterType::HealAll50, "Heal All", "Heals all your army to full health", 100},
        {BoosterType::ToxicRain, "Toxic Rain",
         "Toxic Rain down bolts of fury for 5 seconds\nReducing all enemies' health by 15%", 150},
        {BoosterType::BurningArrows, "Burning  Arrows",
         "Burning  Arrows down bolts of fury for 5 seconds\nReducing all enemies' health by 20%", 200},
        {BoosterType::FranticThunder, "Frantic Thunder",
         "Frantic Thunder down bolts of fury for 5 seconds\nReducing all enemies' health by 25%", 250},
        {BoosterType::StatueTurret, "Statue Turret",
         "Gain back 50% statue health\nProtect itself with powerful lasers for 20 seconds", 400},
        {BoosterType::Nightwing, "Nightwing", "Summon a powerful Nightwing demon for 30 seconds", 400},
    };
    return rows;
}

BoosterDialog::BoosterDialog() {
    BindHandler("OnBtnBackPressed", [this] { OnBtnBackPressed(); });
    BindHandler("OnButtonPlayPressed", [this] { OnButtonPlayPressed(); });
    BindHandler("OnButtonBuyPressed", [this] { OnButtonBuyPressed(); });
}

BoosterDialog* BoosterDialog::Show(Engine::Object& canvas) {
    return ShowDialog<BoosterDialog>(canvas, "BoosterDialog");
}

void BoosterDialog::ResolveServices() {
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _shopBoosterManager = Ovra::ServiceLocator::Resolve<IShopBoosterManager>();
    _levelManager = Ovra::ServiceLocator::Resolve<ILevelManager>();
}

void BoosterDialog::OnCreate() {
    if (Engine::Label* label = txtLevel.Get())
        label->SetText("Level " + std::to_string(_levelManager->CurrentCampaignLevel()));
    auto self = HandleAs<BoosterDialog>();
    // The canvas is read at the press: Show hands it over after creation.
    auto shopOn = [self](ShopDialog::TabType tab) {
        // Captures the dialog's handle and the tab by value, since the callback outlives
        // OnCreate's locals.
        return [self, tab] {
            if (BoosterDialog* d = self.Get()) OpenShop(d->_canvas, tab);
        };
    };
    if (GoldBar* bar = goldBar.Get()) bar->PlusPressedCallback = shopOn(ShopDialog::TabType::Gold);
    if (GemBar* bar = gemBar.Get()) bar->PlusPressedCallback = shopOn(ShopDialog::TabType::Gem);

    const auto& rows = Rows();
    if (boosterButton.size() > rows.size())
        Engine::Log::Error("BoosterDialog: " + std::to_string(boosterButton.size()) + " booster buttons for " +
                           std::to_string(rows.size()) + " boosters; the rest are left alone");
    // Stops at the shorter list: with 10 buttons and 8 rows, buttons 8 and 9 get no type, price or
    // callbacks. An empty handle skips its row without shifting the later ones.
    for (std::size_t i = 0; i < boosterButton.size() && i < rows.size(); ++i) {
        BoosterButton* button = boosterButton[i].Get();
        if (!button) continue;
        const Row& row = rows[i];
        button->SetCost(row.gems);
        button->SetType(row.type);
        auto handle = boosterButton[i];
        // The row is captured by copy; its title and content point at string literals, so they
        // stay valid for as long as the callback does.
        button->PressedCallback = [self, handle, row] {
            BoosterDialog* d = self.Get();
            if (!d) return;
            d->UpdateText(row.title, row.content, row.gems);
            d->Highlight(handle.Get());
        };
        // Selects before buying, so the texts and highlight match the booster being paid for. If
        // the button has gone, Highlight clears the others and BuyBooster returns without
        // charging.
        button->ButtonBuyPressedCallback = [self, handle, row] {
            BoosterDialog* d = self.Get();
            if (!d) return;
            d->UpdateText(row.title, row.content, row.gems);
            d->Highlight(handle.Get());
            d->BuyBooster(handle.Get());
        };
        // Preselects the first booster so the dialog's buy button has a target from the start.
        // When slot 0 is empty, the loop has already moved on and nothing is preselected.
        if (i == 0) {
            UpdateText(row.title, row.content, row.gems);
            Highlight(button);
        }
    }
}

void BoosterDialog::Hide(Result result) {
    auto self = HandleAs<BoosterDialog>();
    BeginHide([self, result] {
        if (BoosterDialog* d = self.Get(); d && d->DidHideCallback) {
            // A copy keeps the function alive if the callback clears DidHideCallback or destroys
            // the dialog.
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
}

void BoosterDialog::UpdateText(const std::string& title, const std::string& content, int cost) {
    if (Engine::Label* label = titleText.Get()) label->SetText(title);
    if (Engine::Label* label = contentText.Get()) label->SetText(content);
    if (Engine::Label* label = txtCostBtnBuy.Get()) label->SetText(std::to_string(cost));
}

void BoosterDialog::Highlight(BoosterButton* button) {
    // Visits every button, so the old selection is cleared in the same pass that sets the new one.
    // Null matches no live button and clears them all.
    for (auto& handle : boosterButton)
        if (BoosterButton* b = handle.Get()) b->SetHighlight(b == button);
}

BoosterButton* BoosterDialog::Highlighted() const {
    for (auto& handle : boosterButton)
        if (BoosterButton* b = handle.Get(); b && b->Highlight()) return b;
    return nullptr;
}

void BoosterDialog::BuyBooster(BoosterButton* button) {
    if (!button) return;
    Initialize();
    int cost = button->Cost();
    // A balance equal to the price is enough: 20 gems buy Mine Harder at 20 and leave 0.
    if (_storeManager->GetBalance(StoreItemId::Gem) >= cost) {
        BoosterType type = button->Type();
        _analyticsManager->LogEvent("conv_booster_buy_" + std::to_string(static_cast<int>(type)));
        // The price leaves as a negative amount, and the booster is added right after it; keep the
        // two together so that a charge is matched by a booster.
        _storeManager->AddBalance(StoreItemId::Gem, -cost);
        _audioManager->PlaySound(Audio::ClaimReward);
        _shopBoosterManager->BuyBooster(type, 1);
        if (EffectCollect* effect = EffectCollect::Create(button->GetObject(), false)) {
            effect->SetContent("+1");
            // Interface y grows downwards: rising 100 is -100.
            effect->FlyHeight = 100.0f;
            effect->Duration = 1.4f;
            effect->AnimFly();
        }
        return;
    }
    // Reached when gems are short; nothing has been charged or logged at this point.
    Engine::Object* canvas = Canvas();
    if (!canvas) {
        Engine::Log::Error("BoosterDialog: not enough gems, and no canvas to say so over");
        return;
    }
    NotEnoughCoinDialog* notEnough = NotEnoughCoinDialog::Show(*canvas);
    if (!notEnough) return;
    notEnough->SetType(NotEnoughCoinDialog::DialogType::NotEnoughGem);
    // The callback holds the canvas rather than this dialog, so the shop can still open if the
    // dialog has closed in the meantime.
    Engine::ObjectHandle canvasHandle = canvas->Handle();
    notEnough->DidHideCallback = [canvasHandle](NotEnoughCoinDialog::Result result) {
        if (result == NotEnoughCoinDialog::Result::Shop) OpenShop(canvasHandle, ShopDialog::TabType::Gem);
    };
}

void BoosterDialog::OnBtnBackPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    Hide(Result::GoToMenu);
}

void BoosterDialog::OnButtonPlayPressed() {
    BeginHandler("play", nullptr, false);
    Hide(Result::Play);
}

void BoosterDialog::OnButtonBuyPressed() {
    BeginHandler("buy", nullptr, false);
    // With nothing highlighted this passes null, which BuyBooster ignores.
    BuyBooster(Highlighted());
}

}  // namespace Tolvar
