/*
 * Turns elapsed and total training time into the fill of an image, with each write going through
 * SetFillAmount and its clamp to 0..1.
 */
#include "Game/UI/Cooldown.h"

#include <algorithm>
#include <cmath>

namespace Tolvar {

float Cooldown::Remaining(float elapsedTime, float total) {
    // A total of 0 (or a broken one) would divide into nothing useful: nothing is training.
    if (!(total > 0.0f) || !std::isfinite(elapsedTime)) return 0.0f;
    // 3 s of 12 leave 0.75; 15 s of 12 would give -0.25 and become 0; a negative elapsed time is
    // held at 1.
    return std::clamp(1.0f - elapsedTime / total, 0.0f, 1.0f);
}

void Cooldown::Awake() {
    _isCooldown = false;
    SetFillAmount(0.0f);
    // A callback stored before Awake is dropped here, whereas Reset keeps the stored one.
    OnCoolDownComplete = nullptr;
}

void Cooldown::Reset() {
    _tickCount = 0.0f;
    _isCooldown = false;
    SetFillAmount(0.0f);
}

void Cooldown::SetFillAmount(float amount) {
    if (Engine::Image* image = coolDown.Get()) image->fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

float Cooldown::FillAmount() const {
    Engine::Image* image = coolDown.Get();
    return image ? image->fillAmount : 0.0f;
}

void Cooldown::UpdateProcess(float elapsedTime, float buyTime) { SetFillAmount(Remaining(elapsedTime, buyTime)); }

void Cooldown::StartCoolDown(float duration, std::function<void()> onComplete) {
    _isCooldown = true;
    SetFillAmount(1.0f);
    Duration = duration;
    _tickCount = 0.0f;
    if (onComplete) OnCoolDownComplete = std::move(onComplete);
}

}  // namespace Tolvar
