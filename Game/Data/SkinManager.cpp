/*
 * Keeps the player's owned and equipped skins in one saved record and combines them with a fixed
 * catalogue of names and prices. Initialize must finish first: it fills the catalogue, loads the
 * record and removes skins the catalogue does not know. Setters then change the record in memory
 * and save it at once if something changed. The info objects hold no ownership state of their own
 * but ask the manager each time.
 */
#include "Game/Data/SkinManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Game/Services/SavedValue.h"

namespace Tolvar {

class DefaultSkinManager::DefaultSkinInfo final : public ISkinInfo {
public:
    DefaultSkinInfo(DefaultSkinManager& manager, SoldierSkin skin, SkinConfig config)
        : _manager(manager), _skin(skin), _config(std::move(config)) {}

    const std::string& Name() const override { return _config.name; }
    const std::optional<std::string>& Description() const override { return _description; }
    int Cost() const override { return _config.cost; }
    bool IsOwned() const override { return _manager.IsOwned(_skin); }
    void SetOwned(bool value) override { _manager.SetOwned(_skin, value); }
    bool IsSelected() const override { return _manager.CurrentSkin() == _skin; }

private:
    // A plain reference that does not keep the manager alive.
    DefaultSkinManager& _manager;
    SoldierSkin _skin;
    // A copy of the catalogue row, so the name and price do not depend on the catalogue's vector.
    SkinConfig _config;
    std::optional<std::string> _description;
};

// The list of skins is filled here, so AllSkins works before Initialize. It must hold the same
// skins as the catalogue in RunInitialize: one listed only here would get no info object and be
// dropped from a loaded record.
DefaultSkinManager::DefaultSkinManager(std::shared_ptr<Ovra::IDataManager> dataManager)
    : _dataManager(std::move(dataManager)),
      _allSkins{SoldierSkin::Default, SoldierSkin::Yellow, SoldierSkin::Violet, SoldierSkin::Gold, SoldierSkin::Bone} {}

// The first call starts the run and later calls get the same task. A second run would replace the
// record in use.
Engine::Task<bool> DefaultSkinManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = RunInitialize();
    return _initializer;
}

Engine::Task<bool> DefaultSkinManager::RunInitialize() {
    co_await _dataManager->Initialize();
    // Must be filled before the record is checked, since the checks below search this catalogue.
    _config.skins = {
        {SoldierSkin::Default, "Default", 0}, {SoldierSkin::Yellow, "Yellow", 0}, {SoldierSkin::Violet, "Violet", 0},
        {SoldierSkin::Gold, "Gold", 80},      {SoldierSkin::Bone, "Bone", 100},
    };
    // Used when nothing is stored: a new player owns just the default skin.
    Data defaults;
    defaults.ownedSkins = {SoldierSkin::Default};
    _data = std::make_unique<Data>(_dataManager->Get<Data>(Key, std::move(defaults)));
    // A skin read from its number may be none of ours: the current one falls back to the
    // default, an owned one is dropped; the rest of the record stays.
    auto exists = [this](SoldierSkin skin) {
        return std::any_of(_config.skins.begin(), _config.skins.end(), [&](const auto& row) { return row.type == skin; });
    };
    auto number = [](SoldierSkin skin) { return std::to_string(static_cast<std::int32_t>(skin)); };
    if (!exists(_data->currentSoldierSkin)) {
        SavedValue::Replaced(Key, "currentSoldierSkin", number(_data->currentSoldierSkin), "Default");
        _data->currentSoldierSkin = SoldierSkin::Default;
    }
    // The predicate runs once per element, so each dropped skin is reported once. These
    // corrections are not saved here; the next save stores them.
    std::erase_if(_data->ownedSkins, [&](SoldierSkin skin) {
        if (exists(skin)) return false;
        SavedValue::Replaced(Key, "an owned skin", number(skin), "");
        return true;
    });
    co_return true;
}

// Gives the setters a writable record, and turns a call made too early into an exception instead
// of a null dereference.
DefaultSkinManager::Data& DefaultSkinManager::Require() {
    if (!_data) throw std::logic_error("DefaultSkinManager used before Initialize");
    return *_data;
}

const DefaultSkinManager::Data& DefaultSkinManager::GetData() const {
    if (!_data) throw std::logic_error("DefaultSkinManager used before Initialize");
    return *_data;
}

void DefaultSkinManager::Save() { _dataManager->Set(Key, *_data); }

SoldierSkin DefaultSkinManager::CurrentSkin() const { return GetData().currentSoldierSkin; }

// Checks neither ownership nor the catalogue; the caller must do so before equipping a skin.
void DefaultSkinManager::SetCurrentSkin(SoldierSkin value) {
    Data& data = Require();
    if (data.currentSoldierSkin == value) return;
    data.currentSoldierSkin = value;
    Save();
}

bool DefaultSkinManager::IsOwned(SoldierSkin type) const {
    const auto& owned = GetData().ownedSkins;
    return std::find(owned.begin(), owned.end(), type) != owned.end();
}

// Saves only on a real change: granting an owned skin or removing one not owned returns early.
// Removing the equipped skin leaves it equipped.
void DefaultSkinManager::SetOwned(SoldierSkin type, bool owned) {
    Data& data = Require();
    auto it = std::find(data.ownedSkins.begin(), data.ownedSkins.end(), type);
    if (owned && it == data.ownedSkins.end()) {
        data.ownedSkins.push_back(type);
    } else if (!owned && it != data.ownedSkins.end()) {
        data.ownedSkins.erase(it);
    } else {
        return;
    }
    Save();
}

// Gives null for every skin until Initialize has filled the catalogue.
std::shared_ptr<ISkinInfo> DefaultSkinManager::GetInfo(SoldierSkin type) {
    for (const auto& row : _config.skins)
        if (row.type == type) return std::make_shared<DefaultSkinInfo>(*this, type, row);
    return nullptr;
}

}  // namespace Tolvar
