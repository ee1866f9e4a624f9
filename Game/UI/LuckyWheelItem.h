#pragma once
// The face of one wheel segment: the prize's picture and count, turning with the wheel.

#include <string>

#include "Engine/Object.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"

namespace Tolvar {

class LuckyWheelItem : public Engine::Component {
public:
    // Set in the template.
    Engine::ComponentHandle<Engine::Image> iconImage;
    Engine::ComponentHandle<Engine::Label> amountText;

    const std::string& Icon() const { return _icon; }
    void SetIcon(const std::string& sprite);
    int Amount() const { return _amount; }
    void SetAmount(int amount);
    void UpdateIcon();
    void UpdateAmount();

private:
    std::string _icon;
    int _amount = 0;
};

}  // namespace Tolvar
