#pragma once
// The free gem bonus's countdown: empty while the bonus can be taken, else the time left,
// refreshed every second.

#include <memory>

#include "Engine/Loop.h"
#include "Engine/Object.h"
#include "Engine/UI/Label.h"

namespace Tolvar {

class IAdsBonusManager;

class AdsBonusItem : public Engine::Component {
public:
    static constexpr double RefreshSeconds = 1.0;

    // Set in the template.
    Engine::ComponentHandle<Engine::Label> remainingText;

    // Resolves the bonus service once.
    void Initialize();
    void UpdateTimeRemaining();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool _initialized = false;
    std::shared_ptr<IAdsBonusManager> _adsBonusManager;
    Engine::TimerId _timer = 0;
};

}  // namespace Tolvar
