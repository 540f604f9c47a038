// The one concrete game mode: the adventure, as the stage controller runs it.
#pragma once

#include "battle/GameMode.h"

// The game mode kinds the bootstrap can create.
enum GaemoModeType : int32_t { GMT_Adventure = 0 };

class AdventureMode : public GameMode {};
