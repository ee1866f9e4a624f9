/*
 * Both arguments stay unnamed because the answer never depends on them.
 */
#include "Game/Battle/Control/NullBoosterManager.h"

namespace Tolvar {

bool NullBoosterManager::Use(BoosterType, int) { return false; }

}  // namespace Tolvar
