#pragma once
// The five army skins with their names and gem prices, which ones the player owns and which
// one is equipped. Saved under "skin_data_manager". Buying is the skin screen's business:
// SetOwned never checks or takes a price.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Game/Data/BattleEnums.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

class ISkinInfo {
public:
    virtual ~ISkinInfo() = default;
    virtual const std::string& Name() const = 0;
    // Nothing sets it: none.
    virtual const std::optional<std::string>& Description() const = 0;
    // The price in gems.
    virtual int Cost() const = 0;
    virtual bool IsOwned() const = 0;
    virtual void SetOwned(bool value) = 0;
    virtual bool IsSelected() const = 0;
};

class ISkinManager : public Ovra::IService {
public:
    static constexpr const char* ServiceName = "ISkinManager";

    virtual SoldierSkin CurrentSkin() const = 0;
    // Writing the current value does nothing.
    virtual void SetCurrentSkin(SoldierSkin value) = 0;
    virtual void SetOwned(SoldierSkin type, bool owned) = 0;
    // Default, Yellow, Violet, Gold, Bone.
    virtual const std::vector<SoldierSkin>& AllSkins() const = 0;
    // A new object over the live state; valid while the manager lives. None for a skin
    // outside the catalogue.
    virtual std::shared_ptr<ISkinInfo> GetInfo(SoldierSkin type) = 0;
};

class DefaultSkinManager : public ISkinManager {
public:
    static constexpr const char* Key = "skin_data_manager";

    struct SkinConfig {
        SoldierSkin type = SoldierSkin::Default;
        std::string name;
        int cost = 0;
    };
    struct Config {
        std::vector<SkinConfig> skins;
    };
    struct Data {
        SoldierSkin currentSoldierSkin = SoldierSkin::Default;
        std::vector<SoldierSkin> ownedSkins;
        OVRA_JSON_FIELDS(Data, currentSoldierSkin, ownedSkins)
    };

    explicit DefaultSkinManager(std::shared_ptr<Ovra::IDataManager> dataManager);

    SoldierSkin CurrentSkin() const override;
    void SetCurrentSkin(SoldierSkin value) override;
    void SetOwned(SoldierSkin type, bool owned) override;
    const std::vector<SoldierSkin>& AllSkins() const override { return _allSkins; }
    std::shared_ptr<ISkinInfo> GetInfo(SoldierSkin type) override;
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    bool IsOwned(SoldierSkin type) const;
    const Data& GetData() const;

private:
    class DefaultSkinInfo;

    Engine::Task<bool> RunInitialize();
    Data& Require();
    void Save();

    std::shared_ptr<Ovra::IDataManager> _dataManager;
    Engine::Task<bool> _initializer;
    Config _config;
    std::unique_ptr<Data> _data;
    std::vector<SoldierSkin> _allSkins;
};

}  // namespace Tolvar
