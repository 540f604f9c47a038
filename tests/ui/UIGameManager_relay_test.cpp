// The hub's relays from the game mode to the HUD widgets, read through the widgets' state.
#include <gtest/gtest.h>

#include <string>

#include "HudFixture.h"
#include "battle/BuffManager.h"
#include "battle/CameraManager.h"
#include "data/rtDataMethod.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestInfo.h"
#include "player/QuestManager.h"
#include "ui/HUDManager.h"
#include "ui/PimTools.h"
#include "ui/UIActiveSkill.h"
#include "ui/UIBossBattle.h"
#include "ui/UIBuffInfo.h"
#include "ui/UIGameManager.h"
#include "ui/UIPlayerInfo.h"
#include "ui/UIWave.h"

namespace {

using engine::Vector3;

// Adds a built and initialized hub to the HUD fixture. Tests call the hub as the game mode would,
// let time pass with Step or RunFor, and then read the widgets the hub owns.
struct HubRelay : hudtest::HudFixture {
  UIGameManager* hub = nullptr;
  CameraManager* cameraMgr = nullptr;

  // The camera manager gets its camera before the hub receives the manager in Init. The step at
  // the end lets the new objects run a frame before a test touches them.
  HubRelay() {
    cameraMgr = gameCamera->gameObject().AddComponent<CameraManager>();
    cameraMgr->m_Camera = gameCamera;
    hub = UIGameManager::Build(&uiCamera->gameObject().transform().parent()->gameObject(), uiCamera);
    hub->Init(cameraMgr);
    Step();
  }
  float BossY() const { return hub->m_UIBossBattle->transform().localPosition().y; }
  float WaveY() const { return hub->m_UIWave->transform().localPosition().y; }
  // Read from the design data, so the tests follow a change of the setting. The row is used
  // without a null check, so the key has to exist.
  static float CameraMax() { return Design().GetKeyValue("InGameCameraMax")->m_fValue; }
  // Every HUD widget in use over units.
  size_t Criticals() const { return hub->m_HUDManager->m_listCritical.size(); }
};

TEST_F(HubRelay, BossBannerSlidesInAndOutAndTheCameraReturnsOnlyAfterTheSlideIn) {
  hub->OnInitStage(3);
  EXPECT_TRUE(Shown(hub->m_UIBossBattle));
  EXPECT_FLOAT_EQ(BossY(), UIGameManager::cBossBattleStartPos);
  Boss* boss = units->CreateBoss(MonsterRow(151), 500, 10, {0, 9, 0}, {0, -1, 0});
  ASSERT_NE(boss, nullptr);
  // Has to differ from the maximum and lie below it, or the checks for a camera partway back would
  // prove nothing.
  gameCamera->orthographicSize = 3;  // the boss warning's zoom
  hub->OnBossBattleStart(boss);
  RunFor(0.25f);
  // Only 0.25 s into the slide. If this call were accepted, the banner would be on its way out 0.3
  // s later instead of resting at its end position.
  hub->OnBossBattleEnd();  // still sliding in: nothing
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(BossY(), UIGameManager::cBossBattleEndPos);
  EXPECT_TRUE(Shown(hub->m_UIBossBattle));
  EXPECT_FLOAT_EQ(gameCamera->orthographicSize, 3);

  hub->OnBossBattleEnd();
  RunFor(0.55f);
  EXPECT_FALSE(Shown(hub->m_UIBossBattle)) << "hidden at the end of the slide out";
  // At 0.55 s the banner is already gone but the camera is still between 3 and the maximum, so the
  // zoom outlasts the slide; it is complete by 1.05 s.
  EXPECT_GT(gameCamera->orthographicSize, 3);
  EXPECT_LT(gameCamera->orthographicSize, CameraMax());
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(gameCamera->orthographicSize, CameraMax());

  // 4 is a marker: the full return above took at most 1.05 s, so a zoom wrongly started here would
  // have moved it within 1.1 s.
  gameCamera->orthographicSize = 4;
  hub->OnBossBattleEnd();  // already hidden: nothing
  RunFor(1.1f);
  EXPECT_FLOAT_EQ(gameCamera->orthographicSize, 4);
  EXPECT_FALSE(Shown(hub->m_UIBossBattle));
}

TEST_F(HubRelay, TheBossBarFollowsTheBossAndItsCriticalHitsShowNoMarker) {
  hub->OnInitStage(3);
  Boss* boss = units->CreateBoss(MonsterRow(151), 800, 10, {0, 9, 0}, {0, -1, 0});
  hub->OnBossBattleStart(boss);
  // The bar first animates to full. Without this wait the fill could be read in the middle of that
  // animation. After it, a hit of 200 leaves 600 / 800 = 0.75.
  RunFor(2.1f);  // the bar's fill-in
  boss->OnHit(200, true);
  Step();
  EXPECT_FLOAT_EQ(Fill(hub->m_UIBossBattle->m_spriteBossHPGage), 0.75f);
  EXPECT_EQ(Criticals(), 0u) << "no critical text over the boss";
  Player* player = MakePlayer();
  hub->OnUpdateCriticalHUD(player);
  EXPECT_EQ(Criticals(), 0u) << "nor over the player";
  // An ordinary monster does add a marker, so the zeros above come from skipping the boss and the
  // player and not from a relay that does nothing.
  Monster* monster = Spawn();
  hub->OnUpdateCriticalHUD(monster);
  EXPECT_EQ(Criticals(), 1u);
}

TEST_F(HubRelay, MonsterGaugesShowTheirHpRate) {
  struct Case {
    double hp, max;
    float fill;
  } cases[] = {{100, 100, 1}, {25, 100, 0.25f}, {0, 100, 0}, {-5, 100, 0}};
  for (const Case& c : cases) {
    Monster* m = Spawn(101, {5, 0, 0}, c.max);
    // Written straight into the unit's data so that no hit or death handling runs. The rate of -5
    // / 100 must be held at 0.
    m->GetUnitInfo()->m_dCurHp = c.hp;
    hub->SetMonsterHUDHp(m);
    hub->OnUpdateMonsterHUD(m);
    HUDViewUnitGage* gauge = nullptr;
    // Gauges of monsters from earlier cases can still be in the list, so the right one is found by
    // its unit and not by its position.
    for (HUDViewUnitGage* g : hub->m_HUDManager->m_listUnitGage)
      if (g->GetUnit() == m) gauge = g;
    ASSERT_NE(gauge, nullptr) << c.hp;
    EXPECT_FLOAT_EQ(Fill(gauge->m_HpProgress), c.fill) << c.hp;
  }
  size_t gauges = hub->m_HUDManager->m_listUnitGage.size();
  hub->OnUpdateMonsterHUD(MakePlayer());
  EXPECT_EQ(hub->m_HUDManager->m_listUnitGage.size(), gauges) << "the player gets no gauge";
}

TEST_F(HubRelay, TheWaveSlidesShareOneFaderAndTheBannerStaysShown) {
  hub->OnInitStage(1);
  EXPECT_FLOAT_EQ(WaveY(), UIGameManager::cWaveStartPos);
  hub->OnWaveStart();
  RunFor(0.1f);
  // After 0.1 s the banner is on its way down but still well short of -72, so the jump checked
  // after OnWaveEnd can't be mistaken for the slide simply going on.
  float mid = WaveY();
  EXPECT_LT(mid, 0);
  EXPECT_GT(mid, -50);
  hub->OnWaveEnd();  // restarts from its own start value
  Step();
  EXPECT_NEAR(WaveY(), UIGameManager::cWaveEndPos, 1) << "jumped to -72 and eases back from there";
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(WaveY(), UIGameManager::cWaveStartPos);
  EXPECT_TRUE(Shown(hub->m_UIWave));
  EXPECT_FALSE(hub->IsWaveSliding());
}

TEST_F(HubRelay, ABuffEndingTellsNeitherTheIconRowNorTheFeverGauge) {
  Player* player = MakePlayer();
  const rtDataBuff* row = nullptr;
  // There is no break, so the last row with an image name is used. The image matters because the
  // test expects an icon in the row.
  for (const rtDataBuff* b : Design().Rows<rtDataBuff>())
    if (!b->m_strBuffInfoImageName.empty()) row = b;
  ASSERT_NE(row, nullptr);
  BuffFever buff(player->GetBuffManager(), player);
  buff.Init(row);
  hub->OnActiveBuff(&buff);
  Step();
  ASSERT_EQ(hub->m_UIBuffInfo->m_listUIBuff.size(), 1u);
  EXPECT_EQ(hub->m_UIPlayerInfo->m_FeverBuff, &buff);
  size_t icons = hub->m_UIBuffInfo->m_listUIBuff.size();
  hub->OnDeactiveBuff(&buff);
  EXPECT_EQ(hub->m_UIPlayerInfo->m_FeverBuff, &buff);
  EXPECT_EQ(hub->m_UIBuffInfo->m_listUIBuff.size(), icons);
  // The player widget still holds the address of buff, which is a local of this test. Clear it
  // before the buff goes out of scope, or later updates would follow a dangling pointer.
  hub->m_UIPlayerInfo->m_FeverBuff = nullptr;
}

TEST_F(HubRelay, TheQuestMarkLightsAboutASecondAfterAQuestBecomesClaimableInAnyOrder) {
  PlayerGameInfo* info = PlayerGameInfo::Instance();
  info->Init(true);
  ASSERT_TRUE(info->LoadData(R"({"access_token": "t", "quest_info": [
      {"nQuestListIndex": 1, "nCurQuestIndex": 11}, {"nQuestListIndex": 2, "nCurQuestIndex": 21}]})"));
  const std::vector<QuestInfo*>& quests = QuestManager::Instance()->GetQuestInfoList();
  ASSERT_EQ(quests.size(), 2u);
  RunFor(1.1f);
  EXPECT_FALSE(Shown(hub->m_objNewQuest));
  // The mark is expected when at least one quest is both done and unclaimed, wherever it stands in
  // the list.
  struct Case {
    bool done0, taken0, done1, taken1, mark;
  } cases[] = {
      {true, true, false, false, false},  // done and claimed
      {true, false, false, false, true},  // done, unclaimed
      {true, true, true, false, true},    // the unclaimed one second
      {false, false, false, false, false},
  };
  for (const Case& c : cases) {
    quests[0]->m_bDone = c.done0;
    quests[0]->m_QuestInfo->m_bGetedReward = c.taken0;
    quests[1]->m_bDone = c.done1;
    quests[1]->m_QuestInfo->m_bGetedReward = c.taken1;
    // The mark left by the previous case is the value to hold for one more frame. That check has
    // force only where the mark changes: off to on in the second row, on to off in the last.
    bool before = Shown(hub->m_objNewQuest);
    Step();
    EXPECT_EQ(Shown(hub->m_objNewQuest), before) << "not on the same frame";
    RunFor(1.0f);
    EXPECT_EQ(Shown(hub->m_objNewQuest), c.mark) << c.done0 << c.taken0 << c.done1 << c.taken1;
  }
}

TEST_F(HubRelay, ALanguageChangeShowsTheShipsNameAndRunsTheGameModesHandlerFirst) {
  PlayerGameInfo* info = PlayerGameInfo::Instance();
  info->Init(true);
  // The equipped ship is matched by data index: spaceship_equip_id 2001 is the nDataIndex of the
  // entry, whose CUID is 7.
  ASSERT_TRUE(info->LoadData(R"({"access_token": "t", "spaceship_equip_id": 2001, "character_equip_id": 1001,
      "item_spaceship": [{"ItemType": "CIIT_Base", "CUID": 7, "nDataIndex": 2001, "nLevel": 0, "dCount": 1}],
      "item_character": [{"ItemType": "CIIT_Base", "CUID": 8, "nDataIndex": 1001, "nLevel": 0, "dCount": 1}]})"));
  ASSERT_NE(info->GetEquipSpaceShipItem(), nullptr);
  hub->SetInfo(info, nullptr, 10, 0);
  // Starts with a text the label never shows, so a handler that is not called can be told from one
  // that runs too late. Reading "old" inside the handler proves that the label is rewritten only
  // afterwards.
  std::string atHandler = "unset";
  hub->SetEvent({.changeLanguageEvent = [&] { atHandler = hub->m_UIPlayerInfo->m_labelSpaceShipName->text; }});
  hub->SetSpaceShipName("old");
  hub->OnChangeLanguage();
  EXPECT_EQ(atHandler, "old");
  EXPECT_EQ(Text(hub->m_UIPlayerInfo->m_labelSpaceShipName), info->GetEquipSpaceShipItem()->GetItemName());
}

}  // namespace
