#pragma once
// The economic unit: walks to the least crowded, then nearest, gold mine of its side, works
// there for its mining time, carries the bag to a drop point in front of its fence, pays the
// gold into the side's money and goes back, for as long as it lives. A retreat sends it home
// with what it has mined so far.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/Tween/TweenManager.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Tolvar {

class GoldMine;
class DamageLabel;

class Miner : public Soldier {
    TOLVAR_ENTITY(Miner, Soldier)

public:
    static constexpr std::string_view ANIM_WORKING = "Dao_vang";
    static constexpr std::string_view ANIM_GO_OUT = "Di_len2";
    static constexpr std::string_view ANIM_GO_BACK = "Di_xuong2";
    static constexpr std::string_view ANIM_DIE = "die";
    static constexpr std::string_view ANIM_ATTACK = "Attack";
    static constexpr std::string_view ANIM_CELEBRATE = "Victory";
    // A miner walks out and back with the same animation, and has no idle of its own.
    static constexpr std::array<StateAnimation, 6> STATE_ANIMATIONS{{{State::MOVE, ANIM_GO_OUT, true},
                                                                    {State::MOVE_CLOSER_TO_TARGET, ANIM_GO_OUT, true},
                                                                    {State::ATTACK, ANIM_ATTACK, false},
                                                                    {State::DIE, ANIM_DIE, false},
                                                                    {State::WORK, ANIM_WORKING, true},
                                                                    {State::CELEBRATE, ANIM_CELEBRATE, true}}};
    static constexpr float CORPSE_DELAY = 12.5f;

    struct SkinRow {
        SoldierSkin skin;
        Tolvar::Faction faction;
        std::string_view name;
        std::string_view booster;
    };
    static const std::array<SkinRow, 10>& SkinTable();

    Type SoldierType() const override { return Type::Miner; }
    void UpdateSkin() override;
    void Die() override;
    // A miner never attacks.
    void Attack(Soldier*) override {}
    void AttackMode() override;
    void RetreatMode() override;
    void DefenseMode() override;
    void ClearScheduler() override;
    void Step(float delta) override;

    const StatPtr& BagSize() const { return _bagSize; }
    void SetBagSize(StatPtr stat) { _bagSize = std::move(stat); }
    const StatPtr& TimeMining() const { return _timeMining; }
    // A multiplier of exactly 0 becomes 0.0001, so the mining time never becomes 0.
    void SetTimeMining(StatPtr stat);
    float TimeScale() const { return _timeScale; }
    // Also re-times a running mining timer and shows the booster skin while not 1.
    void SetTimeScale(float scale);

    void EnableSkinMineHarder(bool enable);
    void UpdateTimeScale();
    GoldMine* FindNearestGoldMine();
    // The working point beside the held mine; none when the side has no mine.
    std::optional<Engine::Vec2> FindGoldMine();
    void GoToWork();
    void Mine();
    Engine::Vec2 GetStorePosition();
    void CollectGold(float workingTime);
    void AddEffectCollectGold(int collectedValue);
    Engine::Vec2 BagPosition() const;

    GoldMine* CurrentGoldMine() const { return _currentGoldMine; }
    float WorkingTime() const { return _workingTime; }
    int IdMine() const { return _idMine; }
    const std::string& SkinName() const { return _skinName; }
    const std::string& SkinBooster() const { return _skinBooster; }
    bool ShowsBoosterSkin() const { return _showsBooster; }
    Tolvar::AttackMode LastMode() const { return _lastMode; }

protected:
    void Awake() override;
    void Strike(Soldier*) override {}
    std::span<const StateAnimation> StateAnimations() const override { return STATE_ANIMATIONS; }
    // The pick's strikes sound at the working animation's "Keng Keng" event.
    void OnStatePlayed(State state, const std::shared_ptr<Engine::AnimationEntry>& entry) override;

private:
    void ResetState() override;
    void Release();
    void ResumeWork(Tolvar::AttackMode mode);

    HasDyingAnimation* _dying = nullptr;
    StatPtr _timeMining;
    int _idMine = 0;
    GoldMine* _currentGoldMine = nullptr;
    std::optional<Engine::Vec2> _goldStorePosition;
    float _timeScale = 1.0f;
    std::string _skinName;
    std::string _skinBooster;
    float _workingTime = 0.0f;
    Tolvar::AttackMode _lastMode = Tolvar::AttackMode::ATTACK;
    StatPtr _bagSize;
    bool _showsBooster = false;
};

// The floating "+N" of a delivery: rises 4 units in 1.4 s, fades in its second half, then
// returns to its pool.
class EffectMinerCollectGold : public Entity {
    TOLVAR_ENTITY(EffectMinerCollectGold, Entity)

public:
    int Collect() const { return _collect; }
    void SetCollect(int amount);
    void UpdateCollect();
    DamageLabel* Label() const { return _txt; }
    void SetLabel(DamageLabel* label) { _txt = label; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    DamageLabel* _txt = nullptr;
    int _collect = 0;
    Engine::Tween _tween;
};

}  // namespace Tolvar
