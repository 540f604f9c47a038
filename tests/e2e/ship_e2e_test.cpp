// The ship menu against the stand-in server: level-ups pressed on the menu's rows change the player state
// at once and reach the server's record with the "stage/updateInfo" the menu sends when it closes.
#include <gtest/gtest.h>

#include "ColdStart.h"
#include "battle/BattleTemplates.h"
#include "battle/GameMode.h"
#include "menus/UISpaceShip.h"
#include "net/WebNetwork.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/SkillInfo.h"
#include "ui/UIGameManager.h"

namespace {

struct ShipE2E : ::testing::Test, e2etest::ColdStart {
  GameMode* mode = nullptr;

  ShipE2E() {
    beforeInstall = [](engine::Engine& engine) {
      std::string why;
      EXPECT_TRUE(BattleTemplates::RegisterFile(engine.platform().resources, ORBALT_ASSETS_DIR "/models.json", &why))
          << why;
    };
  }
  void TearDown() override { Stop(); }
  bool RunToPlay() {
    return RunUntil([this] {
      mode = e->FindObjectOfType<GameMode>();
      return mode && mode->GetPhase() == GMP_Play;
    });
  }
  PlayerGameInfo& State() const { return *PlayerGameInfo::Instance(); }
  server::Json Record() const {
    return srv->server().Player(srv->server().TokenOwner(State().GetAccessToken()))["record"];
  }
  int RecordSkillLevel(int nSkillIndex) const {
    const server::Json record = Record();
    for (const auto& s : record["skill"])
      if (s.value("nSkillIndex", -1) == nSkillIndex) return s.value("nSkillLevel", -1);
    return -1;
  }
};

TEST_F(ShipE2E, LevelUpsOnTheRowsReachTheServersRecordWhenTheMenuCloses) {
  Boot();
  ASSERT_TRUE(RunToPlay()) << out.str();
  UIGameManager* hub = mode->m_getUIGameManager;
  ASSERT_NE(hub, nullptr);
  UISpaceShip* ship = hub->m_UISpaceShip;
  ASSERT_NE(ship, nullptr);
  // Gold for the next player level, as a stage would pay it.
  const double price = GlobalFunction::CalPlayerLevelCost(State().GetPlayerLevel() + 1);
  State().AddGold(price);
  hub->OnAddGold(price);
  const int level = State().GetPlayerLevel();
  ASSERT_EQ(Record()["player_level"], level);

  hub->OnClickSpaceShip();
  runner->Step();
  UISpaceShipListItemShip* shipRow = nullptr;
  UISpaceShipListItemSkill* skillRow = nullptr;
  for (UIListItemBase* r : ship->m_UISpaceShipList->rows()) {
    if (!shipRow) shipRow = dynamic_cast<UISpaceShipListItemShip*>(r);
    if (!skillRow) skillRow = dynamic_cast<UISpaceShipListItemSkill*>(r);
  }
  ASSERT_TRUE(shipRow && skillRow);
  SkillInfo* skill = skillRow->GetSkillInfo();
  const int skillLevel = skill->GetSkillLevel();
  // The skill's first level is free; the ship's costs the gold just given.
  ASSERT_TRUE(skillRow->IsLevelUpEnabled());
  engine::Pointer::Tap(skillRow->m_objBtnLevelUpEnable);
  ASSERT_TRUE(shipRow->IsLevelUpEnabled());
  engine::Pointer::Tap(shipRow->m_objBtnLevelUpEnable);
  EXPECT_EQ(State().GetPlayerLevel(), level + 1);
  EXPECT_EQ(skill->GetSkillLevel(), skillLevel + 1);
  EXPECT_FALSE(shipRow->IsLevelUpEnabled()) << "the gold is spent";
  // Nothing is sent until the menu closes.
  EXPECT_EQ(Record()["player_level"], level);

  // An update already on its way (a new wave sends one) would take the place of the menu's.
  ASSERT_TRUE(RunUntil([] { return !WebNetwork::Instance()->IsDoingNetworkDataPacket(NDPT_UpdateInfoForStage); }, 10));
  ship->OnClickClose();
  EXPECT_TRUE(WebNetwork::Instance()->IsDoingNetworkDataPacket(NDPT_UpdateInfoForStage));
  ASSERT_TRUE(RunUntil([&] { return Record()["player_level"] == level + 1; }, 10)) << out.str();
  EXPECT_EQ(RecordSkillLevel(skill->GetSkillIndex()), skillLevel + 1);
  EXPECT_TRUE(RunUntil([&] { return !ship->gameObject().activeSelf(); }, 1)) << "the menu rolls up and hides";
}

}  // namespace
