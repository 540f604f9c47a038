// Taps outside a popup, in the real game scene: every popup that waits for an answer holds them, so no
// tap reaches the HUD or a side menu under it; the stage banners, which do not pause, leave the HUD to
// the player. An open side menu keeps the taps on it from the HUD under it.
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
#include "menus/UISideMenu.h"
#include "menus/UISpaceShip.h"
#include "menus/UIWeapon.h"
#include "menus/UIArtifact.h"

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

// A tap on an open side menu, on a row or between them, stays on the menu; the HUD it lies over (the
// stick) takes no tap while it is open, and the HUD beside it (the menu buttons) still does.
TEST_F(PopupTaps, AnOpenSideMenuTakesTheTapsOnItAndLeavesTheHudBesideIt) {
  Boot();
  ASSERT_TRUE(RunUntil([this] {
    mode = e->FindObjectOfType<GameMode>();
    return mode && mode->GetPhase() == GMP_Play && PopUpManager::Instance()->openPopups().empty();
  })) << out.str();
  UIGameManager* hub = mode->m_getUIGameManager;
  auto screenOf = [&](const engine::GameObject* go) {
    engine::Vector3 s = hub->m_UICamera->WorldToScreenPoint(go->transform().position());
    return engine::Vector2{s.x, s.y};
  };
  const engine::Vector2 stick = screenOf(&hub->m_UIVRControl->m_VRStick->gameObject());
  engine::GameObject* optionButton = &hub->transform().Find("Menu/Option")->gameObject();
  const engine::Vector2 option = screenOf(optionButton);
  ASSERT_EQ(engine::Pointer::HitTest(*e, stick), &hub->m_UIVRControl->m_VRStick->gameObject());
  struct Panel {
    const char* name;
    void (UIGameManager::*open)();
    UISideMenu* menu;
  } panels[] = {{"ship", &UIGameManager::OnClickSpaceShip, hub->m_UISpaceShip},
                {"slots", &UIGameManager::OnClickWeapon, hub->m_UIWeapon},
                {"artifacts", &UIGameManager::OnClickArtifact, hub->m_UIArtifact}};
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.name);
    (hub->*p.open)();
    ASSERT_TRUE(RunUntil([&] { return !p.menu->IsSliding(); }, 2));
    // The menu's lower part, below its rows where there are few, over the stick.
    EXPECT_TRUE(Under(engine::Pointer::HitTest(*e, stick), &p.menu->gameObject()))
        << "a tap on the menu reached " << engine::Pointer::HitTest(*e, stick)->name();
    EXPECT_EQ(engine::Pointer::HitTest(*e, option), optionButton);
    p.menu->OnClickClose();
    ASSERT_TRUE(RunUntil([&] { return !p.menu->gameObject().activeSelf(); }, 2));
  }
  EXPECT_EQ(engine::Pointer::HitTest(*e, stick), &hub->m_UIVRControl->m_VRStick->gameObject());
}

}  // namespace
