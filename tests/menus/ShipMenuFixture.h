// The ship menu over the stand-in server's new player: the stage controller's commands (CommandRig), the
// hub with its gold counter, the ship panel and the badge, the popup manager with the message box and the
// ship menu's detail popups. The hub's callbacks reach the game mode's handlers and are counted on the way;
// requests stay unanswered (the fake client holds them), so a pending one stays pending.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleFixture.h"
#include "battle/CommandRig.h"
#include "engine/http.h"
#include "engine/input.h"
#include "menus/SlotMenuTemplates.h"
#include "menus/UISpaceShip.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/SkillInfo.h"
#include "support/test_server.h"
#include "ui/PopUpManager.h"
#include "ui/UIButtonPress.h"
#include "ui/UIFunction.h"
#include "ui/UIGoods.h"
#include "ui/UIPopUpTemplate.h"

namespace shiptest {

struct HttpHolder {
  engine::FakeHttp http;
};

struct ShipMenu : HttpHolder, battletest::BattleFixture {
  testsupport::TestServer srv{testsupport::DesignOptions()};
  commandtest::CommandRig rig;
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  PopUpManager* manager = nullptr;
  UISpaceShip* ship = nullptr;
  engine::GameObject* badge = nullptr;
  int playerLevelUps = 0;
  std::vector<int> skillLevelUps, exchanges, adsBuffs, adsGems, adsCoolTimes;
  int rebirths = 0;

  ShipMenu() : BattleFixture(nullptr, &http) {
    EXPECT_TRUE(GlobalFunction::InitGlobalInfo());
    const auto login = srv.Post("auth/login", server::Json{{"uid", "ship-player"}, {"nickName", "Pilot"}});
    EXPECT_EQ(login.result(), 1);
    state->Init(true);
    EXPECT_TRUE(state->LoadData(login.data().dump()));
    engine::Resources& res = e.platform().resources;
    RegisterFrameworkPopUpTemplates(res);
    RegisterShipMenuTemplates(res);
    RegisterSlotMenuTemplates(res);
    rig.Build(e, &container->transform());
    commandtest::CommandRig::Reindex(e);
    engine::GameObject* root = e.Create("UI Root");
    root->AddComponent<engine::UIRoot>();
    manager = e.Create("PopUpManager", root)->AddComponent<PopUpManager>();
    UIGameManager* hub = rig.hub;
    hub->m_UIGoods = UIGoods::Create(root);
    hub->m_UISpaceShip = ship = UISpaceShip::Create(root);
    hub->m_objNewSpaceShip = badge = e.Create("Badge", root);
    hub->SetEvent(Events());
    hub->SetInfo(state, rig.player, 100, 0);
    hub->OnInitGoods();
    Step();
  }
  ~ShipMenu() override { state->Init(true); }

  UIGameManagerEvents Events() {
    UIGameManagerEvents ev;
    ev.playerLevelUpEvent = [this] {
      ++playerLevelUps;
      rig.mode->OnPlayerLevelUp();
    };
    ev.skillLevelUpEvent = [this](int i) {
      skillLevelUps.push_back(i);
      rig.mode->OnSkillLevelUp(i);
    };
    ev.goldExchangeEvent = [this](int n, engine::Vector3) { exchanges.push_back(n); };
    ev.getGoldExchangeCountEvent = [] { return 1234.0; };
    ev.startAdsBuffEvent = [this](int i) { adsBuffs.push_back(i); };
    ev.startAdsGetGemEvent = [this](int i, engine::Vector3) { adsGems.push_back(i); };
    ev.startAdsInitSkillCoolTimeEvent = [this](int i) { adsCoolTimes.push_back(i); };
    ev.rebirthEvent = [this] { ++rebirths; };
    return ev;
  }

  // ---- player state ----
  double Gold() const { return state->GetGoldCount(); }
  // The player state and the hub's counter both hold the amount.
  void SetGold(double gold) {
    state->SubGold(Gold());
    state->AddGold(gold);
    rig.hub->OnInitGoods();
    ship->OnRefreshGoldInfo(gold);
  }
  SkillInfo* FirstSkill() const {
    return state->GetActiveSkillInfo().empty() ? nullptr : state->GetActiveSkillInfo()[0];
  }
  static double SkillCost(const SkillInfo* skill) {
    const rtDataSkillLevel* next = skill->GetDataSkillLevel(skill->GetSkillLevel() + 1);
    return next ? GlobalFunction::CalPlayerLevelCost(next->m_nLevelLimit) *
                      static_cast<double>(GetKeyValueFloat("InGameSkillGoldRate"))
                : -1;
  }

  // ---- the menu ----
  void Open() {
    rig.hub->OnClickSpaceShip();
    Step(20);
  }
  template <class Row>
  Row* RowOf(int nth = 0) const {
    for (UIListItemBase* r : ship->m_UISpaceShipList->rows())
      if (auto* row = dynamic_cast<Row*>(r); row && nth-- == 0) return row;
    return nullptr;
  }
  UISpaceShipListItemSkill* SkillRow(const SkillInfo* skill) const {
    for (int i = 0;; ++i) {
      auto* row = RowOf<UISpaceShipListItemSkill>(i);
      if (!row || row->GetSkillInfo() == skill) return row;
    }
  }
  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
  // Holds a row's live level-up button for that much real time, then lets go.
  void Hold(UISpaceShipListItemLevelUp* row, float seconds) {
    row->m_UIBtnPressed->OnPress(true);
    RunFor(seconds);
    row->m_UIBtnPressed->OnPress(false);
  }
  int Requests(std::string_view path) const {
    int n = 0;
    for (const auto& op : http.requests())
      if (op->request().url.ends_with(path)) ++n;
    return n;
  }
};

}  // namespace shiptest
