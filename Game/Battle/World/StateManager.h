#pragma once
// The end of a battle: the first result reported goes through to the observers, later ones are
// dropped until the battle is reset.

#include <cstdint>
#include <functional>

#include "Game/Data/BattleEnums.h"
#include "Runtime/Core/Observer.h"

namespace Tolvar {

// Why a battle ended.
enum class CompleteReason : std::int32_t {
    StatueCollapsed = 0,  // a side's statue fell; the other side wins
    BossDie = 1,          // the boss of a boss level died
    DefenseTimeOut = 2,   // a defence level's attack time ran out (Ally wins)
    DefenseKillAll = 3,   // every attacker of a defence level died (Ally wins)
};

constexpr auto OvraEnumNames(CompleteReason) {
    using R = CompleteReason;
    return std::to_array<EnumNameEntry<R>>({{R::StatueCollapsed, "StatueCollapsed"},
                                           {R::BossDie, "BossDie"},
                                           {R::DefenseTimeOut, "DefenseTimeOut"},
                                           {R::DefenseKillAll, "DefenseKillAll"}});
}

struct StateObserver {
    std::function<void(Faction winner, CompleteReason reason)> Completed;
};

class IStateManager : public virtual Ovra::IObserverManager<StateObserver> {
public:
    // Only the first call after construction or Reset reaches the observers.
    virtual void Complete(Faction winner, CompleteReason reason) = 0;
    // Opens the battle again. Reporting nothing itself, it never ends the new battle.
    virtual void Reset() = 0;
    virtual bool IsCompleted() const = 0;
};

class DefaultStateManager final : public Ovra::ObserverManager<StateObserver>, public IStateManager {
public:
    void Complete(Faction winner, CompleteReason reason) override;
    void Reset() override;
    bool IsCompleted() const override { return _isCompleted; }

private:
    bool _isCompleted = false;
    // Bumped by Reset, so a Complete still being dispatched from the last run stops reaching
    // observers once the battle has been reset under it.
    std::uint32_t _run = 0;
};

}  // namespace Tolvar
