// The hardware key held in a frame, as the key check reports it. Popups and the stage act on AKR_Back only.
#pragma once

#include <cstdint>

enum AndroidKeyReult : int32_t { AKR_None = 0, AKR_Home = 1, AKR_Back = 2, AKR_Menu = 3 };
