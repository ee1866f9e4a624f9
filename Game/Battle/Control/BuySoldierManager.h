#pragma once
// A side's training queue. A purchase takes the price from the side's gold at once, reserves
// the unit's population places and joins one queue; the units are trained one after another,
// each on a one-shot timer of the battle scheduler (battle time, so a paused battle freezes it),
// and each finished training is reported to the observers, where the side spawns the unit.
// The player's buttons and the automatic commander call the same operations.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Game/Data/BattleEnums.h"
#include "Game/Data/Profile.h"
#include "Runtime/Core/Observer.h"

namespace Tolvar {

class IEntityManager;
class IFactionManager;
class IBoosterInfo;
class IScheduleManager;

// One kind's training record: price, training time, orders in progress and training speed.
class IBuySoldierStats {
public:
    using Callback = std::function<void()>;
    using CountCallback = std::function<void(int difference)>;

    virtual ~IBuySoldierStats() = default;

    virtual float TimeScale() const = 0;
    // An approximately equal value changes nothing; otherwise the running timer speeds up too.
    virtual void SetTimeScale(float scale) = 0;
    // Orders of this kind paid for and not yet delivered.
    virtual int ProcessingCount() const = 0;
    // A different value is stored and reported with new - old.
    virtual void SetProcessingCount(int count) = 0;
    // Seconds of one training: the kind's time times the training multiplier.
    virtual const UpgradableValue& BuyTime() const = 0;
    virtual void SetBuyTime(const UpgradableValue& time) = 0;
    // Scaled seconds on the running training timer; the full training time when none runs.
    virtual float ElapsedBuyTime() const = 0;
    virtual int Cost() const = 0;
    virtual void SetCost(int cost) = 0;
    virtual const Callback& BuyBegin() const = 0;
    virtual void SetBuyBegin(Callback callback) = 0;
    virtual const Callback& BuyDone() const = 0;
    virtual void SetBuyDone(Callback callback) = 0;
    virtual const CountCallback& ProcessingCountChanged() const = 0;
    virtual void SetProcessingCountChanged(CountCallback callback) = 0;
    // Starts training one unit of the kind.
    virtual void Buy() = 0;
    // Clears the record's latest training timer; answers true.
    virtual bool CancelBuy() = 0;
};

// What a training queue reports; every member optional.
struct BuySoldierObserver {
    std::function<void(SoldierType type)> OnBuyBegin;
    std::function<void(SoldierType type)> OnBuySuccess;
    std::function<void(SoldierType type, int difference)> OnProcessingCountChanged;
    std::function<void(SoldierType type)> RegisterOrder;
    std::function<void(SoldierType type)> CancelOrder;
    // The training booster's increment when it starts, 1 when it ends.
    std::function<void(float scale)> OnTimeScaleChanged;
};

class IBuySoldierManager : public virtual Ovra::IObserverManager<BuySoldierObserver> {
public:
    enum class BuyResult : std::int32_t {
        Success = 0,
        NotEnoughCoin = 1,
        NotEnoughSpace = 2,
        NoBuyer = 3,
    };

    virtual IFactionManager* FactionManager() const = 0;
    virtual void SetFactionManager(IFactionManager* manager) = 0;
    virtual BuyResult Buy(SoldierType type) = 0;
    // Withdraws and refunds the kind's most recently placed order; nothing when none is queued.
    virtual void CancelBuy(SoldierType type) = 0;
    // The kind's training record; none for a kind that cannot be trained.
    virtual IBuySoldierStats* GetBuyer(SoldierType type) = 0;
    // Stops every training for the rest of the battle, without refund.
    virtual void EndGame() = 0;
    virtual void BoosterStart(IBoosterInfo& info) = 0;
    virtual void BoosterEnd(IBoosterInfo& info) = 0;
    // Whether the side has the free places the kind needs (4 for a giant, 1 otherwise).
    virtual bool EnoughSpaceToBuy(SoldierType type) = 0;
};

constexpr auto OvraEnumNames(IBuySoldierManager::BuyResult) {
    using R = IBuySoldierManager::BuyResult;
    return std::to_array<EnumNameEntry<R>>(
        {{R::Success, "Success"}, {R::NotEnoughCoin, "NotEnoughCoin"}, {R::NotEnoughSpace, "NotEnoughSpace"},
         {R::NoBuyer, "NoBuyer"}});
}

class DefaultBuySoldierStats final : public IBuySoldierStats {
public:
    // `scheduleManager` must outlive the record (both belong to one battle).
    DefaultBuySoldierStats(IScheduleManager* scheduleManager, int cost, float buyTime);
    ~DefaultBuySoldierStats() override;
    DefaultBuySoldierStats(const DefaultBuySoldierStats&) = delete;
    DefaultBuySoldierStats& operator=(const DefaultBuySoldierStats&) = delete;

    float TimeScale() const override { return _timeScale; }
    void SetTimeScale(float scale) override;
    int ProcessingCount() const override { return _processingCount; }
    void SetProcessingCount(int count) override;
    const UpgradableValue& BuyTime() const override { return _buyTime; }
    void SetBuyTime(const UpgradableValue& time) override { _buyTime = time; }
    float ElapsedBuyTime() const override;
    int Cost() const override { return _cost; }
    void SetCost(int cost) override { _cost = cost; }
    const Callback& BuyBegin() const override { return _buyBegin; }
    void SetBuyBegin(Callback callback) override { _buyBegin = std::move(callback); }
    const Callback& BuyDone() const override { return _buyDone; }
    void SetBuyDone(Callback callback) override { _buyDone = std::move(callback); }
    const CountCallback& ProcessingCountChanged() const override { return _processingCountChanged; }
    void SetProcessingCountChanged(CountCallback callback) override { _processingCountChanged = std::move(callback); }
    void Buy() override;
    bool CancelBuy() override;

    // The scheduler key of the latest training timer (0 before the first).
    int TimerKey() const { return _idBuy; }

private:
    void TrainingEnded();

    int _processingCount = 0;
    int _idBuy = 0;
    float _timeScale = 1.0f;
    Callback _buyDone;
    CountCallback _processingCountChanged;
    Callback _buyBegin;
    UpgradableValue _buyTime;
    int _cost = 0;
    IScheduleManager* _scheduleManager;
};

class DefaultBuySoldierManager final : public Ovra::ObserverManager<BuySoldierObserver>, public IBuySoldierManager {
public:
    // The seven trainable kinds, in the order their records are built.
    static constexpr std::array<SoldierType, 7> TrainableKinds{SoldierType::Miner,   SoldierType::Swordmen,
                                                               SoldierType::Archer,  SoldierType::Hoplite,
                                                               SoldierType::Bombardier, SoldierType::Wizard,
                                                               SoldierType::Giant};

    // Prices and training times come from the entity manager's stat sheet; its scheduler runs
    // the trainings. Both must be set on the entity manager already.
    explicit DefaultBuySoldierManager(IEntityManager& entityManager);
    ~DefaultBuySoldierManager() override;
    DefaultBuySoldierManager(const DefaultBuySoldierManager&) = delete;
    DefaultBuySoldierManager& operator=(const DefaultBuySoldierManager&) = delete;

    IFactionManager* FactionManager() const override { return _factionManager; }
    void SetFactionManager(IFactionManager* manager) override { _factionManager = manager; }
    BuyResult Buy(SoldierType type) override;
    void CancelBuy(SoldierType type) override;
    IBuySoldierStats* GetBuyer(SoldierType type) override;
    void EndGame() override;
    void BoosterStart(IBoosterInfo& info) override;
    void BoosterEnd(IBoosterInfo& info) override;
    bool EnoughSpaceToBuy(SoldierType type) override;

    // Forgets a battle that is being started again: every training timer is cleared and every
    // order dropped without refund (the side's gold and population are reset with it), and the
    // training speed is back to 1. The dropped orders are reported as count changes.
    void Reset();

    // The kind in training, if any.
    std::optional<SoldierType> CurrentOrder() const { return _currentOrder; }
    // Every order not yet delivered, oldest first.
    const std::vector<SoldierType>& PendingOrders() const { return _pendingOders; }

private:
    void SetCurrentOrder(std::optional<SoldierType> order);
    void OnBuyDone(SoldierType type);
    DefaultBuySoldierStats* Record(SoldierType type) const;

    std::optional<SoldierType> _currentOrder;
    std::vector<SoldierType> _pendingOders;
    IFactionManager* _factionManager = nullptr;
    std::array<std::unique_ptr<DefaultBuySoldierStats>, TrainableKinds.size()> _dict;
    IEntityManager& _entityManager;
};

}  // namespace Tolvar
