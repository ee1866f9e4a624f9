/*
 * Decides whether the wheel is available from the tickets in the store, a saved count and the time
 * since the last spin. The two queries have effects: GetRemainingTime can add a ticket to the
 * store, and IsAvailable can refill the count. EarnReward starts the next wait and does not touch
 * the ticket balance.
 */
#include "Game/Services/LuckyWheelManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "Game/Services/SavedValue.h"
#include "Game/Services/StoreIds.h"

namespace Tolvar {

DefaultLuckyWheelManager::DefaultLuckyWheelManager(std::shared_ptr<Ovra::IDataManager> dataManager,
                                                   std::shared_ptr<IStoreManager> storeManager,
                                                   std::shared_ptr<IUnixClock> clock)
    : _dataManager(std::move(dataManager)),
      _storeManager(std::move(storeManager)),
      _clock(clock ? std::move(clock) : SystemUnixClock::Shared()) {}

Engine::Task<bool> DefaultLuckyWheelManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = RunInitialize();
    return _initializer;
}

Engine::Task<bool> DefaultLuckyWheelManager::RunInitialize() {
    co_await _dataManager->Initialize();
    // The store has to be ready too, since both queries use its ticket balance.
    co_await _storeManager->Initialize();
    _data = std::make_unique<Data>(_dataManager->Get<Data>(Key, Data{}));
    SavedValue::Clamp(Key, "_lastTimePoint", _data->_lastTimePoint, 0, std::numeric_limits<std::int32_t>::max());
    SavedValue::Clamp(Key, "_remainCount", _data->_remainCount, 0, Constant::LUCKY_WHEEL_MAX_TIME_WATCH_FREE_ADS);
    co_return true;
}

DefaultLuckyWheelManager::Data& DefaultLuckyWheelManager::Require() {
    if (!_data) throw std::logic_error("DefaultLuckyWheelManager used before Initialize");
    return *_data;
}

const DefaultLuckyWheelManager::Data& DefaultLuckyWheelManager::GetData() const {
    if (!_data) throw std::logic_error("DefaultLuckyWheelManager used before Initialize");
    return *_data;
}

void DefaultLuckyWheelManager::Save() { _dataManager->Set(Key, *_data); }

int DefaultLuckyWheelManager::GetRemainingTime() {
    Data& data = Require();
    // Zero or less once the wait is over: 5 seconds late gives -5, and that is also what the
    // caller gets. A new record's time is 0, so by a real Unix clock its wait is long over.
    int remaining =
        ClampToInt32(static_cast<std::int64_t>(data._lastTimePoint) + Constant::LUCKY_WHEEL_DUR_FREE_TICKET - Now());
    // The flag keeps repeated queries after one wait from adding a ticket each; EarnReward clears
    // it.
    if (remaining > 0 || data._isGetFreeTicket) return remaining;
    _storeManager->AddBalance(StoreItemId::LuckyWheelTicket, 1);
    data._isGetFreeTicket = true;
    Save();
    return remaining;
}

bool DefaultLuckyWheelManager::IsAvailable() {
    Data& data = Require();
    // While a ticket or a count is left, the answer comes from here and the time is not looked at.
    if (_storeManager->GetBalance(StoreItemId::LuckyWheelTicket) > 0 || data._remainCount > 0) return true;
    // When the wait is over, this call also gives the free ticket if it is still due.
    if (GetRemainingTime() > 0) return false;
    // Refilled in memory only; the next save writes it.
    data._remainCount = Constant::LUCKY_WHEEL_MAX_TIME_WATCH_FREE_ADS;
    return true;
}

void DefaultLuckyWheelManager::EarnReward() {
    Data& data = Require();
    // Stays at 0 when a spin runs with no count left: max(0, 0 - 1) is 0.
    data._remainCount = std::max(0, data._remainCount - 1);
    data._lastTimePoint = Now();
    data._isGetFreeTicket = false;
    Save();
}

}  // namespace Tolvar
