/*
 * Limits rewarded ads to a fixed number per time window and keeps the count and the last time in a
 * saved record. After Initialize has loaded it, callers ask IsAvailable, which may refill the
 * count, and then report a watched ad with EarnReward, which saves.
 */
#include "Game/Services/AdsBonusManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "Game/Services/SavedValue.h"

namespace Tolvar {

DefaultAdsBonusManager::DefaultAdsBonusManager(std::shared_ptr<Ovra::IDataManager> dataManager,
                                               std::shared_ptr<IUnixClock> clock)
    : _dataManager(std::move(dataManager)), _clock(clock ? std::move(clock) : SystemUnixClock::Shared()) {}

// Repeated calls share one task, so the record is loaded once.
Engine::Task<bool> DefaultAdsBonusManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = RunInitialize();
    return _initializer;
}

Engine::Task<bool> DefaultAdsBonusManager::RunInitialize() {
    co_await _dataManager->Initialize();
    _data = std::make_unique<Data>(_dataManager->Get<Data>(Key, Data{}));
    // Saved values are brought into range before use, so a count above the maximum cannot grant
    // extra ads.
    SavedValue::Clamp(Key, "_lastTimePoint", _data->_lastTimePoint, 0, std::numeric_limits<std::int32_t>::max());
    SavedValue::Clamp(Key, "_remainCount", _data->_remainCount, 0, Constant::MAX_TIME_WATCH_FREE_ADS);
    co_return true;
}

DefaultAdsBonusManager::Data& DefaultAdsBonusManager::Require() {
    if (!_data) throw std::logic_error("DefaultAdsBonusManager used before Initialize");
    return *_data;
}

const DefaultAdsBonusManager::Data& DefaultAdsBonusManager::GetData() const {
    if (!_data) throw std::logic_error("DefaultAdsBonusManager used before Initialize");
    return *_data;
}

int DefaultAdsBonusManager::GetRemainingTime() {
    const Data& data = Require();
    // The 64-bit sum avoids overflow for late saved times.
    return ClampToInt32(static_cast<std::int64_t>(data._lastTimePoint) + Constant::DUR_FREE_ADS_BONUS - Now());
}

// Time matters only once the count is 0; a partly used count is not topped up.
bool DefaultAdsBonusManager::IsAvailable() {
    Data& data = Require();
    if (data._remainCount > 0) return true;
    if (GetRemainingTime() > 0) return false;
    // Refilled in memory only; the next save writes it.
    data._remainCount = Constant::MAX_TIME_WATCH_FREE_ADS;
    return true;
}

// Does not check availability itself. Each ad restarts the window, so the wait runs from the last
// one watched.
void DefaultAdsBonusManager::EarnReward() {
    Data& data = Require();
    data._remainCount = std::max(0, data._remainCount - 1);
    data._lastTimePoint = Now();
    _dataManager->Set(Key, data);
}

}  // namespace Tolvar
