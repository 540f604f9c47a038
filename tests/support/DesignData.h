// The design tables compiled into the build tree, for tests.
//
//   ASSERT_TRUE(orbalt_test::LoadDesignData());
//   rtDataMethod* m = OrbaltDataManager::GetMethod();
//   const rtDataStage* s = m->Get<rtDataStage>(1);
#pragma once

#include <string>

#include "data/rtDataEnum.h"

namespace orbalt_test {

// The folder of the compiled tables (the build tree's data folder).
std::string DesignDataDir();

// Loads the main table file and a language into OrbaltDataManager, once per process (again after
// OrbaltDataManager::Reset). The language defaults to English; another one is applied when asked. True when
// the tables are loaded.
bool LoadDesignData(rtDataEnum::TABLE language = rtDataEnum::TABLE::LanguageEnglish);

}  // namespace orbalt_test
