// A keyboard player in the real game scene: the turn keys and the fire key reach the main weapon through
// the hub's pad and attack button and the stage controller's handlers.
#include <gtest/gtest.h>

#include "ColdStart.h"
#include "battle/BattleTemplates.h"
#include "battle/GameMode.h"
#include "battle/Player.h"
#include "battle/PlayerAIManager.h"
#include "battle/Weapon.h"
#include "engine/input.h"

namespace {

using engine::KeyCode;
using engine::Vector3;

struct HubKeys : ::testing::Test, e2etest::ColdStart {
  GameMode* mode = nullptr;

  HubKeys() {
    beforeInstall = [](engine::Engine& engine) {
      std::string why;
      EXPECT_TRUE(BattleTemplates::RegisterFile(engine.platform().resources, ORBALT_ASSETS_DIR "/models.json", &why))
          << why;
    };
  }
  bool RunToPlay() {
    return RunUntil([this] {
      mode = e->FindObjectOfType<GameMode>();
      return mode && mode->GetPhase() == GMP_Play;
    });
  }
  void Hold(KeyCode key, double seconds) {
    input.SetKey(key, true);
    double end = e->time().unscaledTime() + seconds;
    RunUntil([&] { return e->time().unscaledTime() >= end; });
    input.SetKey(key, false);
    runner->Step();
  }
  // Positive for a turn to the left (anticlockwise) from a to b.
  static float Turn(Vector3 a, Vector3 b) { return a.x * b.y - a.y * b.x; }
};

TEST_F(HubKeys, TheTurnKeysSteerTheMainWeaponAndTheFireKeyHoldsItsTrigger) {
  Boot();
  ASSERT_TRUE(RunToPlay()) << out.str();
  Player* player = mode->GetPlayer();
  ASSERT_NE(player, nullptr);
  PlayerWeapon* weapon = player->GetUserWeapon();
  ASSERT_NE(weapon, nullptr);

  Vector3 start = weapon->GetDirection();
  Hold(KeyCode::Left, 0.3);
  Vector3 left = weapon->GetDirection();
  EXPECT_GT(Turn(start, left), 0.01f) << "turned left";
  Hold(KeyCode::Right, 0.3);
  EXPECT_LT(Turn(left, weapon->GetDirection()), -0.01f) << "turned right";

  PlayerAIManager* ai = player->GetPlayerAIManager();
  input.SetKey(KeyCode::Fire, true);
  runner->Step();
  runner->Step();
  EXPECT_TRUE(ai->IsPressed());
  input.SetKey(KeyCode::Fire, false);
  runner->Step();
  EXPECT_FALSE(ai->IsPressed());
}

}  // namespace
