#pragma once
// A countdown that closes itself: it shows the whole seconds left and hides when they run out
// (once it is fully open).

#include <functional>
#include <string>

#include "Engine/UI/Label.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class TimeOutDialog : public Dialog {
public:
    static constexpr float DefaultTimeOut = 10.0f;

    // Set in the template.
    Engine::ComponentHandle<Engine::Label> timeText;

    std::function<void()> OnDidHide;

    static TimeOutDialog* Show(Engine::Object& canvas);

    float TimeOut() const { return _timeOut; }
    // A value about equal to the current one is ignored; one that is not a finite number is
    // refused (logged), since the countdown could never end.
    void SetTimeOut(float timeOut);
    float Elapsed() const { return _elapsed; }
    // The whole seconds left, as shown.
    std::string TimeLeftText() const;

    void Hide();

protected:
    std::string ScreenName() const override { return "select_ability_dialog"; }
    void OnCreate() override { UpdateText(); }
    void Update(double deltaTime) override;

private:
    void UpdateText();

    float _timeOut = DefaultTimeOut;
    float _elapsed = 0.0f;
};

}  // namespace Tolvar
