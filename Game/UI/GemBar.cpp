/*
 * Ties the shared currency bar to the gem's store item id.
 */
#include "Game/UI/GemBar.h"

#include "Game/Services/StoreIds.h"

namespace Tolvar {

GemBar::GemBar() : CurrencyBar(StoreItemId::Gem) {}

}  // namespace Tolvar
