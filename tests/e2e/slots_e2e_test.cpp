// The weapon-slot menu and the rebirth screens against the stand-in server, as a player uses them: a slot is
// opened, levelled and given its first skill by tapping its row's live buttons, and the reports leave the
// server's record and the client agreeing; a rebirth taken from the ship menu's rebirth row runs through its
// information, completion and result screens (and the reward and tutorial screens between) to the
// stage-level banner, and the server's record agrees with the client again.
#include <string>

#include "PathsFixture.h"
#include "battle/CommandRig.h"
#include "engine/input.h"
#include "menus/SlotMenuTemplates.h"
#include "menus/UIRebirthScreens.h"
#include "menus/UIRewardWeaponComplete.h"
#include "menus/UISpaceShip.h"
#include "menus/UIWeapon.h"
#include "ui/UIBoxOpenEffect.h"
#include "ui/UIFunction.h"
#include "ui/UIGoods.h"
#include "ui/UIMessageBox.h"
#include "ui/UITutorial.h"

using namespace pathse2e;

namespace {

struct SlotsE2E : PathsE2E {
  engine::GameObject* container = nullptr;
  commandtest::CommandRig rig;
  UIWeapon* weapon = nullptr;
  UISpaceShip* ship = nullptr;

  void SetUp() override {
    PathsE2E::SetUp();
    engine::Resources& res = eng->platform().resources;
    std::string why;
    ASSERT_TRUE(res.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(BattleTemplates::RegisterFile(res, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
    RegisterSlotMenuTemplates(res);
    RegisterShipMenuTemplates(res);
    UITutorial::RegisterTemplate(res);
    UIBoxOpenEffect::RegisterTemplate(res);
    UIRewardWeaponComplete::RegisterTemplate(res);
    commandtest::CommandRig::Reindex(*eng);
    container = eng->Create("Units");
    rig.Build(*eng, &container->transform());
    ASSERT_NE(rig.player, nullptr);
    engine::GameObject* root = &popups->transform().parent()->gameObject();
    UIGameManager* hub = rig.hub;
    hub->m_UIGoods = UIGoods::Create(root);
    hub->m_UIWeapon = weapon = UIWeapon::Create(root);
    hub->m_UISpaceShip = ship = UISpaceShip::Create(root);
    GameMode* mode = rig.mode;
    // The game mode's handlers, as it hands them to the hub.
    hub->SetEvent({.playerLevelUpEvent = [mode] { mode->OnPlayerLevelUp(); },
                   .slotLevelUpEvent = [mode](int p) { mode->OnAutoWeaponSlotLevelUp(p); },
                   .slotBuySkillEvent = [mode](int p) { mode->OnAutoWeaponSlotBuySkill(p); },
                   .skillLevelUpEvent = [mode](int i) { mode->OnSkillLevelUp(i); },
                   .rebirthEvent = [mode] { mode->OnRebirthStart(); }});
    hub->SetInfo(player, rig.player, 100, 0);
  }

  bool Open(UI_ID id) const { return popups->IsPopupUIOpened(id); }
  template <class T>
  T* WaitFor(UI_ID id, double seconds = 10) {
    EXPECT_TRUE(RunUntil([&] { return Open(id); }, seconds)) << UIPopUpTemplate::GetName(id) << " did not open";
    return Open(id) ? popups->GetPopUpUI<T>(id) : nullptr;
  }
  // The live look of a button, tapped as a player taps it.
  static void Tap(engine::GameObject* live) {
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->activeInHierarchy()) << live->name() << " is not live";
    engine::Pointer::Tap(live);
  }
  UIWeaponListItem* SlotRow(int p) const {
    for (UIWeaponListItem* row : weapon->m_UIWeaponList->ActiveRows())
      if (row->GetSlotPos() == p) return row;
    return nullptr;
  }
  template <class Row>
  Row* ShipRow() const {
    for (UIListItemBase* r : ship->m_UISpaceShipList->rows())
      if (auto* row = dynamic_cast<Row*>(r)) return row;
    return nullptr;
  }
  // The server's slot record of a position (an empty object when it has none).
  Json ServerSlot(int p) {
    const Json record = Record();
    if (record.contains("slot_info"))
      for (const Json& slot : record["slot_info"])
        if (slot.is_object() && slot.value("bySlotPos", -1) == p) return slot;
    ADD_FAILURE() << "no slot " << p << " in " << record.dump().substr(0, 400);
    return Json::object();
  }
};

TEST_F(SlotsE2E, ASlotIsOpenedLevelledAndGivenASkillThroughItsRow) {
  ClearStages(10);
  rig.hub->OnInitGoods();
  const rtDataAutoWeaponSlot* data = GlobalFunction::GetSlotData(0);
  ASSERT_NE(data, nullptr);
  const int skillLevel = data->listSlotAbility.ToList().at(0)->m_nActiveLevel;
  rig.hub->OnClickWeapon();
  Step(20);
  UIWeaponListItem* row = SlotRow(0);
  ASSERT_NE(row, nullptr);
  const CSlotInfo& slot = *player->GetSlotInfo(0);
  ASSERT_FALSE(slot.m_bOpened);
  Tap(row->m_objBtnOpenEnable);
  EXPECT_TRUE(slot.m_bOpened);
  while (slot.m_nSlotLevel < skillLevel && row->m_objBtnLevelUpEnable->activeInHierarchy())
    Tap(row->m_objBtnLevelUpEnable);
  ASSERT_EQ(slot.m_nSlotLevel, skillLevel) << "the case needs the gold for the levels to the first skill";
  EXPECT_FALSE(row->m_objBtnLevelUpEnable->activeInHierarchy());
  // The skill purchase is reported at once.
  Tap(row->m_objBtnBuySkillEnable);
  EXPECT_EQ(slot.m_nSkillIndex, 1);
  Settle();
  EXPECT_EQ(ServerSlot(0).value("nSkillIndex", -1), 1);
  EXPECT_EQ(ServerSlot(0).value("nSlotLevel", -1), skillLevel);
  // One more level, reported when the menu closes.
  Tap(row->m_objBtnLevelUpEnable);
  weapon->OnClickClose();
  Settle();
  EXPECT_EQ(ServerSlot(0).value("nSlotLevel", -1), skillLevel + 1);
  EXPECT_TRUE(ServerSlot(0).value("bOpened", false));
  ExpectAgreesWithServer();
}

TEST_F(SlotsE2E, ARebirthFromItsRowRunsThroughItsThreeScreens) {
  ClearStages(10);
  SetLevel(30);
  rig.hub->OnInitGoods();
  const double points = player->GetRebirthPointCount();
  rig.hub->OnClickSpaceShip();
  Step(20);
  auto* row = ShipRow<UISpaceShipListItemRebirth>();
  ASSERT_NE(row, nullptr);
  // The row's details: the rebirth information with the points a rebirth gives now, opened with what the
  // row gives it.
  if (auto* opened = popups->OpenPopUpUI<UIRebirthInfo>(UI_REBIRTH_INFO))
    opened->SetInfo(player->GetEquipCharacterItem(), player->GetRebirthCount(), player->GetPlayerLevel(),
                    player->GetCurStageLevel());
  auto* info = WaitFor<UIRebirthInfo>(UI_REBIRTH_INFO, 1);
  ASSERT_NE(info, nullptr);
  const double able = UIRebirthInfo::GetAbleRebirthPoint(player->GetRebirthCount(), player->GetCurStageLevel());
  EXPECT_EQ(info->m_labelGetAbleRebirthPointCount->text.rfind(UIFunction::GetMeasureString(able), 0), 0u);
  info->Close();
  ASSERT_TRUE(RunUntil([&] { return !Open(UI_REBIRTH_INFO); }));
  // The rebirth button and its question.
  Tap(row->m_objBtnRebirth);
  auto* ask = WaitFor<UIMessageBox>(UI_MESSAGEBOX, 1);
  ASSERT_NE(ask, nullptr);
  Tap(&ask->m_transYes->gameObject());
  auto* message = WaitFor<UIRebirthCompleteMessageBox>(UI_REBIRTH_COMPLETE_MESSAGE_BOX, 10);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(player->GetRebirthCount(), 1);
  // The message closes by itself; a reward, when the row has one, is opened and revealed.
  auto* result = static_cast<UIRebirthSuccess*>(nullptr);
  ASSERT_TRUE(RunUntil([&] {
    if (auto* reveal = Open(UI_REWARD_WEAPON_COMPLETE) ? popups->GetPopUpUI(UI_REWARD_WEAPON_COMPLETE) : nullptr)
      if (reveal->m_objExit && reveal->m_objExit->activeInHierarchy() && !reveal->IsClosing())
        engine::Pointer::Tap(reveal->m_objExit);
    if (auto* box = Open(UI_BOX_OPEN_EFFECT) ? popups->GetPopUpUI(UI_BOX_OPEN_EFFECT) : nullptr)
      if (!box->IsClosing()) box->Close();
    result = Open(UI_REBIRTH_SUCCESS) ? popups->GetPopUpUI<UIRebirthSuccess>(UI_REBIRTH_SUCCESS) : nullptr;
    return result != nullptr;
  }, 20));
  EXPECT_EQ(result->m_dRebirthPoint, player->GetRebirthPointCount() - points);
  EXPECT_GT(result->m_dRebirthPoint, 0);
  Step(20);
  Tap(&result->m_btnOK->gameObject());
  // The time-warp tutorial the first time, then the artifact one; the last close starts the stage.
  for (TutorialPhase phase : {FTP_Timewarp, FTP_Artifact}) {
    auto* tutorial = WaitFor<UITutorial>(UI_TUTORIAL, 2);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->m_eTutorialPhase, phase);
    EXPECT_EQ(rig.mode->stageLevels, 0);
    ASSERT_TRUE(RunUntil([&] {
      if (tutorial->IsOpened() && !tutorial->IsClosing() && tutorial->m_btnNextStep)
        engine::Pointer::Tap(&tutorial->m_btnNextStep->gameObject());
      return !tutorial->IsOpened();
    }));
  }
  EXPECT_TRUE(RunUntil([&] { return rig.mode->stageLevels == 1; }, 1));
  EXPECT_TRUE(player->GetTutorialCompleted(FTP_Timewarp));
  ExpectAgreesWithServer();
}

}  // namespace
