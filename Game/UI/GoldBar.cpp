/*
 * Ties the shared currency bar to the gold's store item id.
 */
#include "Game/UI/GoldBar.h"

#include "Game/Services/StoreIds.h"

namespace Tolvar {

GoldBar::GoldBar() : CurrencyBar(StoreItemId::Gold) {}

}  // namespace Tolvar
