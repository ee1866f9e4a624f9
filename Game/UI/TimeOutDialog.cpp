/*
 * Adds up frame time towards the time-out, shows the remainder and hides once it is used up.
 * Changing the time-out keeps the elapsed time: 15 set after 4 seconds leaves 11.
 */
#include "Game/UI/TimeOutDialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Log.h"

namespace Tolvar {

namespace {

// Equal within the engine's float tolerance.
bool Approximately(float a, float b) {
    // The tolerance grows with the values: near 10 it is about 0.00001. The tiny floor lets 0
    // equal 0, which the strict comparison would deny with a tolerance of 0.
    float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::min());
    return std::fabs(b - a) < tolerance;
}

}  // namespace

TimeOutDialog* TimeOutDialog::Show(Engine::Object& canvas) { return ShowDialog<TimeOutDialog>(canvas, "TimeOutDialog"); }

void TimeOutDialog::SetTimeOut(float timeOut) {
    if (!std::isfinite(timeOut)) {
        Engine::Log::Error("TimeOutDialog: refused the time-out " + std::to_string(timeOut) + "; it keeps " +
                           std::to_string(_timeOut) + " s");
        return;
    }
    if (Approximately(timeOut, _timeOut)) return;
    _timeOut = timeOut;
    UpdateText();
}

std::string TimeOutDialog::TimeLeftText() const {
    // Rounding up makes 9.2 seconds read as 10. The last number Update writes is 1, since it hides
    // at zero without touching the text.
    double left = std::ceil(static_cast<double>(_timeOut) - static_cast<double>(_elapsed));
    // "-0" would read oddly once the time is out.
    if (left == 0.0) left = 0.0;
    return std::to_string(static_cast<long long>(left));
}

void TimeOutDialog::UpdateText() {
    if (Engine::Label* label = timeText.Get()) label->SetText(TimeLeftText());
}

void TimeOutDialog::Update(double deltaTime) {
    _elapsed += static_cast<float>(deltaTime);
    if (_timeOut <= _elapsed) {
        Hide();
        return;
    }
    UpdateText();
}

void TimeOutDialog::Hide() {
    auto self = HandleAs<TimeOutDialog>();
    BeginHide([self] {
        if (TimeOutDialog* d = self.Get(); d && d->OnDidHide) {
            // Called through a copy, since the callback may replace OnDidHide or destroy the
            // dialog while it runs.
            auto callback = d->OnDidHide;
            callback();
        }
    });
}

}  // namespace Tolvar
