// The game from a cold start against the stand-in server, played by its own driver (--auto) on the
// simulated clock, with a real window as its screen, so that a test can draw chosen moments and read them
// back. With
// ORBALT_SHOTS_DIR set, each picture drawn under a name is also written there as NAME.png
// (scripts/screenshots.sh fills docs/ so).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "battle/BattleTemplates.h"
#include "battle/GameMode.h"
#include "e2e/ColdStart.h"
#include "engine/render.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_window.h"
#include "scenes/GameManager.h"
#include "ui/PopUpManager.h"

namespace windowtest {

class AutoGameInWindow : public ::testing::Test, public e2etest::ColdStart {
 protected:
  std::unique_ptr<engine::SdlWindow> window;
  std::unique_ptr<engine::SdlRenderBackend> backend;
  engine::Ref<GameMode> mode;

  void SetUp() override {
    std::string why;
    window = engine::SdlWindow::Open({.vsync = false}, &log, &why);
    ASSERT_TRUE(window) << why;
    screen = window.get();
    random.Seed(7);
    beforeInstall = [](engine::Engine& engine) {
      std::string error;
      EXPECT_TRUE(BattleTemplates::RegisterFile(engine.platform().resources, ORBALT_ASSETS_DIR "/models.json", &error))
          << error;
    };
    RunOptions run;
    run.playStages = true;
    Boot(testsupport::HeadlessOptions(), run);
    backend = std::make_unique<engine::SdlRenderBackend>(*window);
  }
  void TearDown() override {
    backend.reset();
    Stop();
    window.reset();
  }

  GameMode* Mode() {
    if (!mode && e) mode = e->FindObjectOfType<GameMode>();
    return mode.get();
  }
  void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  bool InPhase(GameModePhase phase) { return Mode() && Mode()->GetPhase() == phase; }
  // No popup is open over the stage.
  static bool NoPopup() {
    PopUpManager* popups = PopUpManager::Instance();
    return popups && popups->openPopups().empty();
  }
  engine::Camera* GameCamera() const {
    GameManager* game = e->FindObjectOfType<GameManager>();
    return game ? game->m_GameCamera : nullptr;
  }

  // Draws the frame as the window runner does and reads it back (and writes it when asked).
  engine::SdlWindow::Picture Draw(const std::string& shotName = {}) {
    engine::RenderWalk::Render(*e, *backend);
    engine::SdlWindow::Picture p;
    std::string why;
    EXPECT_TRUE(window->ReadPixels(p, &why)) << why;
    const char* dir = std::getenv("ORBALT_SHOTS_DIR");
    if (dir && *dir && !shotName.empty()) {
      EXPECT_TRUE(window->SaveScreenshot(std::string(dir) + "/" + shotName + ".png", &why)) << why;
    }
    window->Present();
    return p;
  }

  // The items each camera drew in the last frame's order, camera by camera.
  std::vector<engine::DrawItem> Walk(const engine::Camera& camera) const {
    std::vector<engine::DrawItem> items;
    engine::RenderWalk::Collect(*e, camera, items);
    return items;
  }
};

}  // namespace windowtest
