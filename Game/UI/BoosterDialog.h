#pragma once
// The booster shop: eight boosters sold for gems one at a time. Tapping one selects it and shows
// its title, description and price; its buy control, or the dialog's buy button for the selected
// one, buys one. Short of gems, the not-enough dialog offers the shop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/UI/Label.h"
#include "Game/Data/BattleEnums.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class BoosterButton;
class GemBar;
class GoldBar;
class ILevelManager;
class IShopBoosterManager;
class IStoreManager;

class BoosterDialog : public Dialog {
public:
    enum class Result { GoToMenu = 0, Play = 1 };

    // One booster on sale, in button order.
    struct Row {
        BoosterType type;
        const char* title;
        const char* content;
        int gems;
    };
    static const std::vector<Row>& Rows();

    // Set in the template.
    std::vector<Engine::ComponentHandle<BoosterButton>> boosterButton;
    Engine::ComponentHandle<Engine::Label> titleText;
    Engine::ComponentHandle<Engine::Label> contentText;
    Engine::ComponentHandle<Engine::Label> txtLevel;
    Engine::ComponentHandle<GoldBar> goldBar;
    Engine::ComponentHandle<GemBar> gemBar;
    Engine::ComponentHandle<Engine::Label> txtCostBtnBuy;

    std::function<void(Result)> DidHideCallback;

    static BoosterDialog* Show(Engine::Object& canvas);

    BoosterDialog();

    void Hide(Result result);
    void UpdateText(const std::string& title, const std::string& content, int cost);
    // Highlights exactly this button.
    void Highlight(BoosterButton* button);
    // The first highlighted booster button, or none.
    BoosterButton* Highlighted() const;
    // One booster of the button's type for its price in gems.
    void BuyBooster(BoosterButton* button);

    void OnBtnBackPressed();
    void OnButtonPlayPressed();
    void OnButtonBuyPressed();

protected:
    std::string ScreenName() const override { return "booster_dialog"; }
    void ResolveServices() override;
    void OnCreate() override;

private:
    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<IShopBoosterManager> _shopBoosterManager;
    std::shared_ptr<ILevelManager> _levelManager;
};

}  // namespace Tolvar
