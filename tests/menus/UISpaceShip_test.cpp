// The ship menu: its rows in their fixed order and reused on each opening, the badge before and after the
// first opening, prices against the gold (exactly the price enables), the hold-to-repeat that stops when the
// gold runs short, the skill locks or reaches its last level, the report when the menu closes, and the detail
// popups a tapped row opens.
#include <gtest/gtest.h>

#include "ShipMenuFixture.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "menus/UICharacterInfo.h"
#include "menus/UIRebirthScreens.h"
#include "menus/UISkillInfo.h"
#include "menus/UISpaceShipInfo.h"
#include "net/WebNetwork.h"
#include "support/DesignData.h"
#include "ui/UIMessageBox.h"

namespace shiptest {
namespace {

using SCT = CommDefine::SpecialContentsType;

TEST_F(ShipMenu, RowsComeInTheirFixedOrderAndAreReusedOnEachOpening) {
  Open();
  std::vector<SpaceShipListItemType> expected{SSLIT_Char, SSLIT_Ship};
  for (size_t i = 0; i < state->GetActiveSkillInfo().size(); ++i) expected.push_back(SSLIT_Skill);
  for (const rtDataSpecialContents* c : OrbaltDataManager::GetMethod()->Rows<rtDataSpecialContents>())
    expected.push_back(c->m_eSpecialContentsType == SCT::SCT_GoldExchange ? SSLIT_GoldExchange : SSLIT_AdsBuff);
  expected.push_back(SSLIT_Rebirth);
  ASSERT_GT(state->GetActiveSkillInfo().size(), 0u) << "the case needs skills";
  std::vector<SpaceShipListItemType> kinds;
  std::vector<UIListItemBase*> first = ship->m_UISpaceShipList->rows();
  for (UIListItemBase* r : first) kinds.push_back(static_cast<UISpaceShipListItem*>(r)->GetListItemType());
  EXPECT_EQ(kinds, expected);
  // Each skill row shows the skill of its position.
  for (size_t i = 0; i < state->GetActiveSkillInfo().size(); ++i)
    EXPECT_EQ(RowOf<UISpaceShipListItemSkill>(static_cast<int>(i))->GetSkillInfo(), state->GetActiveSkillInfo()[i]);
  ship->OnClickClose();
  Step(20);
  EXPECT_FALSE(Shown(&ship->gameObject()));
  Open();
  EXPECT_EQ(ship->m_UISpaceShipList->rows(), first);
  for (UIListItemBase* r : first) EXPECT_TRUE(Shown(&r->gameObject()));
}

TEST_F(ShipMenu, TheBadgeFollowsTheGoldBeforeAndAfterTheFirstOpening) {
  // The first skill level costs nothing: a player with skills always has something to buy until it is bought.
  SkillInfo* skill = FirstSkill();
  ASSERT_NE(skill, nullptr);
  for (SkillInfo* s : state->GetActiveSkillInfo()) {
    SetGold(1e12);
    while (SkillCost(s) >= 0 && SkillCost(s) == 0) rig.mode->OnSkillLevelUp(s->GetSkillIndex());
  }
  const double price = GlobalFunction::CalPlayerLevelCost(state->GetPlayerLevel() + 1);
  struct Case {
    double gold;
    bool badge;
  };
  for (bool opened : {false, true}) {
    SCOPED_TRACE(opened ? "from the rows" : "from the data");
    if (opened) Open();
    ASSERT_EQ(ship->m_UISpaceShipList->rows().empty(), !opened);
    for (Case c : {Case{price - 1, false}, Case{price, true}}) {
      // Skills past the player's level are not for sale, whatever the gold.
      SetGold(c.gold);
      EXPECT_EQ(Shown(badge), c.badge) << c.gold;
    }
  }
}

TEST_F(ShipMenu, TheShipRowsPriceEnablesAtExactlyThePriceAndATapLevelsUp) {
  Open();
  auto* row = RowOf<UISpaceShipListItemShip>();
  ASSERT_NE(row, nullptr);
  const double price = GlobalFunction::CalPlayerLevelCost(state->GetPlayerLevel() + 1);
  SetGold(price - 1);
  EXPECT_FALSE(Shown(row->m_objBtnLevelUpEnable));
  EXPECT_TRUE(Shown(row->m_objBtnLevelUpDisable));
  SetGold(price);
  ASSERT_TRUE(Shown(row->m_objBtnLevelUpEnable));
  EXPECT_FALSE(Shown(row->m_objBtnLevelUpDisable));
  EXPECT_EQ(row->m_labelCost1->text, UIFunction::GetMeasureString(price));
  engine::Pointer::Tap(row->m_objBtnLevelUpEnable);
  EXPECT_EQ(state->GetPlayerLevel(), 2);
  EXPECT_EQ(Gold(), 0);
  // The game mode's refresh comes back to the row: new level, next price, greyed.
  EXPECT_EQ(row->m_labelLevel->text, "Lv. 2");
  EXPECT_TRUE(Shown(row->m_objBtnLevelUpDisable));
  EXPECT_EQ(rig.hub->m_UIGoods->GetGold(), 0);
}

TEST_F(ShipMenu, AHeldShipButtonRepeatsUntilTheGoldRunsShortAndThenStaysStopped) {
  Open();
  auto* row = RowOf<UISpaceShipListItemShip>();
  ASSERT_NE(row, nullptr);
  // Gold for exactly three levels.
  const int from = state->GetPlayerLevel();
  double gold = 0;
  for (int l = from + 1; l <= from + 3; ++l) gold += GlobalFunction::CalPlayerLevelCost(l);
  SetGold(gold);
  row->m_UIBtnPressed->OnPress(true);
  RunFor(1.5f);  // 0.3 s, then a repeat every 0.1 s: far more than three
  EXPECT_EQ(state->GetPlayerLevel(), from + 3);
  EXPECT_EQ(playerLevelUps, 3);
  EXPECT_TRUE(Shown(row->m_objBtnLevelUpDisable));
  // Gold arriving while the button is still held does not restart the repeat.
  SetGold(1e12);
  ASSERT_TRUE(Shown(row->m_objBtnLevelUpEnable));
  RunFor(1);
  EXPECT_EQ(playerLevelUps, 3);
  row->m_UIBtnPressed->OnPress(false);
}

TEST_F(ShipMenu, AtASkillsLastLevelAHeldRepeatStopsAndTheButtonIsGreyed) {
  SkillInfo* skill = FirstSkill();
  ASSERT_NE(skill, nullptr);
  // The player level unlocks every skill level; the skill is one below its last.
  SetGold(1e15);
  const int last = static_cast<int>(skill->GetDataSkillLevel().size());
  int need = 0;
  for (const rtDataSkillLevel* r : skill->GetDataSkillLevel()) need = std::max(need, r->m_nLevelLimit);
  while (state->GetPlayerLevel() < need) rig.mode->OnPlayerLevelUp();
  while (skill->GetSkillLevel() < last - 1) rig.mode->OnSkillLevelUp(skill->GetSkillIndex());
  SetGold(1e15);
  Open();
  auto* row = SkillRow(skill);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(Shown(row->m_objBtnLevelUpEnable));
  skillLevelUps.clear();
  row->m_UIBtnPressed->OnPress(true);
  RunFor(1.5f);
  EXPECT_EQ(skill->GetSkillLevel(), last);
  EXPECT_EQ(skillLevelUps.size(), 1u) << "no level-up is asked for past the last level";
  EXPECT_FALSE(Shown(row->m_objBtnLevelUpEnable));
  EXPECT_TRUE(Shown(row->m_objBtnLevelUpDisable));
  EXPECT_FALSE(Shown(row->m_objBtnLock));
  EXPECT_FALSE(row->m_UIBtnPressed->IsPressed());
  row->m_UIBtnPressed->OnPress(false);
  // A later refresh keeps it greyed.
  ship->OnOpen();
  EXPECT_FALSE(Shown(row->m_objBtnLevelUpEnable));
}

TEST_F(ShipMenu, AHeldSkillButtonThatLocksDoesNotResumeWhenTheLevelUnlocksIt) {
  SkillInfo* skill = FirstSkill();
  ASSERT_NE(skill, nullptr);
  SetGold(1e12);
  Open();
  auto* row = SkillRow(skill);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(Shown(row->m_objBtnLevelUpEnable));
  // Held until the next level needs a higher player level: the button hides under the lock, so its
  // release never reaches it.
  row->m_UIBtnPressed->OnPress(true);
  ASSERT_TRUE(e.RunUntil([&] { return Shown(row->m_objBtnLock); }, kDt, 30)) << "the case needs a locked level";
  const size_t held = skillLevelUps.size();
  EXPECT_FALSE(row->m_UIBtnPressed->IsPressed());
  // Player levels unlock it again; nothing repeats until the button is pressed anew.
  const int need = skill->GetDataSkillLevel(skill->GetSkillLevel() + 1)->m_nLevelLimit;
  while (state->GetPlayerLevel() < need) rig.mode->OnPlayerLevelUp();
  ASSERT_TRUE(Shown(row->m_objBtnLevelUpEnable));
  RunFor(1);
  EXPECT_EQ(skillLevelUps.size(), held);
}

TEST_F(ShipMenu, ALockedSkillShowsItsRequirementAndNoPrice) {
  SkillInfo* skill = FirstSkill();
  ASSERT_NE(skill, nullptr);
  SetGold(1e12);
  // Level the skill until its next level needs a higher player level.
  while (SkillCost(skill) >= 0 &&
         skill->GetDataSkillLevel(skill->GetSkillLevel() + 1)->m_nLevelLimit <= state->GetPlayerLevel())
    rig.mode->OnSkillLevelUp(skill->GetSkillIndex());
  const rtDataSkillLevel* next = skill->GetDataSkillLevel(skill->GetSkillLevel() + 1);
  ASSERT_NE(next, nullptr) << "the case needs a locked level";
  Open();
  auto* row = SkillRow(skill);
  EXPECT_TRUE(Shown(row->m_objBtnLock));
  EXPECT_FALSE(Shown(row->m_objBtnLevelUpEnable));
  EXPECT_FALSE(Shown(row->m_objBtnLevelUpDisable));
  EXPECT_EQ(row->m_labelRequireLevel->text, "Lv. " + std::to_string(next->m_nLevelLimit));
}

TEST_F(ShipMenu, ClosingReportsTheLevelUpsEvenWhenTheMenuWasNotOpen) {
  ASSERT_EQ(Requests("stage/updateInfo"), 0);
  ship->OnClickClose();  // never opened
  Step();
  EXPECT_EQ(Requests("stage/updateInfo"), 1);
  EXPECT_TRUE(WebNetwork::Instance()->IsDoingNetworkDataPacket(NDPT_UpdateInfoForStage));
  // A second close while the first is pending is dropped by the request hub.
  Open();
  rig.hub->OnCloseSideMenu();
  Step(20);
  EXPECT_FALSE(Shown(&ship->gameObject()));
  EXPECT_EQ(Requests("stage/updateInfo"), 1);
}

TEST_F(ShipMenu, TappedRowsOpenTheirDetailsAndTheOffersOpenNothing) {
  Open();
  engine::Pointer::Tap(&RowOf<UISpaceShipListItemChar>()->gameObject().transform().Find("Back")->gameObject());
  auto* character = manager->GetPopUpUI<UICharacterInfo>(UI_CHARACTER_INFO);
  ASSERT_NE(character, nullptr);
  EXPECT_TRUE(character->IsOpened());
  for (engine::Label* line : character->m_arrayLabelInfo) EXPECT_FALSE(line->text.empty());
  character->Close();
  Step(30);
  RowOf<UISpaceShipListItemShip>()->OnClick();
  auto* info = manager->GetPopUpUI<UISpaceShipInfo>(UI_SPACESHIP_INFO);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->IsOpened());
  EXPECT_EQ(info->m_labelName->text, state->GetEquipSpaceShipItem()->GetItemName());
  info->Close();
  Step(30);
  RowOf<UISpaceShipListItemSkill>()->OnClick();
  auto* skill = manager->GetPopUpUI<UISkillInfo>(UI_SKILL_INFO);
  ASSERT_TRUE(skill && skill->IsOpened());
  skill->Close();
  Step(30);
  RowOf<UISpaceShipListItemRebirth>()->OnClick();
  auto* rebirth = manager->GetPopUpUI<UIRebirthInfo>(UI_REBIRTH_INFO);
  ASSERT_TRUE(rebirth && rebirth->IsOpened());
  rebirth->Close();
  Step(30);
  RowOf<UISpaceShipListItemGoldExchange>()->OnClick();
  RowOf<UISpaceShipListItemAdsBuff>()->OnClick();
  EXPECT_EQ(manager->openPopups().size(), 0u);
}

TEST_F(ShipMenu, TheGoldExchangeAsksAndPaysItsGemsAtExactlyThePrice) {
  Open();
  auto* row = RowOf<UISpaceShipListItemGoldExchange>();
  ASSERT_NE(row, nullptr);
  const int pay = row->m_dataContents->m_PaymentItemCount;
  for (double gems : {pay - 1.0, static_cast<double>(pay)}) {
    row->OnRefreshDiaInfo(0, gems);
    EXPECT_EQ(Shown(row->m_objBtnLevelUpEnable), gems >= pay) << gems;
    EXPECT_EQ(Shown(row->m_objBtnLevelUpDisable), gems < pay) << gems;
  }
  engine::Pointer::Tap(row->m_objBtnLevelUpEnable);
  auto* box = manager->GetPopUpUI<UIMessageBox>(UI_MESSAGEBOX);
  ASSERT_TRUE(box && box->IsOpened());
  EXPECT_NE(box->m_labelDescription->text.find(UIFunction::GetMeasureString(1234)), std::string::npos)
      << box->m_labelDescription->text;
  EXPECT_TRUE(exchanges.empty());
  box->OnClickOK();
  EXPECT_EQ(exchanges, std::vector<int>{pay});
}

TEST_F(ShipMenu, TheRebirthRowOpensAtItsLevelAndAsksFirst) {
  Open();
  auto* row = RowOf<UISpaceShipListItemRebirth>();
  ASSERT_NE(row, nullptr);
  const int need = GlobalFunction::GetRebirthData(state->GetRebirthCount())->m_nUserMinLevel;
  ASSERT_GT(need, 1);
  for (int level : {need - 1, need}) {
    row->OnRefreshInfo(level, rig.player);
    EXPECT_EQ(Shown(row->m_objBtnRebirth), level >= need) << level;
    EXPECT_EQ(Shown(row->m_objBtnLock), level < need) << level;
  }
  EXPECT_EQ(row->m_labelRequireLevel->text, "Lv. " + std::to_string(need));
  engine::Pointer::Tap(row->m_objBtnRebirth);
  auto* box = manager->GetPopUpUI<UIMessageBox>(UI_MESSAGEBOX);
  ASSERT_TRUE(box && box->IsOpened());
  EXPECT_EQ(rebirths, 0);
  box->OnClickOK();
  EXPECT_EQ(rebirths, 1);
}

TEST_F(ShipMenu, AFastDoubleTapOnAQuestionsOKAsksOnce) {
  Open();
  SetGold(1e12);
  while (state->GetPlayerLevel() < GlobalFunction::GetRebirthData(state->GetRebirthCount())->m_nUserMinLevel)
    rig.mode->OnPlayerLevelUp();
  state->AddDia(1000);
  ship->OnOpen();
  struct Case {
    const char* name;
    engine::GameObject* button;
    std::function<size_t()> asked;
  } cases[] = {
      {"gold exchange", RowOf<UISpaceShipListItemGoldExchange>()->m_objBtnLevelUpEnable,
       [this] { return exchanges.size(); }},
      {"rebirth", RowOf<UISpaceShipListItemRebirth>()->m_objBtnRebirth,
       [this] { return static_cast<size_t>(rebirths); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Shown(c.button));
    engine::Pointer::Tap(c.button);
    auto* box = manager->GetPopUpUI<UIMessageBox>(UI_MESSAGEBOX);
    ASSERT_TRUE(box && box->IsOpened());
    Step(20);
    engine::Pointer::Tap(&box->m_transYes->gameObject());
    Step(2);  // the box is closing
    engine::Pointer::Tap(&box->m_transYes->gameObject());
    Step(30);
    EXPECT_FALSE(box->IsOpened());
    EXPECT_EQ(c.asked(), 1u);
  }
}

// Minutes and seconds only: whole hours are dropped, so 1 h 5 min 3 s reads 05:03.
TEST(ShipMenuTimes, RemainingTimesShowMinutesAndSecondsOnly) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (Case c : {Case{303, "05:03"}, Case{0, "00:00"}, Case{7.2f, "00:07"}, Case{59.9996f, "01:00"},
                 Case{3599, "59:59"}, Case{3903, "05:03"}, Case{90000, "00:00"}}) {
    EXPECT_EQ(UISpaceShipListItemAdsBuff::RemainTimeText(c.seconds), c.text) << c.seconds;
  }
}

// The countdowns drop hours, so no designed wait may reach one: a video row waits at most its cool time
// after a boost of its linked buff, and the quest list's video row the ads cool time.
TEST(ShipMenuTimes, NoDesignedVideoWaitReachesAnHour) {
  ASSERT_TRUE(orbalt_test::LoadDesignData(rtDataEnum::TABLE::LanguageEnglish));
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  size_t rows = 0;
  for (const rtDataSpecialContents* c : method->Rows<rtDataSpecialContents>()) {
    const rtDataBuff* buff = c->linkSpecialBuff.GetData();
    EXPECT_LT(c->m_fCoolTime + (buff ? buff->m_fBuffTime : 0.0f), 3600.0f) << c->Index;
    ++rows;
  }
  EXPECT_GT(rows, 0u);
  const rtDataKeyValue* questVideo = method->GetKeyValue("InGameShowAdsCoolTime");
  ASSERT_NE(questVideo, nullptr);
  EXPECT_LT(questVideo->m_fValue, 3600.0f);
}

}  // namespace
}  // namespace shiptest
