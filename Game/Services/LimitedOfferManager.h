#pragma once
// The paid limited offer, shown in windows of DUR_LIMITED_OFFER seconds; a window that runs out
// opens the next at once, and once bought the offer is gone for good. Saved under
// "limited_offer_manager".

#include <cstdint>
#include <memory>

#include "Game/Data/Constant.h"
#include "Game/Services/UnixClock.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

class ILimitedOfferManager : public Ovra::IService {
public:
    static constexpr const char* ServiceName = "ILimitedOfferManager";

    // Seconds left in the current window, from 1 to DUR_LIMITED_OFFER.
    virtual int GetRemainingTime() = 0;
    virtual bool IsAvailable() = 0;
    // The offer was bought.
    virtual void EarnReward() = 0;
    virtual bool IsFirstShow() const = 0;
    virtual void SetFirstShow(bool value) = 0;
};

class DefaultLimitedOfferManager : public ILimitedOfferManager {
public:
    static constexpr const char* Key = "limited_offer_manager";

    struct Data {
        std::int32_t _lastTimePoint = 0;
        bool _isBought = false;
        bool _isFirstShow = false;
        OVRA_JSON_FIELDS(Data, _lastTimePoint, _isBought, _isFirstShow)
    };

    explicit DefaultLimitedOfferManager(std::shared_ptr<Ovra::IDataManager> dataManager,
                                        std::shared_ptr<IUnixClock> clock = nullptr);

    int GetRemainingTime() override;
    bool IsAvailable() override;
    void EarnReward() override;
    bool IsFirstShow() const override;
    void SetFirstShow(bool value) override;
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
    std::unique_ptr<Data> _data;
    std::shared_ptr<IUnixClock> _clock;
};

}  // namespace Tolvar
