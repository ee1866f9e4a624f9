#pragma once
#include "Game/Data/BattleEnums.h"
