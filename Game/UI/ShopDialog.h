#pragma once
// The shop: three tabs (gem packs for money, gold packs for gems, boosters) over one panel,
// with the gold and gem bars at its top. Openers show it and then pick the first tab; nobody
// waits for it, so closing it uncovers what lay beneath.

#include <functional>
#include <vector>

#include "Engine/Object.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class ItemShopTab;
class GoldBar;
class GemBar;

class ShopDialog : public Dialog {
public:
    enum class TabType { Gem = 0, Gold = 1, Booster = 2 };
    enum class Result { GoToMenu = 0 };

    // The content of one tab. It opens its own dialogs (blocker, message box, not-enough) over
    // `Canvas` and may switch the owning shop's tab.
    class ShopLayer : public Engine::Component {
    public:
        virtual Engine::Object* Canvas() const { return _canvas.Get(); }
        virtual void SetCanvas(Engine::Object* canvas) { _canvas = canvas ? canvas->Handle() : Engine::ObjectHandle{}; }
        // Shows or hides the layer's whole object.
        virtual void SetActive(bool active) { GetObject().SetActive(active); }
        virtual ShopDialog* Dialog() const { return _dialog.Get(); }
        virtual void SetDialog(ShopDialog* dialog) {
            _dialog = dialog ? dialog->HandleAs<ShopDialog>() : Engine::ComponentHandle<ShopDialog>{};
        }

    protected:
        Engine::ObjectHandle _canvas;
        Engine::ComponentHandle<ShopDialog> _dialog;
    };

    // Set in the template: tab i drives layer i.
    std::vector<Engine::ComponentHandle<ItemShopTab>> tabItems;
    std::vector<Engine::ComponentHandle<ShopLayer>> layerShop;
    Engine::ComponentHandle<GoldBar> goldBar;
    Engine::ComponentHandle<GemBar> gemBar;

    std::function<void(Result)> DidHideCallback;

    static ShopDialog* Show(Engine::Object& canvas);

    ShopDialog();

    // A different canvas is stored and handed to every layer, with this dialog as their owner.
    void SetCanvas(Engine::Object* canvas);
    // Selects and refreshes, also when the tab is selected already.
    void ShowTab(TabType tab);
    TabType SelectedTab() const { return _selectedTab; }
    // Refreshes only for a change.
    void SetSelectedTab(TabType tab);
    // Exactly the selected tab is lit and its layer shown.
    void UpdateSelectedTab();

    void Hide(Result result);
    void OnBtnMenuClicked();

    // Developer operations, bound to nothing in the shipped template.
    void ClearData();
    void SetCoin(int value);
    void SetGem(int value);

protected:
    std::string ScreenName() const override { return "shop_dialog"; }
    void OnCreate() override;

private:
    TabType _selectedTab = TabType::Gem;
};

}  // namespace Tolvar
