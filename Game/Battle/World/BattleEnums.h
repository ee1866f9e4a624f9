#pragma once
// Moved; kept only until every user includes the new place.
#include "Game/Data/BattleEnums.h"
