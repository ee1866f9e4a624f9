#pragma once
// One army skin on the skin tab, worn by a preview of the tab's unit kind: coming soon, owned,
// equipped, free to take, or for sale at a gem price, each with its own look and buttons.

#include <functional>
#include <memory>
#include <vector>

#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/SkeletonView.h"
#include "Game/Data/BattleEnums.h"
#include "Game/UI/MapTypeAnimation.h"

namespace Tolvar {

class ICustomAudioManager;

class SoldierSkinItem : public Engine::Component, public Engine::HandlerHost {
public:
    enum class SkinState { ComingSoon = 0, Owned = 1, Equipped = 2, Free = 3, Cost = 4 };

    // Set in the template: the item's preview per unit kind, the price label and one look per
    // state.
    std::vector<Engine::ComponentHandle<MapTypeAnimation>> mapTypeSkins;
    Engine::ComponentHandle<Engine::Label> costText;
    Engine::ObjectHandle layerOwned;
    Engine::ObjectHandle layerEquipped;
    Engine::ObjectHandle layerComingSoon;
    Engine::ObjectHandle layerFreeSkin;
    Engine::ObjectHandle layerBuySkin;

    // Set by the skin tab.
    std::function<void()> PressedBuyCallback;
    std::function<void()> PressedBtnWatchAdsCallback;
    std::function<void()> PressBtnEquipCallback;

    SoldierSkinItem();

    SoldierType GetSoldierType() const { return _type; }
    // Stores the kind and shows only its preview.
    void SetSoldierType(SoldierType type);
    Tolvar::SoldierSkin GetSoldierSkin() const { return _skin; }
    // Stores the skin and dresses the current preview in it.
    void SetSoldierSkin(Tolvar::SoldierSkin skin);
    SkinState State() const { return _state; }
    // Stores the state and shows its look.
    void SetState(SkinState state);
    int Cost() const { return _cost; }
    // Writes the price only when it changes.
    void SetCost(int cost);
    // The preview now shown; none when the item has none for its kind.
    Engine::SkeletonView* Animation() const { return _animation.Get(); }

    void OnBtnBuyPressed();
    void OnBtnWatchAdsPressed();
    void OnBtnEquipPressed();

    static const char* StateName(SkinState state);

protected:
    void Awake() override;

private:
    void Initialize();
    void UpdateLooks();
    void ShowKind();
    void DressPreview();

    std::shared_ptr<ICustomAudioManager> _audioManager;
    bool _initialized = false;
    SkinState _state = SkinState::ComingSoon;
    int _cost = 0;
    SoldierType _type = SoldierType::Miner;
    Engine::ComponentHandle<Engine::SkeletonView> _animation;
    Tolvar::SoldierSkin _skin = Tolvar::SoldierSkin::Default;
};

}  // namespace Tolvar
