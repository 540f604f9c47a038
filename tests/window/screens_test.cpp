// Every screen a player meets, drawn in a window: the title, a wave, each side menu, each menu popup and a
// stage result. Whatever shows there is drawn as what it is (an image, or a look of the asset manifest),
// never as a rectangle in a colour made up from its name. scripts/screenshots.sh takes the README's
// pictures from this walk.
#include <algorithm>
#include <functional>
#include <set>

#include "AutoGameInWindow.h"
#include "engine/resources.h"
#include "menus/UIArtifact.h"
#include "menus/UISideMenu.h"
#include "menus/UISpaceShip.h"
#include "menus/UIWeapon.h"
#include "ui/UIGameManager.h"
#include "ui/UIStageResults.h"

namespace windowtest {
namespace {

class Screens : public AutoGameInWindow {
 protected:
  // Frames of the game without its driver, each waiting for the replies in flight, as a player who only
  // looks.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      e->Step(1.0f / 60);
      engine::Http& http = e->platform().http;
      if (http.activeCount() > 0) http.AwaitActive(HeadlessRunner::kReplyWaitLimit);
    }
  }

  // Draws the screen and lists what it shows without an image or a look.
  void ExpectEverythingHasALook(const std::string& shot) {
    SCOPED_TRACE(shot);
    Draw(shot);
    std::set<std::string> plain;
    const engine::Resources& res = e->platform().resources;
    for (engine::Camera* cam : engine::RenderWalk::CamerasInDrawOrder(*e))
      for (const engine::DrawItem& d : Walk(*cam)) {
        if (d.kind == engine::DrawKind::UILabel || d.color.a < 0.05f || d.look) continue;
        engine::ScreenRect seen = d.clipped ? d.screenRect.Intersect(d.clipRect) : d.screenRect;
        if (seen.width() < 1 || seen.height() < 1) continue;
        // Widgets with nothing to show, and a camera's picture.
        if (d.kind == engine::DrawKind::UISprite && d.sprite.empty() && d.atlas.empty()) continue;
        if (d.kind == engine::DrawKind::UITexture && d.texturePath.empty()) continue;
        std::string_view name = d.kind == engine::DrawKind::UITexture ? d.texturePath : d.sprite;
        if (!res.FindLook(name)) plain.insert(std::string(name));
      }
    EXPECT_TRUE(plain.empty()) << [&] {
      std::string s = "drawn without a look:";
      for (const std::string& n : plain) s += " " + n;
      return s;
    }();
  }

  UIGameManager* Hub() const { return e->FindObjectOfType<UIGameManager>(); }
};

TEST_F(Screens, EveryScreenAPlayerMeetsShowsWhatEachThingIs) {
  ASSERT_TRUE(RunUntil([this] { return StartPanelOpen(); }, 60)) << out.str();
  Frames(40);  // the panel's opening, and the last reply's waiting screen gone
  ExpectEverythingHasALook("title");

  ASSERT_TRUE(RunUntil([this] { return InPhase(GMP_Play) && NoPopup(); }, 180)) << out.str();
  RunFor(8);
  ASSERT_TRUE(RunUntil([this] { return InPhase(GMP_Play) && NoPopup(); }, 60)) << out.str();
  ExpectEverythingHasALook("stage");

  struct SideMenu {
    const char* shot;
    void (UIGameManager::*open)();
    std::function<UISideMenu*()> find;
  };
  const SideMenu sideMenus[] = {
      {"menu-spaceship", &UIGameManager::OnClickSpaceShip, [this] { return e->FindObjectOfType<UISpaceShip>(); }},
      {"menu-weapon", &UIGameManager::OnClickWeapon, [this] { return e->FindObjectOfType<UIWeapon>(); }},
      {"menu-artifact", &UIGameManager::OnClickArtifact, [this] { return e->FindObjectOfType<UIArtifact>(); }},
  };
  for (const SideMenu& m : sideMenus) {
    (Hub()->*m.open)();
    Frames(60);
    UISideMenu* menu = m.find();
    ASSERT_TRUE(menu && menu->IsOpen()) << m.shot;
    ExpectEverythingHasALook(m.shot);
    menu->OnClickClose();
    Frames(60);
  }

  struct MenuPopup {
    const char* shot;
    void (UIGameManager::*open)();
  };
  const MenuPopup popups[] = {
      {"popup-inventory", &UIGameManager::OnClickInventory}, {"popup-shop", &UIGameManager::OnClickShop},
      {"popup-quest", &UIGameManager::OnClickQuest},         {"popup-rank", &UIGameManager::OnClickRank},
      {"popup-option", &UIGameManager::OnClickOption},
  };
  for (const MenuPopup& m : popups) {
    (Hub()->*m.open)();
    Frames(60);
    UIPopUp* top = PopUpManager::Instance()->GetTopPopUpUI();
    ASSERT_NE(top, nullptr) << m.shot;
    ExpectEverythingHasALook(m.shot);
    top->Close();
    Frames(60);
    ASSERT_TRUE(NoPopup()) << m.shot;
  }

  // The driver plays on to the stage's result.
  auto resultOpen = [] {
    auto* success = PopUpManager::Instance()->GetPopUpUI<UIStageSuccess>(UI_STAGE_SUCCESS);
    return success && success->IsOpened() && !success->IsClosing();
  };
  ASSERT_TRUE(RunUntil(resultOpen, 240)) << out.str();
  Frames(100);  // the count-up
  ExpectEverythingHasALook("result");
}

}  // namespace
}  // namespace windowtest
