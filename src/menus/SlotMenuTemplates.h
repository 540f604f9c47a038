// The templates of the weapon-slot menu's screens: the rebirth screens (17, 49, 50), the skill and slot
// info popups (13, 14) and the video offer box (39).
#pragma once

#include "engine/resources.h"

void RegisterSlotMenuTemplates(engine::Resources& resources);
