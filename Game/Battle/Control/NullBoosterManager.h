#pragma once
// A booster executor that applies nothing: every use is refused (answers false) and nothing is
// reported. A side uses it until battle boosters are available.

#include "Game/Battle/World/BattleInterfaces.h"

namespace Tolvar {

class NullBoosterManager final : public Ovra::ObserverManager<BoosterObserver>, public IBoosterManager {
public:
    bool Use(BoosterType type, int amount) override;
};

}  // namespace Tolvar
