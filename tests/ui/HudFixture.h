// The battle fixture with the two cameras of the stage HUD: a game camera (orthographic, size 10, at the
// origin) and a UI root whose camera (size 1) sees 720 UI units over the screen's height, so that one
// world unit of the game is 36 UI units. HUD widgets are made under `hud`.
#pragma once

#include <gtest/gtest.h>

#include "battle/BattleFixture.h"
#include "engine/camera.h"
#include "engine/widgets.h"

namespace hudtest {

struct HudFixture : battletest::BattleFixture {
  engine::Camera* gameCamera = nullptr;
  engine::Camera* uiCamera = nullptr;
  engine::GameObject* hud = nullptr;

  HudFixture() {
    gameCamera = e.Create("GameCamera")->AddComponent<engine::Camera>();
    gameCamera->orthographicSize = 10;
    engine::GameObject* root = e.Create("UI Root");
    root->AddComponent<engine::UIRoot>();
    uiCamera = e.Create("Camera", root)->AddComponent<engine::Camera>();
    uiCamera->orthographicSize = 1;
    hud = e.Create("HUD", root);
    Step();  // the root scales itself
  }
  static float Fill(const engine::Sprite* s) { return s ? s->fillAmount() : -1; }
  static const std::string& Text(const engine::Label* l) {
    static const std::string none = "<none>";
    return l ? l->text : none;
  }
  static bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
};

}  // namespace hudtest
