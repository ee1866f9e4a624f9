/*
 * Keeps a star count that the star buttons set and the display follows, and closes with Rate or
 * Close. A press goes from its numbered handler to SetStars, which stores the count and redraws
 * the row. Hide passes the Result to DidHideCallback through a handle, so it is dropped if the
 * dialog is gone by then.
 */
#include "Game/UI/RateDialog.h"

#include <algorithm>

#include "Game/Services/Audio.h"
#include "Game/Services/CustomAudioManager.h"
#include "Runtime/Services/LogManager.h"

namespace Tolvar {

RateDialog::RateDialog() {
    for (int stars = 1; stars <= MaxStars; ++stars)
        BindHandler("OnStarButtonPressed" + std::to_string(stars), [this, stars] { OnStarButtonPressed(stars); });
    BindHandler("OnRateButtonPressed", [this] { OnRateButtonPressed(); });
    BindHandler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
}

RateDialog* RateDialog::Show(Engine::Object& canvas) { return ShowDialog<RateDialog>(canvas, "RateDialog"); }

void RateDialog::SetStars(int stars) {
    _stars = stars;
    UpdateDisplay();
}

void RateDialog::UpdateDisplay() {
    // Index 0 is the first star: with _stars at 3, images 0 to 2 get onSprite and the rest
    // offSprite.
    for (std::size_t i = 0; i < starImages.size(); ++i)
        if (auto* image = starImages[i].Get()) image->sprite = static_cast<int>(i) < _stars ? onSprite : offSprite;
}

void RateDialog::Hide(Result result) {
    auto self = HandleAs<RateDialog>();
    BeginHide([self, result] {
        if (RateDialog* d = self.Get(); d && d->DidHideCallback) {
            // Copied so that the callback may destroy the dialog while it runs.
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
}

void RateDialog::OnStarButtonPressed(int stars) {
    if (!_isActive) return;
    _logManager->Log();
    _audioManager->PlaySound(Audio::Button);
    SetStars(stars);
}

void RateDialog::OnRateButtonPressed() {
    if (!BeginHandler("rate")) return;
    // Without a star chosen the press is counted and heard, and the dialog stays.
    if (_stars != 0) Hide(Result::Rate);
}

void RateDialog::OnCloseButtonPressed() {
    if (!BeginHandler("close")) return;
    Hide(Result::Close);
}

}  // namespace Tolvar
