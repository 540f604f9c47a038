// A person playing the game in its window: taps and keys only, where the player sees the widgets.
#include <algorithm>
#include <cmath>
#include <limits>

#include "GameInWindow.h"
#include "battle/Player.h"
#include "battle/UnitManager.h"
#include "menus/UIArtifact.h"
#include "menus/UIOption.h"
#include "menus/UISpaceShip.h"
#include "menus/UISpaceShipListItem.h"
#include "menus/UIWeapon.h"
#include "ui/UIListBase.h"
#include "player/PlayerGameInfo.h"
#include "ui/UIActiveSkill.h"
#include "ui/UIListItemBase.h"
#include "ui/UIMessageBox.h"
#include "ui/UIStageResults.h"
#include "ui/UITutorial.h"
#include "ui/UIVRControl.h"
#include "ui/UIWave.h"

namespace windowtest {
namespace {

class PlayInWindow : public GameInWindow {
 public:
  int shots = 0;

  // The direction from the player to the nearest live monster, or none.
  std::optional<engine::Vector2> ToNearestMonster() const {
    GameMode* mode = Mode();
    UnitManager* units = mode ? mode->GetUnitManager() : nullptr;
    Player* player = mode ? mode->GetPlayer() : nullptr;
    if (!units || !player) return std::nullopt;
    const engine::Vector3 at = player->GetPosition();
    float best = std::numeric_limits<float>::max();
    std::optional<engine::Vector2> dir;
    for (const auto& ref : units->GetMonsters()) {
      const Unit* m = ref.get();
      if (!m || m->IsDead()) continue;
      engine::Vector2 d{m->GetPosition().x - at.x, m->GetPosition().y - at.y};
      if (d.magnitude() > 0 && d.magnitude() < best) best = d.magnitude(), dir = d.normalized();
    }
    return dir;
  }

  // The player's hands in a wave: the mouse on the stick pointing at the nearest monster, the fire key
  // held; both let go while a popup is up or nothing is in sight.
  void Fight() {
    GameMode* mode = Mode();
    UIGameManager* hub = Hub();
    const bool fighting = mode && hub && !mode->IsPause() && !Top() &&
                          (mode->GetPhase() == GMP_Play || mode->GetPhase() == GMP_Boss);
    std::optional<engine::Vector2> dir = fighting ? ToNearestMonster() : std::nullopt;
    HoldFire(fighting);
    std::optional<engine::Vector2> stick =
        dir && hub->m_UIVRControl && hub->m_UIVRControl->m_VRStick
            ? SeenAt(&hub->m_UIVRControl->m_VRStick->gameObject())
            : std::nullopt;
    HoldMouse(stick ? std::optional(*stick + *dir * 90.0f) : std::nullopt);
  }

  // What a player does with the popup on top: the tutorial's next step, a result's OK, an offer's
  // cancel; other screens are left with the back key.
  void Answer(UIPopUp& popup) {
    ReleaseAll();
    switch (popup.GetPopUIID()) {
      case UI_TUTORIAL: {
        auto& tutorial = static_cast<UITutorial&>(popup);
        if (tutorial.m_btnNextStep && tutorial.m_btnNextStep->gameObject().activeInHierarchy())
          Tap(&tutorial.m_btnNextStep->gameObject(), "the tutorial's next step");
        return;
      }
      case UI_STAGE_SUCCESS:
      case UI_THEME_SUCCESS: {
        auto& screen = static_cast<UIStageSuccess&>(popup);
        if (screen.m_UIBtnOK && screen.m_UIBtnOK->isEnabled() && screen.m_UIBtnOK->gameObject().activeInHierarchy()) {
          Shot("result");
          std::vector<std::string> faults = TextFaults(&screen.m_tranReward->gameObject());
          EXPECT_TRUE(faults.empty()) << Lines(faults);
          if (Tap(&screen.m_UIBtnOK->gameObject(), "the result's OK")) ++resultsAnswered, answeredAt = Now();
        }
        return;
      }
      case UI_STAGE_CLEAR_AD:
      case UI_STAGE_FAIL_AD: {
        auto& offer = static_cast<UIStageADBase&>(popup);
        if (offer.m_UIBtnCancle && offer.m_UIBtnCancle->gameObject().activeInHierarchy())
          Tap(&offer.m_UIBtnCancle->gameObject(), "the offer's cancel");
        return;
      }
      case UI_STAGE_FAIL: {
        auto& screen = static_cast<UIStageFail&>(popup);
        if (screen.m_UIBtnOK && screen.m_UIBtnOK->gameObject().activeInHierarchy())
          Tap(&screen.m_UIBtnOK->gameObject(), "the fail's OK");
        return;
      }
      case UI_LOADING:
      case UI_SCREENBLOCK:
      case UI_STAGE_NEXT:
      case UI_STAGE_CLEAR_REWARD:
      case UI_BOX_OPEN_EFFECT:
        return;  // they go on by themselves
      default:
        Back();
    }
  }

  // Opens the ship menu by its button, presses the ship row's live level-up and closes the menu again.
  bool BuyLevelUp() {
    UIGameManager* hub = Hub();
    UISpaceShip* ship = hub ? hub->m_UISpaceShip : nullptr;
    if (!ship || !Tap(HudButton("SpaceShip"), "the ship menu's button")) return false;
    Wait(0.3);
    Shot("ship-menu");
    UISpaceShipListItemShip* row = nullptr;
    for (UIListItemBase* r : ship->m_UISpaceShipList->rows())
      if (auto* s = dynamic_cast<UISpaceShipListItemShip*>(r)) row = s;
    const int before = PlayerGameInfo::Instance()->GetPlayerLevel();
    const bool bought = row && row->IsLevelUpEnabled() && Tap(row->m_objBtnLevelUpEnable, "the ship row's level-up") &&
                        PlayerGameInfo::Instance()->GetPlayerLevel() == before + 1;
    engine::Transform* close = ship->transform().Find("Close");
    EXPECT_TRUE(close && Tap(&close->gameObject(), "the ship menu's close"));
    Wait(0.3);
    EXPECT_FALSE(ship->gameObject().activeSelf()) << "the ship menu is still open";
    return bought;
  }

  int resultsAnswered = 0;
  double answeredAt = -1;
};

TEST_F(PlayInWindow, APlayerKillsBuysALevelUpInTheShipMenuAndAnswersTheResultByTaps) {
  StartGame();
  int kills = 0;
  bool levelUp = false;
  double nextAnswer = 0, nextShop = 0;
  size_t monsters = 0;
  // A few minutes of play: at least kPlaySeconds, and on until all three have been done.
  constexpr double kPlaySeconds = 150;
  const double start = Now(), end = start + 420;
  bool shotWave = false, shotBoss = false, shotFlying = false;
  while (Now() < end &&
         !(Now() - start >= kPlaySeconds && kills > 0 && levelUp && resultsAnswered > 0 && Mode()->GetPhase() == GMP_Play)) {
    ASSERT_TRUE(Frame()) << out.str();
    GameMode* mode = Mode();
    ASSERT_NE(mode, nullptr);
    const size_t now = mode->GetUnitManager()->GetMonsters().size();
    if (now < monsters) kills += static_cast<int>(monsters - now);
    monsters = now;
    if (!shotFlying && answeredAt > 0 && Now() > answeredAt + 0.6) Shot("goods-flying"), shotFlying = true;
    if (UIPopUp* top = Top()) {
      if (Now() >= nextAnswer && !top->IsClosing()) {
        Answer(*top);
        nextAnswer = Now() + 0.5;
      }
      continue;
    }
    Fight();
    if (!shotWave && kills > 2) Shot("wave"), shotWave = true;
    if (!shotBoss && mode->GetPhase() == GMP_Boss) Shot("boss"), shotBoss = true;
    UIGameManager* hub = Hub();
    if (!levelUp && Now() >= nextShop && mode->GetPhase() == GMP_Play && hub->m_objNewSpaceShip &&
        hub->m_objNewSpaceShip->activeSelf()) {
      ReleaseAll();
      levelUp = BuyLevelUp();
      nextShop = Now() + 5;
    }
  }
  ReleaseAll();
  EXPECT_GT(kills, 0) << out.str();
  EXPECT_TRUE(levelUp) << out.str();
  EXPECT_GT(resultsAnswered, 0) << out.str();
  EXPECT_GE(PlayerGameInfo::Instance()->GetCurStageLevel(), 2) << out.str();
}

}  // namespace
}  // namespace windowtest

namespace windowtest {
namespace {

// What a reader sees on the HUD, in the side menus and in the quest list, in both languages: each text in
// a box of its own that holds it, nothing drawn over a text, and no widget of the HUD over another.
class ScreensInWindow : public PlayInWindow {
 public:
  // The HUD's parts that must not cover each other: the player panel, the bars and goods at the top, the
  // stage strip, each menu button, the stick, the attack and skill buttons.
  std::vector<std::string> HudFaults() const {
    UIGameManager* hub = Hub();
    std::vector<const engine::GameObject*> parts;
    for (const char* path : {"PlayerInfo", "Top/Wave", "Top/BossBattle", "Goods/Gold", "Goods/Gem", "StageState",
                             "VRControl", "NormalAttack"})
      if (engine::Transform* t = hub->transform().Find(path)) parts.push_back(&t->gameObject());
    for (engine::Transform* t : hub->transform().Find("Menu")->children()) parts.push_back(&t->gameObject());
    for (UIActiveSkill* skill : hub->m_arrayUIActiveAttack) parts.push_back(&skill->gameObject());
    std::vector<std::pair<const engine::GameObject*, engine::ScreenRect>> boxes;
    std::vector<std::string> faults;
    for (const engine::GameObject* part : parts) {
      std::vector<Drawn> drawn = DrawnUnder(part);
      if (drawn.empty()) continue;  // parked out of sight (a banner)
      engine::ScreenRect box = drawn.front().rect;
      bool cut = false;
      for (const Drawn& d : drawn) {
        box = {std::min(box.xMin, d.rect.xMin), std::min(box.yMin, d.rect.yMin), std::max(box.xMax, d.rect.xMax),
               std::max(box.yMax, d.rect.yMax)};
        cut |= d.cut;
      }
      if (cut) faults.push_back(PathOf(part) + " is cut by the screen's edge");
      boxes.emplace_back(part, box);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        if (Cross(boxes[i].second, boxes[j].second))
          faults.push_back(PathOf(boxes[i].first) + " and " + PathOf(boxes[j].first) + " lie over each other");
    return faults;
  }
  // Each row of a list on its own (scrolled into view or not), then the screen as it shows now.
  void ExpectTextsInPlace(const engine::GameObject* screen, const std::string& what) {
    SCOPED_TRACE(what);
    std::vector<UIListItemBase*> rows;
    screen->GetComponentsInChildren<UIListItemBase>(rows);
    for (const UIListItemBase* row : rows)
      if (row->gameObject().activeInHierarchy()) {
        std::vector<std::string> faults = TextFaults(&row->gameObject(), true);
        EXPECT_TRUE(faults.empty()) << Lines(faults);
      }
    std::vector<std::string> faults = TextFaults(screen);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
  }
  // Through the options: the language button, then the language's button in its menu.
  void ChooseLanguage(size_t index) {
    ASSERT_TRUE(Tap(HudButton("Option"), "the options button"));
    Wait(0.4);
    auto* option = dynamic_cast<UIOption*>(Top());
    ASSERT_NE(option, nullptr);
    ASSERT_TRUE(Tap(&option->m_btnLanguage->gameObject(), "the language button"));
    Wait(0.4);
    auto* menu = dynamic_cast<UIOptionLanguageMenu*>(Top());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(Tap(menu->m_LanguageButton.at(index).m_objOn, "a language"));
    Wait(1.5);
    while (Top()) Back(), Wait(0.4);
  }
};

TEST_F(ScreensInWindow, EveryTextOfTheHudTheSideMenusAndTheQuestsHasAPlaceOfItsOwnInBothLanguages) {
  StartGame();
  double next = 0;
  ASSERT_TRUE(Until([&] { return Mode()->GetPhase() == GMP_Play && Popups()->openPopups().empty(); }, 120, [&] {
    if (UIPopUp* top = Top(); top && Now() >= next && !top->IsClosing()) {
      Answer(*top);
      next = Now() + 0.5;
    }
  })) << out.str();
  for (const char* language : {"English", "Korean"}) {
    SCOPED_TRACE(language);
    if (std::string(language) == "Korean") ChooseLanguage(1);
    Wait(1);
    const std::string l = language;
    Shot(l + "-hud");
    std::vector<std::string> hud = HudFaults();
    EXPECT_TRUE(hud.empty()) << Lines(hud);
    // Each side menu from its button, the next one straight from the open one's neighbour button.
    struct Menu {
      const char* button;
      UISideMenu* menu;
    } menus[] = {{"SpaceShip", Hub()->m_UISpaceShip}, {"Weapon", Hub()->m_UIWeapon}, {"Artifact", Hub()->m_UIArtifact}};
    for (const Menu& m : menus) {
      ASSERT_TRUE(Tap(HudButton(m.button), m.button));
      Wait(0.4);
      Shot(l + "-menu-" + m.button);
      ExpectTextsInPlace(&m.menu->gameObject(), m.button);
    }
    engine::Transform* close = Hub()->m_UIArtifact->transform().Find("Close");
    ASSERT_TRUE(close && Tap(&close->gameObject(), "the artifact menu's close"));
    Wait(0.4);
    ASSERT_TRUE(Tap(HudButton("Quest"), "the quest button"));
    Wait(0.6);
    ASSERT_NE(Top(), nullptr);
    Shot(l + "-quests");
    ExpectTextsInPlace(&Top()->gameObject(), "quests");
    while (Top()) Back(), Wait(0.4);
  }
}

// Every menu screen of the HUD, opened by its button: a tap beside it (on another menu button) does
// nothing, and the back key closes it. With nothing open the back key asks whether to quit, and a tap
// beside that question does nothing either; its cancel goes back to the game.
TEST_F(ScreensInWindow, EachMenuScreenHoldsTapsBesideItAndClosesByTheBackKey) {
  StartGame();
  double next = 0;
  ASSERT_TRUE(Until([&] { return Mode()->GetPhase() == GMP_Play && Popups()->openPopups().empty(); }, 120, [&] {
    if (UIPopUp* top = Top(); top && Now() >= next && !top->IsClosing()) {
      Answer(*top);
      next = Now() + 0.5;
    }
  })) << out.str();
  const std::optional<engine::Vector2> ship = SeenAt(HudButton("SpaceShip"));
  ASSERT_TRUE(ship);
  for (const char* button : {"Inventory", "Shop", "Quest", "Rank", "Option"}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(Tap(HudButton(button), button));
    Wait(0.4);
    UIPopUp* screen = Top();
    ASSERT_NE(screen, nullptr) << "nothing opened";
    TapAt(*ship);
    Wait(0.4);
    EXPECT_FALSE(Hub()->m_UISpaceShip->gameObject().activeSelf()) << "the tap beside the screen opened the ship menu";
    EXPECT_EQ(Top(), screen);
    Back();
    Wait(0.4);
    EXPECT_EQ(Top(), nullptr) << "the back key left " << PathOf(Top() ? &Top()->gameObject() : nullptr);
    while (Top()) Back(), Wait(0.4);
  }
  // The detail screens the side menus' rows open: the character, ship and a skill row of the ship menu,
  // the first slot of the weapon menu, the artifact catalogue.
  auto backCloses = [&](const engine::GameObject* control, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(Tap(control, what));
    Wait(0.4);
    ASSERT_NE(Top(), nullptr) << "nothing opened";
    Back();
    Wait(0.4);
    EXPECT_EQ(Top(), nullptr) << "the back key left it open";
    while (Top()) Back(), Wait(0.4);
  };
  ASSERT_TRUE(Tap(HudButton("SpaceShip"), "the ship menu's button"));
  Wait(0.4);
  std::vector<UIListItemBase*> shipRows = Hub()->m_UISpaceShip->m_UISpaceShipList->rows();
  for (size_t i = 0; i < 3 && i < shipRows.size(); ++i)
    backCloses(&shipRows[i]->transform().Find("Back")->gameObject(), "ship row " + std::to_string(i));
  ASSERT_TRUE(Tap(HudButton("Weapon"), "the weapon menu's button"));
  Wait(0.4);
  backCloses(&Hub()->m_UIWeapon->m_UIWeaponList->ActiveRows().at(0)->transform().Find("Back")->gameObject(),
             "the first slot");
  ASSERT_TRUE(Tap(HudButton("Artifact"), "the artifact menu's button"));
  Wait(0.4);
  backCloses(&Hub()->m_UIArtifact->m_UIArtifactList->m_UIArtifactBuyItem->transform().Find("ShowDetail")->gameObject(),
             "the artifact catalogue");
  // The back key does not see a side menu: with one open it asks whether to quit, as with none.
  Back();
  Wait(0.4);
  auto* quit = dynamic_cast<UIMessageBox*>(Top());
  ASSERT_NE(quit, nullptr) << "no quit question";
  const std::optional<engine::Vector2> option = SeenAt(HudButton("Option"));
  ASSERT_TRUE(option);
  TapAt(*option);
  Wait(0.4);
  EXPECT_EQ(Top(), quit) << "a tap beside the quit question opened another screen";
  ASSERT_TRUE(Tap(quit->m_objNo, "the quit question's cancel"));
  Wait(0.4);
  EXPECT_EQ(Top(), nullptr);
  EXPECT_FALSE(app->quitRequested());
  EXPECT_TRUE(Hub()->m_UIArtifact->IsOpen()) << "the artifact menu stays open under the question";
}

}  // namespace
}  // namespace windowtest
