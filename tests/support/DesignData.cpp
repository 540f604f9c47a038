#include "support/DesignData.h"

#include "data/OrbaltDataManager.h"

namespace orbalt_test {

std::string DesignDataDir() { return ORBALT_DATA_DIR; }

bool LoadDesignData(rtDataEnum::TABLE language) {
  OrbaltDataManager::SetResourceFolder(DesignDataDir());
  if (!OrbaltDataManager::IsLoaded() && !OrbaltDataManager::LoadTemplateData()) return false;
  if (OrbaltDataManager::GetLanguage() != language) OrbaltDataManager::LoadLanguageData(language);
  return OrbaltDataManager::IsLoaded() && OrbaltDataManager::GetLanguage() == language;
}

}  // namespace orbalt_test
