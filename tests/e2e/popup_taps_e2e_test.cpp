// Taps outside a popup, in the real game scene: every popup that waits for an answer holds them, so no
// tap reaches the HUD or a side menu under it; the stage banners, which do not pause, leave the HUD to
// the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ColdStart.h"
#include "battle/BattleTemplates.h"
#include "battle/GameMode.h"
#include "engine/input.h"
#include "ui/PopUpManager.h"
#include "ui/UIGameManager.h"
#include "ui/UINormalAttack.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UIVRControl.h"

namespace {

struct PopupTaps : ::testing::Test, e2etest::ColdStart {
  GameMode* mode = nullptr;

  PopupTaps() {
    beforeInstall = [](engine::Engine& engine) {
      std::string why;
      EXPECT_TRUE(BattleTemplates::RegisterFile(engine.platform().resources, ORBALT_ASSETS_DIR "/models.json", &why))
          << why;
    };
  }
  void TearDown() override { Stop(); }

  static bool Under(const engine::GameObject* go, const engine::GameObject* root) {
    for (const engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == root) return true;
    return false;
  }
};

// Where the player taps the HUD: each menu button, the stick and the attack button.
struct HudPoint {
  std::string name;
  engine::Vector2 at;
};

TEST_F(PopupTaps, EveryPopupThatWaitsForAnAnswerHoldsTheTapsOutsideItsFrame) {
  Boot();
  ASSERT_TRUE(RunUntil([this] {
    mode = e->FindObjectOfType<GameMode>();
    return mode && mode->GetPhase() == GMP_Play && PopUpManager::Instance()->openPopups().empty();
  })) << out.str();
  UIGameManager* hub = mode->m_getUIGameManager;
  ASSERT_NE(hub, nullptr);
  // The ship menu lies open too: its rows are HUD as well.
  hub->OnClickSpaceShip();
  runner->Step();

  std::vector<HudPoint> points;
  auto add = [&](const std::string& name, engine::GameObject* go) {
    ASSERT_NE(go, nullptr) << name;
    engine::Vector3 s = hub->m_UICamera->WorldToScreenPoint(go->transform().position());
    points.push_back({name, {s.x, s.y}});
  };
  for (engine::Transform* button : hub->transform().Find("Menu")->children())
    if (button->gameObject().activeInHierarchy()) add(button->gameObject().name(), &button->gameObject());
  add("stick", &hub->m_UIVRControl->m_VRStick->gameObject());
  add("attack", &hub->m_UINormalAttack->gameObject());
  for (const HudPoint& p : points)
    ASSERT_TRUE(Under(engine::Pointer::HitTest(*e, p.at), &hub->gameObject())) << p.name << " with no popup open";

  PopUpManager* popups = PopUpManager::Instance();
  int bannersAlone = 0;
  for (UI_ID id : UIPopUpTemplate::GetUsedIds()) {
    SCOPED_TRACE(std::string(UIPopUpTemplate::GetName(id)));
    UIPopUp* popup = popups->OpenPopUpUI(id);
    ASSERT_NE(popup, nullptr);
    size_t reached = 0;
    for (const HudPoint& p : points) {
      engine::GameObject* hit = engine::Pointer::HitTest(*e, p.at);
      if (Under(hit, &hub->gameObject())) {
        ++reached;
        if (popup->IsPausable()) {
          ADD_FAILURE() << "a tap at the " << p.name << " reached " << hit->name();
        }
      }
    }
    // A banner's own callbacks may open more (the countdown's early start asks the server under the block).
    if (!popup->IsPausable() && popups->openPopups().size() == 1) {
      EXPECT_EQ(reached, points.size()) << "a banner holds taps on the HUD";
      ++bannersAlone;
    }
    popups->AllOpenPopUpUIClose();
    // What the game opens by itself meanwhile (a tutorial) is answered by the auto player.
    ASSERT_TRUE(RunUntil([&] { return popups->openPopups().empty(); }, 30)) << out.str();
  }
  EXPECT_GT(bannersAlone, 0);
}

}  // namespace
