#pragma once
// The gem balance bar ("Prefabs/UI/GemBar").

#include "Game/UI/CurrencyBar.h"

namespace Tolvar {

class GemBar : public CurrencyBar {
public:
    GemBar();
};

}  // namespace Tolvar
