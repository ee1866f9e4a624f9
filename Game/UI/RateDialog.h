#pragma once
// A row of stars with a rate and a close button; the caller reads Stars in the callback.

#include <functional>
#include <string>
#include <vector>

#include "Engine/UI/Image.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class RateDialog : public Dialog {
public:
    enum class Result { Rate = 0, Close = 1 };
    // Star buttons bind "OnStarButtonPressed1" ... up to this many.
    static constexpr int MaxStars = 10;

    // Set in the template: the lit and unlit star pictures and the star images, first star first.
    std::string onSprite;
    std::string offSprite;
    std::vector<Engine::ComponentHandle<Engine::Image>> starImages;

    std::function<void(Result)> DidHideCallback;

    static RateDialog* Show(Engine::Object& canvas);

    RateDialog();
    int Stars() const { return _stars; }
    void SetStars(int stars);
    // Lights the first Stars() stars.
    void UpdateDisplay();

    void Hide(Result result);
    void OnStarButtonPressed(int stars);
    void OnRateButtonPressed();
    void OnCloseButtonPressed();

protected:
    std::string ScreenName() const override { return "rate_dialog"; }

private:
    int _stars = 0;
};

}  // namespace Tolvar
