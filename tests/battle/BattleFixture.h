// An engine on the simulated clock with the game's design tables, asset manifest and battle templates,
// a unit container and a unit manager that a driver component updates in every frame, as the stage
// controller does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/BattleTemplates.h"
#include "battle/Monster.h"
#include "battle/Player.h"
#include "battle/SpecialItem.h"
#include "battle/UnitManager.h"
#include "battle/UnitPoolManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "engine/engine.h"
#include "support/DesignData.h"

namespace battletest {

// Runs the unit manager's two passes once per frame while `run` is set.
class UnitDriver final : public engine::Component {
 public:
  UnitManager* units = nullptr;
  bool run = true;
  int frames = 0;
  void Update() override {
    if (!run || !units) return;
    ++frames;
    units->OnUpdate();
    units->OnPostUpdate();
  }
};

struct BattleFixture : ::testing::Test {
  static constexpr float kDt = 1.0f / 64;

  engine::CaptureLog log;
  engine::Engine e;
  engine::GameObject* container = nullptr;
  std::unique_ptr<UnitManager> units;
  UnitDriver* driver = nullptr;

  // A test that must know every draw hands in its random source; one that sends requests, its HTTP client.
  explicit BattleFixture(engine::Random* random = nullptr, engine::Http* http = nullptr)
      : e(engine::PlatformOptions{.log = &log, .random = random, .http = http}) {
    EXPECT_TRUE(orbalt_test::LoadDesignData());
    std::string why;
    EXPECT_TRUE(e.platform().resources.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    EXPECT_TRUE(BattleTemplates::RegisterFile(e.platform().resources, ORBALT_ASSETS_DIR "/models.json", &why))
        << why;
    container = e.Create("Units");
    units = std::make_unique<UnitManager>(&container->transform());
    driver = e.Create("Driver")->AddComponent<UnitDriver>();
    driver->units = units.get();
  }
  ~BattleFixture() override { units.reset(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) e.Step(kDt);
  }
  void RunFor(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

  static rtDataMethod& Design() { return *OrbaltDataManager::GetMethod(); }
  static const rtDataMonster* MonsterRow(int index) { return Design().Get<rtDataMonster>(index); }
  static const rtDataSpecialItem* ItemRow(int index) { return Design().Get<rtDataSpecialItem>(index); }
  static const rtDataPlayer* PlayerRow() { return Design().Get<rtDataPlayer>(1); }
  static UnitPoolManager& Pool() { return *UnitPoolManager::Instance(); }

  Monster* Spawn(int index = 101, engine::Vector3 pos = {5, 0, 0}, double hp = 100) {
    return units->CreateMonster(MonsterRow(index), hp, 10, pos, {-1, 0, 0});
  }
  Player* MakePlayer(int level = 1) { return units->OnCreatePlayer(PlayerRow(), level); }
};

}  // namespace battletest
