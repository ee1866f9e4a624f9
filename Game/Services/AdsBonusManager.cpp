#include "Game/Services/AdsBonusManager.h"

#include <algorithm>
#include <stdexcept>

namespace Tolvar {

DefaultAdsBonusManager::DefaultAdsBonusManager(std::shared_ptr<Ovra::IDataManager> dataManager,
                                               std::shared_ptr<IUnixClock> clock)
    : _dataManager(std::move(dataManager)), _clock(clock ? std::move(clock) : SystemUnixClock::Shared()) {}

Engine::Task<bool> DefaultAdsBonusManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = RunInitialize();
    return _initializer;
}

Engine::Task<bool> DefaultAdsBonusManager::RunInitialize() {
    co_await _dataManager->Initialize();
    _data = std::make_unique<Data>(_dataManager->Get<Data>(Key, Data{}));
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
    return ClampToInt32(static_cast<std::int64_t>(data._lastTimePoint) + Constant::DUR_FREE_ADS_BONUS - Now());
}

bool DefaultAdsBonusManager::IsAvailable() {
    Data& data = Require();
    if (data._remainCount > 0) return true;
    if (GetRemainingTime() > 0) return false;
    // Refilled in memory only; the next save writes it.
    data._remainCount = Constant::MAX_TIME_WATCH_FREE_ADS;
    return true;
}

void DefaultAdsBonusManager::EarnReward() {
    Data& data = Require();
    data._remainCount = std::max(0, data._remainCount - 1);
    data._lastTimePoint = Now();
    _dataManager->Set(Key, data);
}

}  // namespace Tolvar
