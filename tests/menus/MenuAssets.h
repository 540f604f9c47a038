// The asset manifest and the model list of the game, for screens that preview models and play effects.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "battle/BattleTemplates.h"
#include "engine/resources.h"

namespace menutest {

inline void LoadModelAssets(engine::Resources& res) {
  std::string why;
  ASSERT_TRUE(res.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
  ASSERT_TRUE(BattleTemplates::RegisterFile(res, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
}

}  // namespace menutest
