#pragma once
// Whether the lucky wheel is offered as available, and the free ticket that arrives
// LUCKY_WHEEL_DUR_FREE_TICKET seconds after the last spin. Saved under "lucky_wheel_manager".

#include <cstdint>
#include <memory>

#include "Game/Data/Constant.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/UnixClock.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

class ILuckyWheelManager : public Ovra::IService {
public:
    static constexpr const char* ServiceName = "ILuckyWheelManager";

    // Seconds until the free ticket; gives it when the wait is over (once per wait).
    virtual int GetRemainingTime() = 0;
    virtual bool IsAvailable() = 0;
    // A spin has run.
    virtual void EarnReward() = 0;
};

class DefaultLuckyWheelManager : public ILuckyWheelManager {
public:
    static constexpr const char* Key = "lucky_wheel_manager";

    struct Data {
        std::int32_t _lastTimePoint = 0;
        std::int32_t _remainCount = Constant::LUCKY_WHEEL_MAX_TIME_WATCH_FREE_ADS;
        bool _isGetFreeTicket = false;
        OVRA_JSON_FIELDS(Data, _lastTimePoint, _remainCount, _isGetFreeTicket)
    };

    DefaultLuckyWheelManager(std::shared_ptr<Ovra::IDataManager> dataManager,
                             std::shared_ptr<IStoreManager> storeManager, std::shared_ptr<IUnixClock> clock = nullptr);

    int GetRemainingTime() override;
    bool IsAvailable() override;
    void EarnReward() override;
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    std::int32_t Now() const { return _clock->Now(); }
    const Data& GetData() const;

private:
    Engine::Task<bool> RunInitialize();
    Data& Require();
    void Save();

    Engine::Task<bool> _initializer;
    std::shared_ptr<Ovra::IDataManager> _dataManager;
    std::shared_ptr<IStoreManager> _storeManager;
    std::unique_ptr<Data> _data;
    std::shared_ptr<IUnixClock> _clock;
};

}  // namespace Tolvar
