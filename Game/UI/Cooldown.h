#pragma once
// The radial fill of a unit buy button: how much of the current training is still to run. It
// never advances by itself; its owner sets the fill, and the duration, time scale and callback
// it stores change nothing on screen.

#include <functional>

#include "Engine/Component.h"
#include "Engine/UI/Image.h"

namespace Tolvar {

class Cooldown : public Engine::Component {
public:
    // Set in the template: the image whose fill amount (0..1) is the progress.
    Engine::ComponentHandle<Engine::Image> coolDown;

    float Duration = 0.0f;
    std::function<void()> OnCoolDownComplete;
    float TimeScale = 1.0f;

    // Not cooling, tick count 0, fill 0.
    void Reset();
    void SetFillAmount(float amount);
    float FillAmount() const;
    // Fill = max(0, 1 - elapsed / total); 0 for a total of 0 or less.
    void UpdateProcess(float elapsedTime, float buyTime);
    // Cooling, fill 1; a missing callback keeps the one stored.
    void StartCoolDown(float duration, std::function<void()> onComplete = {});
    bool IsCooldown() const { return _isCooldown; }
    float TickCount() const { return _tickCount; }

    // The fill of `elapsed` seconds out of `total`, never below 0 (nor above 1).
    static float Remaining(float elapsedTime, float total);

protected:
    void Awake() override;

private:
    bool _isCooldown = false;
    float _tickCount = 0.0f;
};

}  // namespace Tolvar
