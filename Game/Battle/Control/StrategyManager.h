#pragma once
// A side's automatic commander. Every 2 s it trains units with the side's own gold and queue,
// keeping two miners alive and otherwise choosing kinds at random by the level's weights under
// the level's caps; every 15 s it attacks when its army is clearly stronger than the other
// side's, every 10 s it falls back to defence or retreats when clearly weaker. At the start of
// a battle it gives its side random skill levels. In a defence level it only runs two timers:
// the attack after a delay and the end of the level when the attack time is over.
//
// Only a commander made with the automatic flag acts; the player's side's only sets its side
// to defend at the start of a defence level.

#include <array>
#include <cstddef>
#include <optional>

#include "Game/Battle/Control/BuySoldierManager.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Data/WeightedRandomList.h"

namespace Tolvar {

class DefaultStrategyManager final : public Ovra::ObserverManager<StrategyObserver>, public IStrategyManager {
public:
    static constexpr float ATTACK_INTERVAL = 15.0f;
    static constexpr float DEFENSE_INTERVAL = 10.0f;
    static constexpr float RETREAT_INTERVAL = 10.0f;
    static constexpr float BUY_INTERVAL = 2.0f;
    static constexpr int MAX_TIME_TRY_TO_BUY = 5;
    static constexpr int MIN_MINER = 2;

    // Keeps the three values; starts nothing. Both managers must outlive the commander.
    DefaultStrategyManager(IEntityManager& entityManager, IFactionManager& factionManager, bool isAuto);
    // Clears every timer of the commander.
    ~DefaultStrategyManager() override;
    DefaultStrategyManager(const DefaultStrategyManager&) = delete;
    DefaultStrategyManager& operator=(const DefaultStrategyManager&) = delete;

    bool IsAuto() const override { return _isAuto; }
    void SetIsAuto(bool isAuto) override { _isAuto = isAuto; }
    // Prepares and starts the commander for the level; timers of an earlier battle are cleared
    // first, so none of them reaches the new one.
    void ResetGame() override;
    void EndGame() override;

    // (own power - other power) / the smaller power; infinite or NaN when a power is 0.
    float MyPowerCompareToOpponent();
    bool CanAttack();
    bool IsOpponentAttack();
    // One purchase tick.
    void BuySoldier();
    IBuySoldierManager::BuyResult BuyMiner();
    // A kind below its cap drawn by the level's weights; none when no kind qualifies.
    std::optional<SoldierType> GetRandomSoldierToBuy();
    // Living soldiers (health above 0) of this side and kind.
    int CountSoldierByType(SoldierType type);
    // The same for every kind below KindsCounted at once, added into `living`.
    static constexpr std::size_t KindsCounted = static_cast<std::size_t>(SoldierType::BombardierZombie) + 1;
    void CountEveryKind(std::array<int, KindsCounted>& living);
    // The three periodic checks, as the timers run them.
    void Attack();
    void DefenseCheck();
    void RetreatCheck();

    // Timer keys, 0 while none was made.
    int IdBuy() const { return _idBuy; }
    int IdAttack() const { return _idAttack; }
    int IdDefense() const { return _idDefense; }
    int IdRetreat() const { return _idRetreat; }
    int IdDelayAttack() const { return _idDelayAttack; }
    int IdTimeAttack() const { return _idTimeAttack; }

private:
    void Init();
    void InitDefenseMode();
    void InitManualUpgrade();
    static SoldierType ConvertUpgradeType(SoldierType type);
    void InitUpgradeFor(SoldierType type, int numSkill);
    void ClearScheduler();
    void ScheduleBuy();
    void ScheduleAttack();
    void ScheduleDefense();
    void ScheduleRetreat();
    void CancelAllOrders();
    // The number queued of a kind; 0 for a kind the queue cannot train.
    int Queued(SoldierType type);
    IFactionManager* Opponent() const;
    IScheduleManager* Scheduler() const;

    IFactionManager& _factionManager;
    IEntityManager& _entityManager;
    int _idAttack = 0;
    int _idDefense = 0;
    int _idRetreat = 0;
    int _idBuy = 0;
    int _idDelayAttack = 0;
    int _idTimeAttack = 0;
    std::optional<WeightedRandomList<SoldierType>> _randomSoldier;
    bool _isAuto;
};

}  // namespace Tolvar
