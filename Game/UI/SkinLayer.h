#pragma once
// The skins tab of the upgrade screen: the five army skins side by side, worn by a miner or a
// swordsman (the player switches between the two). A skin is bought for gems (a free one is
// taken at no cost) and an owned one is equipped for the whole army.

#include <memory>
#include <vector>

#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/SkeletonView.h"
#include "Game/Data/BattleEnums.h"
#include "Game/UI/MapTypeAnimation.h"
#include "Game/UI/UpgradeLayer.h"

namespace Tolvar {

class ICustomAudioManager;
class ISkinManager;
class IStoreManager;
class SoldierSkinItem;

class SkinLayer : public UpgradeLayer, public Engine::HandlerHost {
public:
    // Set in the template: the large preview per unit kind, and the items (item i shows skin i).
    std::vector<Engine::ComponentHandle<MapTypeAnimation>> mapTypeAnimations;
    std::vector<Engine::ComponentHandle<SoldierSkinItem>> items;

    SkinLayer();

    SoldierType SelectedType() const;
    int SelectedIndex() const { return _selectedIndex; }
    // The large preview now shown; none when the layer has none for the kind.
    Engine::SkeletonView* Animation() const { return _animation.Get(); }

    void NextButtonPressed();
    void PreviousButtonPressed();
    // Fills every item from the skin service.
    void RefreshItems();
    // Buys a skin for its price in gems (a free one at no cost); short of gems, the shortage
    // dialog and, on request, the shop's gem tab.
    void Purchase(SoldierSkin skin, int cost);
    // Equips an owned skin; nothing for one not owned.
    void Equip(SoldierSkin skin);

protected:
    void Awake() override;

private:
    void Initialize();
    void ShowSelectedKind();

    bool _initialized = false;
    std::shared_ptr<ISkinManager> _skinManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<IStoreManager> _storeManager;
    std::vector<SoldierType> _soldierTypes;
    int _selectedIndex = 0;
    Engine::ComponentHandle<Engine::SkeletonView> _animation;
};

}  // namespace Tolvar
