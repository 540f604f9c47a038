// The four stage banners, opened by the stage controller: stage level (1), countdown (2), boss warning (3)
// and next stage (4).
#pragma once

#include "engine/resources.h"
#include "ui/UIStageBossWarning.h"
#include "ui/UIStageLevel.h"
#include "ui/UIStageNext.h"
#include "ui/UIStageStart.h"

// Registers the banners' popup templates.
void RegisterStageBannerTemplates(engine::Resources& resources);
