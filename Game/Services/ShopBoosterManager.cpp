/*
 * Keeps a saved stock of boosters per kind and tells observers when a count changes. Initialize
 * loads the stock into _data, dropping unknown kinds and clamping counts; until then the queries
 * answer as for an empty stock, while buying and using throw. Both changes end in Changed, which
 * saves the whole stock and then dispatches the event.
 */
#include "Game/Services/ShopBoosterManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "Game/Services/SavedValue.h"
#include "Game/Services/UnixClock.h"

namespace Tolvar {

DefaultShopBoosterManager::DefaultShopBoosterManager(std::shared_ptr<Ovra::IDataManager> dataManager)
    : _dataManager(std::move(dataManager)) {}

Engine::Task<bool> DefaultShopBoosterManager::Initialize() {
    // The task is kept, so repeated or overlapping calls share one load instead of replacing
    // _data.
    if (!_initializer.IsValid()) _initializer = RunInitialize();
    return _initializer;
}

Engine::Task<bool> DefaultShopBoosterManager::RunInitialize() {
    co_await _dataManager->Initialize();
    _data = std::make_unique<Data>(_dataManager->Get<Data>(Key, Data{}));
    // A kind read from its number may be none of ours; a count is never below zero.
    std::erase_if(_data->boosters, [](const auto& entry) {
        if (Ovra::Json::EnumName(entry.first)) return false;
        SavedValue::Replaced(Key, "a booster kind", std::to_string(static_cast<std::int32_t>(entry.first)), "");
        return true;
    });
    // Must follow the erasure above: the name is dereferenced here, and an unknown kind has none.
    for (auto& [type, count] : _data->boosters)
        SavedValue::Clamp(Key, "the count of " + std::string(*Ovra::Json::EnumName(type)), count, 0, std::numeric_limits<std::int32_t>::max());
    co_return true;
}

DefaultShopBoosterManager::Data& DefaultShopBoosterManager::RequireData() {
    if (!_data) throw std::logic_error("DefaultShopBoosterManager used before Initialize");
    return *_data;
}

const std::map<BoosterType, std::int32_t>& DefaultShopBoosterManager::AllBoosters() const {
    // Static because a reference is returned; one fetched before loading stays empty and does not
    // follow the later stock.
    static const std::map<BoosterType, std::int32_t> none;
    return _data ? _data->boosters : none;
}

int DefaultShopBoosterManager::CountBooster(BoosterType type) const {
    if (!_data) return 0;
    auto it = _data->boosters.find(type);
    return it == _data->boosters.end() ? 0 : it->second;
}

void DefaultShopBoosterManager::BuyBooster(BoosterType type, int amount) {
    Data& data = RequireData();
    auto it = data.boosters.find(type);
    // Added in 64 bits so the sum cannot wrap: 2147483647 + 1 is 2147483648 before it is clamped.
    std::int64_t count = (it == data.boosters.end() ? 0 : it->second) + static_cast<std::int64_t>(amount);
    data.boosters[type] = ClampToInt32(count);
    Changed(type);
}

void DefaultShopBoosterManager::UseBooster(BoosterType type, int amount) {
    Data& data = RequireData();
    auto it = data.boosters.find(type);
    if (it == data.boosters.end()) return;
    // With 3 owned and 5 used, 3 - 5 = -2 becomes 0. The event follows even if the count was 0
    // already.
    it->second = ClampToInt32(std::max<std::int64_t>(0, static_cast<std::int64_t>(it->second) - amount));
    Changed(type);
}

void DefaultShopBoosterManager::Changed(BoosterType type) {
    // Saved before the event, so an observer that fails cannot cost the player the change.
    _dataManager->Set(Key, *_data);
    DispatchEvent([type](const ShopBoosterObserver& o) {
        if (o.OnNumBoosterChanged) o.OnNumBoosterChanged(type);
    });
}

}  // namespace Tolvar
