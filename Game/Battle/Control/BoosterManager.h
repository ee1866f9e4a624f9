#pragma once
// A side's booster executor: works out a booster's parameters, applies its effect at once,
// schedules its end on the battle scheduler where it has one, and tells its observers when a
// booster begins and ends. It neither counts nor checks the shop's stock: the battle screen
// takes a booster from the stock only when Use answers true, so a use that could change nothing
// (no reinforcements left to call, no free population for extra units, no demon to be made)
// answers false and applies nothing.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Component.h"
#include "Game/Battle/World/BattleInterfaces.h"

namespace Tolvar {

class Miner;
class Soldier;

class DefaultBoosterManager final : public Ovra::ObserverManager<BoosterObserver>, public IBoosterManager {
public:
    class BoosterInfo final : public IBoosterInfo {
    public:
        const std::string& Name() const override { return _name; }
        void SetName(std::string name) override { _name = std::move(name); }
        float Duration() const override { return _duration; }
        void SetDuration(float seconds) override { _duration = seconds; }
        float TimeScale() const override { return _timeScale; }
        void SetTimeScale(float scale) override { _timeScale = scale; }
        float DamagePercent() const override { return _damagePercent; }
        void SetDamagePercent(float fraction) override { _damagePercent = fraction; }
        BoosterType Type() const override { return _type; }
        void SetType(BoosterType type) override { _type = type; }

    private:
        std::string _name;
        float _duration = 0.0f;
        float _timeScale = 0.0f;
        float _damagePercent = 0.0f;
        BoosterType _type = BoosterType::TrainingHasty;
    };

    static constexpr int IN_GAME_GOLD = 1000;
    static constexpr float MINE_HARDER_DURATION = 20.0f;
    static constexpr float MINE_HARDER_SCALE = 0.5f;
    static constexpr float TRAINING_HASTY_SCALE = 0.6f;
    static constexpr float STATUE_TURRET_DURATION = 20.0f;
    // Spacing of the strikes of the rain pictures across the field.
    static constexpr float RAIN_SPACING = 1.5f;
    static constexpr float THUNDER_SPACING = 3.5f;
    static constexpr float NIGHTWING_EXTRA_DAMAGE = 20.0f;

    // The side must outlive the executor; its entity manager holds the battle scheduler.
    explicit DefaultBoosterManager(IFactionManager& factionManager);
    ~DefaultBoosterManager() override;
    DefaultBoosterManager(const DefaultBoosterManager&) = delete;
    DefaultBoosterManager& operator=(const DefaultBoosterManager&) = delete;

    // Applies one booster of `type` (`amount` is not used). Answers false, applying nothing,
    // when the booster could change nothing (see the file comment). Throws std::out_of_range
    // for a value outside BoosterType.
    bool Use(BoosterType type, int amount) override;
    // The parameters of a kind; throws std::out_of_range("type") for a value outside BoosterType.
    static std::shared_ptr<BoosterInfo> GetInfo(BoosterType type);
    // Nothing fills the executor's own tally: 0 for every kind.
    int Get(BoosterType type) const;

    // Forgets the pending ends of the last battle (the battle's reset clears its timers).
    void Reset();

    // Keys of the pending end timers (-1 while none).
    int IdTrainingHasty() const { return _idTrainingHasty; }
    int IdStatueTurret() const { return _idStatueTurret; }
    int IdMineHarder() const { return _idMineHarder; }

    // The army skin of boosted units: Default at campaign level 1, else Yellow for Foe and Gold
    // for Ally.
    SoldierSkin GetSkin(Tolvar::Faction faction) const;

private:
    bool UseBooster(BoosterType type);
    void BoosterTrainingHasty(const std::shared_ptr<BoosterInfo>& info);
    void BoosterMineHarder(const std::shared_ptr<BoosterInfo>& info);
    void BoosterHealthHealth(const std::shared_ptr<BoosterInfo>& info);
    void BoosterStatueTurret(const std::shared_ptr<BoosterInfo>& info);
    void DamageRangeBooster(const std::shared_ptr<BoosterInfo>& info, float deltaDistance);
    bool BoosterSpawnNightwing(const std::shared_ptr<BoosterInfo>& info);
    bool BoosterSpawnSoldier(const std::shared_ptr<BoosterInfo>& info);
    bool BoosterCallReinforcement();

    void Begin(IBoosterInfo& info);
    void End(IBoosterInfo& info);
    IEntityManager* Manager() const;
    IScheduleManager* Scheduler() const;
    // Clears the timer under `key` and sets it to -1.
    void ClearTimer(int& key);
    // Soldiers registered now, as handles: a death during the walk cannot upset it.
    std::vector<Engine::ComponentHandle<Soldier>> Snapshot() const;

    IFactionManager& _factionManager;
    std::unordered_map<BoosterType, int> _boosters;
    int _idTrainingHasty = -1;
    int _idStatueTurret = -1;
    int _idMineHarder = -1;
};

}  // namespace Tolvar
