#pragma once
// Up to MAX_TIME_WATCH_FREE_ADS bonuses for watched advertisements; once they are used up the
// counter refills DUR_FREE_ADS_BONUS seconds after the last one. Saved under "ads_bonus_manager".

#include <cstdint>
#include <memory>

#include "Game/Data/Constant.h"
#include "Game/Services/UnixClock.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

class IAdsBonusManager : public Ovra::IService {
public:
    static constexpr const char* ServiceName = "IAdsBonusManager";

    // Seconds until the counter refills; negative long after the last bonus.
    virtual int GetRemainingTime() = 0;
    virtual bool IsAvailable() = 0;
    virtual void EarnReward() = 0;
};

class DefaultAdsBonusManager : public IAdsBonusManager {
public:
    static constexpr const char* Key = "ads_bonus_manager";

    struct Data {
        std::int32_t _lastTimePoint = 0;
        std::int32_t _remainCount = Constant::MAX_TIME_WATCH_FREE_ADS;
        OVRA_JSON_FIELDS(Data, _lastTimePoint, _remainCount)
    };

    // Without a clock, the system clock.
    explicit DefaultAdsBonusManager(std::shared_ptr<Ovra::IDataManager> dataManager,
                                    std::shared_ptr<IUnixClock> clock = nullptr);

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

    Engine::Task<bool> _initializer;
    std::shared_ptr<Ovra::IDataManager> _dataManager;
    std::unique_ptr<Data> _data;
    std::shared_ptr<IUnixClock> _clock;
};

}  // namespace Tolvar
