#pragma once
// The gold tab: six gold packs sold for gems. The store checks the gems and grants the gold;
// the layer then takes the gems. Short of gems, the not-enough dialog can switch the shop to
// its gem tab.

#include <memory>
#include <string>
#include <vector>

#include "Game/UI/ShopDialog.h"

namespace Tolvar {

class GoldShopItem;
class IStoreManager;
class ICustomAudioManager;

class GoldShopLayer : public ShopDialog::ShopLayer {
public:
    // Set in the template.
    std::vector<Engine::ComponentHandle<GoldShopItem>> items;

    // Store item i fills items[i].
    std::vector<std::string> packs = {"gold_pack_0", "gold_pack_1", "gold_pack_2",
                                      "gold_pack_3", "gold_pack_4", "gold_pack_5"};

    // Once, when the layer is first shown.
    void Initialize();

protected:
    void Awake() override { Initialize(); }

private:
    void InitItems();
    void Buy(const std::string& storeItem, const std::string& costId, int cost);

    bool _initialized = false;
    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
};

}  // namespace Tolvar
