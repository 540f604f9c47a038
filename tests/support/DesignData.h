// The design tables compiled into the build tree, for tests.
//
//   ASSERT_TRUE(orbalt_test::LoadDesignData());
//   rtDataMethod* m = OrbaltDataManager::GetMethod();
//   const rtDataStage* s = m->Get<rtDataStage>(1);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/rtDataEnum.h"

namespace orbalt_test {

// The folder of the compiled tables (the build tree's data folder).
std::string DesignDataDir();

// Loads the main table file and a language into OrbaltDataManager, once per process (again after
// OrbaltDataManager::Reset). The language defaults to English; another one is applied when asked. True when
// the tables are loaded.
bool LoadDesignData(rtDataEnum::TABLE language = rtDataEnum::TABLE::LanguageEnglish);

// Damages a sealed table file so that its decryption always fails on the padding: flips the last byte of
// the next-to-last cipher block, which flips the padding byte of the last plain block to a value above 16.
// (Flipping the file's last byte instead leaves a valid padding in about one file in 256.)
void BreakPadding(std::vector<uint8_t>& file);

}  // namespace orbalt_test
