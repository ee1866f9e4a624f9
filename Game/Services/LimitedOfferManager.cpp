/*
 * Works out from a saved start time and the clock how much of the offer window is left. No timer
 * runs: a window is opened or renewed only when GetRemainingTime is called, directly or through
 * IsAvailable, so both queries can change the record. Initialize has to finish before any use of
 * the record, which otherwise throws std::logic_error.
 */
#include "Game/Services/LimitedOfferManager.h"

#include <limits>
#include <stdexcept>

#include "Game/Services/SavedValue.h"

namespace Tolvar {

DefaultLimitedOfferManager::DefaultLimitedOfferManager(std::shared_ptr<Ovra::IDataManager> dataManager,
                                                       std::shared_ptr<IUnixClock> clock)
    : _dataManager(std::move(dataManager)), _clock(clock ? std::move(clock) : SystemUnixClock::Shared()) {}

Engine::Task<bool> DefaultLimitedOfferManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = RunInitialize();
    return _initializer;
}

Engine::Task<bool> DefaultLimitedOfferManager::RunInitialize() {
    co_await _dataManager->Initialize();
    _data = std::make_unique<Data>(_dataManager->Get<Data>(Key, Data{}));
    // A negative time becomes 0, which GetRemainingTime reads as no window opened yet.
    SavedValue::Clamp(Key, "_lastTimePoint", _data->_lastTimePoint, 0, std::numeric_limits<std::int32_t>::max());
    co_return true;
}

DefaultLimitedOfferManager::Data& DefaultLimitedOfferManager::Require() {
    if (!_data) throw std::logic_error("DefaultLimitedOfferManager used before Initialize");
    return *_data;
}

const DefaultLimitedOfferManager::Data& DefaultLimitedOfferManager::GetData() const {
    if (!_data) throw std::logic_error("DefaultLimitedOfferManager used before Initialize");
    return *_data;
}

void DefaultLimitedOfferManager::Save() { _dataManager->Set(Key, *_data); }

int DefaultLimitedOfferManager::GetRemainingTime() {
    Data& data = Require();
    std::int32_t now = Now();
    // The first window opens at the first query, in memory until the next save.
    if (data._lastTimePoint == 0) data._lastTimePoint = now;
    // Added in 64 bits, because a start time near the 32-bit limit plus the duration would
    // overflow. One second before the end this gives 1; at the end it gives 0 and a new window
    // starts.
    std::int64_t remaining = static_cast<std::int64_t>(data._lastTimePoint) + Constant::DUR_LIMITED_OFFER - now;
    if (remaining > 0) return ClampToInt32(remaining);
    // The new window starts now, not at the old one's end, so a long absence still leaves a full
    // window.
    data._lastTimePoint = now;
    Save();
    return Constant::DUR_LIMITED_OFFER;
}

bool DefaultLimitedOfferManager::IsAvailable() {
    const Data& data = Require();
    // The bought flag is tested first, so a bought offer never renews its window from here.
    return !data._isBought && GetRemainingTime() > 0;
}

void DefaultLimitedOfferManager::EarnReward() {
    Data& data = Require();
    data._isBought = true;
    data._lastTimePoint = Now();
    Save();
}

bool DefaultLimitedOfferManager::IsFirstShow() const { return GetData()._isFirstShow; }

void DefaultLimitedOfferManager::SetFirstShow(bool value) {
    Require()._isFirstShow = value;
    Save();
}

}  // namespace Tolvar
