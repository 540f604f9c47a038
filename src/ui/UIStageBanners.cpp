/*
 * Gathers the template registration of the four banners into one call on the same resources.
 */
#include "ui/UIStageBanners.h"

void RegisterStageBannerTemplates(engine::Resources& resources) {
  UIStageLevel::RegisterTemplate(resources);
  UIStageStart::RegisterTemplate(resources);
  UIStageBossWarning::RegisterTemplate(resources);
  UIStageNext::RegisterTemplate(resources);
}
