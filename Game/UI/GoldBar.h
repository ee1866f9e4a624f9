#pragma once
// The gold balance bar ("Prefabs/UI/GoldBar").

#include "Game/UI/CurrencyBar.h"

namespace Tolvar {

class GoldBar : public CurrencyBar {
public:
    GoldBar();
};

}  // namespace Tolvar
