// The video offer box, the skill and slot info popups and the rebirth screens, on the game's own design
// data: what each shows, rows reused by position, and callbacks that run exactly once per opening, also
// when a screen is hidden without its closing step or its tutorial cannot open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "menus/SlotMenuTemplates.h"
#include "menus/UIADSBuffInfoBox.h"
#include "menus/UIRebirthScreens.h"
#include "menus/UISkillInfo.h"
#include "menus/UISlotInfo.h"
#include "core/TextFormat.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/SkillInfo.h"
#include "player/WeaponItemInfo.h"
#include "ui/PopupFixture.h"
#include "ui/UIFunction.h"
#include "ui/UITutorial.h"

using uitest::kDt;
using uitest::PopupFixture;

namespace {

// Gives the text the popups should show for a key, through the same lookup the data manager
// offers, so expectations follow the loaded language data instead of fixed words.
std::string L(const char* key) { return OrbaltDataManager::ToLocalize(key); }
const rtDataMethod& Method() { return *OrbaltDataManager::GetMethod(); }

// Base of the tests here. It registers the popup templates, loads a small player state and offers
// two helpers: one to open a popup by id, the other to read a list's visible rows. withTutorial
// must be settled before the templates are registered, so a derived fixture changes it in its
// constructor, which gtest runs before SetUp.
struct SlotScreens : PopupFixture {
  bool withTutorial = true;
  void RegisterOwnPopUps() override {
    RegisterSlotMenuTemplates(res);
    if (withTutorial) UITutorial::RegisterTemplate(res);
  }
  void SetUp() override {
    PopupFixture::SetUp();
    GlobalFunction::InitGlobalInfo();
    // The player state is a singleton and outlives a test, so it is reset before loading. The
    // record names no finished tutorial; the test of the first rebirth result depends on that.
    PlayerGameInfo::Instance()->Init(true);
    ASSERT_TRUE(PlayerGameInfo::Instance()->LoadData(R"({"access_token": "t", "gold": 100})"));
  }
  template <class T>
  T* OpenAs(UI_ID id) {
    auto* p = manager->OpenPopUpUI<T>(id);
    // The function returns a value, so a fatal ASSERT cannot be used here. A popup that fails to
    // open is recorded as a failure and the null pointer still goes back to the caller.
    EXPECT_NE(p, nullptr);
    return p;
  }
  // Walks the list by position until GetItem returns null and keeps only rows switched on, because
  // a list holds on to hidden rows for reuse. The cast is unchecked: Row must be the row type
  // which that list creates.
  template <class Row>
  static std::vector<Row*> ActiveRows(UIListBase* list) {
    std::vector<Row*> rows;
    for (int k = 0; UIListItemBase* row = list->GetItem(k); ++k)
      if (row->gameObject().activeSelf()) rows.push_back(static_cast<Row*>(row));
    return rows;
  }
};

// ---- video offer box (39) ----

TEST_F(SlotScreens, TheOfferBoxShowsOneLookPerKind) {
  // One design row for each look of the box: 2 is the buff, 3 the gem and 4 a skill, which uses
  // the normal look. If these rows change kind in the data, the case table below must change with
  // them.
  const auto* buff = Method().Get<rtDataSpecialContents>(2);
  const auto* gem = Method().Get<rtDataSpecialContents>(3);
  const auto* skill = Method().Get<rtDataSpecialContents>(4);
  ASSERT_TRUE(buff && gem && skill);
  struct Case {
    const rtDataSpecialContents* row;
    bool normal, buff, gem;
  } cases[] = {{buff, false, true, false}, {gem, false, false, true}, {skill, true, false, false},
               {nullptr, true, false, false}};
  auto* box = OpenAs<UIADSBuffInfoBox>(UI_ADS_BUFF_INFO);
  // The same box is filled again for each case, so a look must also be switched off. Going from
  // the buff row to the gem row, m_objBuff has to turn false while m_objGetGem turns true. A null
  // row falls back to the normal look.
  for (const Case& c : cases) {
    box->SetInfo(c.row, "title", "buff text");
    EXPECT_EQ(box->m_labelTitle->text, "title");
    EXPECT_EQ(box->m_objNormal->activeSelf(), c.normal);
    EXPECT_EQ(box->m_objBuff->activeSelf(), c.buff);
    EXPECT_EQ(box->m_objGetGem->activeSelf(), c.gem);
  }
  box->SetInfo(buff, "t", "buff text");
  EXPECT_EQ(box->m_spriteIcon->spriteName, buff->m_strIconName);
  EXPECT_EQ(box->m_labelBuffInfo->text, "buff text");
  box->SetInfo(gem, "t", "");
  EXPECT_EQ(box->m_labelGemCount->text, std::to_string(gem->m_GetItemCount));
  // The normal look takes its text from the row's own description; the third argument counts only
  // for the buff look, hence the word passed here.
  box->SetInfo(skill, "t", "ignored");
  EXPECT_EQ(box->m_labelNormalInfo->text, L(skill->m_strViewDescription.c_str()));
  EXPECT_EQ(box->m_labelLocalize[0]->text, L("$strKey_UI_ShowAds"));
  EXPECT_EQ(box->m_labelLocalize[1]->text, L("$strKey_UI_Cancle"));
}

TEST_F(SlotScreens, TheShowButtonStartsOneVideoAndCancelNone) {
  int shown = 0;
  auto* box = OpenAs<UIADSBuffInfoBox>(UI_ADS_BUFF_INFO);
  box->SetEvent([&] { ++shown; });
  box->SetInfo(nullptr, "t", "");
  Frames(20);
  box->OnClickShowADS();
  box->OnClickShowADS();  // a second tap while it closes
  // The callback runs on the tap itself, before the box has closed. The same check after closing
  // shows that the close does not run it again.
  EXPECT_EQ(shown, 1);
  RunUntilClosed(box);
  EXPECT_EQ(shown, 1);
  // Reopened without a new callback, then cancelled: nothing runs.
  box = OpenAs<UIADSBuffInfoBox>(UI_ADS_BUFF_INFO);
  Frames(20);
  // The callback belongs to one opening. The one set before the first opening's tap must be gone
  // by now, so this tap leaves the count at 1.
  box->OnClickShowADS();
  EXPECT_EQ(shown, 1);
  RunUntilClosed(box);
  box = OpenAs<UIADSBuffInfoBox>(UI_ADS_BUFF_INFO);
  box->SetEvent([&] { ++shown; });
  Frames(20);
  box->OnClickCancel();
  RunUntilClosed(box);
  EXPECT_EQ(shown, 1);
}

// ---- skill and slot info (13, 14) ----

TEST_F(SlotScreens, SkillInfoShowsTheLevelLineOnlyOnceLearnedAndListsEveryLevel) {
  const auto* dataSkill = Method().Get<rtDataSkill>(1);
  ASSERT_NE(dataSkill, nullptr);
  // The skill and the test share this record, so a level written to it later is seen through the
  // skill without another skill.SetInfo.
  auto record = std::make_shared<CSkillInfo>();
  record->m_nSkillIndex = dataSkill->Index;
  SkillInfo skill;
  skill.SetInfo(dataSkill, record);
  const size_t levels = skill.GetDataSkillLevel().size();
  ASSERT_GE(levels, 2u);
  auto* info = OpenAs<UISkillInfo>(UI_SKILL_INFO);
  // At the record's starting level the skill counts as not learned: the name stands without a
  // level line and the icon takes the \"_M\" variant. The list still has a row for every level.
  info->SetInfo(&skill, nullptr);
  EXPECT_EQ(info->m_labelSkillNameAndLevel->text, skill.GetSkillViewName());
  EXPECT_EQ(info->m_spriteSkillIcon->spriteName, skill.GetSkillIconName() + "_M");
  auto rows = ActiveRows<UISkillLevelInfoListItem>(info->m_UISkillLevelInfoList);
  ASSERT_EQ(rows.size(), levels);
  EXPECT_EQ(rows[0]->m_labelLevel->text, "01");
  EXPECT_EQ(rows[0]->m_labelLocalize[0]->text, L("$strKey_UI_Level"));
  const rtDataSkillLevel* first = skill.GetDataSkillLevel()[0];
  EXPECT_EQ(rows[0]->m_labelDescription->text,
            UIFunction::GetViewerStringSkillAbilityInfos(first->m_arrayAbilityType, first->m_arrayAbilityValue));
  // Only the record changes here, and the popup shows it after the next SetInfo. Level 3 adds the
  // line \"Lv. 3\" under the name and drops \"_M\" from the icon name.
  record->m_nSkillLevel = 3;
  info->SetInfo(&skill, nullptr);
  EXPECT_EQ(info->m_labelSkillNameAndLevel->text, skill.GetSkillViewName() + "\nLv. 3");
  EXPECT_EQ(info->m_spriteSkillIcon->spriteName, skill.GetSkillIconName());
  EXPECT_EQ(info->m_labelSkillDescription->text, GlobalFunction::GetSkillDescription(&skill, nullptr));
}

TEST_F(SlotScreens, SlotInfoShowsTheWeaponItsBadgeAndTheSlotSkillsAndReusesRows) {
  const rtDataAutoWeaponSlot* slot = GlobalFunction::GetSlotData(0);
  const auto* dataWeapon = Method().Get<rtDataWeapon>(3001);
  ASSERT_TRUE(slot && dataWeapon);
  CItemInfoPtr record = GlobalFunction::CreateItem(dataWeapon, 1);
  // The enchant badge is the record's level with a plus sign, so 2 reads \"+2\". It is separate
  // from the slot level, the 7 handed to SetInfo below.
  record->m_nLevel = 2;
  WeaponItemInfo weapon;
  weapon.SetData(dataWeapon, record);
  auto* info = OpenAs<UISlotInfo>(UI_SLOT_INFO);
  info->SetInfo(slot, &weapon, 7);
  EXPECT_TRUE(info->m_spriteWeaponIcon->gameObject().activeSelf());
  EXPECT_EQ(info->m_labelWeaponName->text, weapon.GetItemName());
  EXPECT_TRUE(info->m_objEnchant->activeSelf());
  EXPECT_EQ(info->m_labelEnchant->text, "+2");
  ASSERT_NE(weapon.GetDataWeaponEnchant(), nullptr);
  EXPECT_FALSE(info->m_labelWeaponEffectDescription->text.empty());
  EXPECT_EQ(info->m_labelSlotLevel->text, "Lv. 7");
  auto rows = ActiveRows<UISlotLevelInfoListItem>(info->m_UISlotLevelList);
  const auto& abilities = slot->listSlotAbility.ToList();
  // Rows are not cut off at the current slot level: every ability of the slot gets one, in the
  // order of the data.
  ASSERT_EQ(rows.size(), abilities.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    char expected[8];
    // Levels are padded to two digits, so an ability active from level 5 is expected as \"05\".
    std::snprintf(expected, sizeof expected, "%02d", abilities[k]->m_nActiveLevel);
    EXPECT_EQ(rows[k]->m_labelLevel->text, expected);
  }
  // No weapon, level 0: nothing of a weapon and no slot level; a slot without skills hides the old rows.
  auto noSkills = std::make_unique<rtDataAutoWeaponSlot>(rtDataEnum::TABLE::AutoWeaponSlot, 99);
  info->SetInfo(noSkills.get(), nullptr, 0);
  EXPECT_FALSE(info->m_spriteWeaponIcon->gameObject().activeSelf());
  EXPECT_EQ(info->m_labelWeaponName->text, "");
  EXPECT_EQ(info->m_labelWeaponEffectDescription->text, "");
  EXPECT_FALSE(info->m_objEnchant->activeSelf());
  EXPECT_EQ(info->m_labelSlotLevel->text, "");
  EXPECT_TRUE(ActiveRows<UISlotLevelInfoListItem>(info->m_UISlotLevelList).empty());
  // The old rows are hidden, not destroyed: none is active, yet the list still counts as many as
  // the first slot needed.
  EXPECT_EQ(info->m_UISlotLevelList->GetItemCount(), static_cast<int>(abilities.size()));
}

// ---- rebirth information (17) ----

TEST_F(SlotScreens, RebirthRewardRowsNameTheItemAndTheBonus) {
  auto* info = OpenAs<UIRebirthInfo>(UI_REBIRTH_INFO);
  // The 1 is the rebirth count shown in the label, and 35 is the value the expected points are
  // worked out from below.
  info->SetInfo(nullptr, 1, 40, 35);
  const rtDataRows<rtDataRebirth> table = Method().Rows<rtDataRebirth>();
  auto rows = ActiveRows<UIRebirthRewardListItem>(info->m_UIRebirthRewardList);
  ASSERT_EQ(rows.size(), table.size());
  // The first row has no item and no bonus, the second a random box and a bonus.
  ASSERT_EQ(table[0]->m_nBonusRebirthPoint, 0);
  ASSERT_EQ(table[0]->linkRebirthRewardItem.GetData(), nullptr);
  EXPECT_EQ(rows[0]->m_labelRebrithReward->text, L("$strKey_Rebirth_Reward_Info2"));
  const auto* box = dynamic_cast<const rtDataRandomBox*>(table[1]->linkRebirthRewardItem.GetData());
  ASSERT_NE(box, nullptr);
  // Row k describes rebirth k + 1, so the row at index 1 is worded with the count 2.
  const std::string second = UIFunction::GetCountString(2);
  EXPECT_EQ(rows[1]->m_labelRebrithReward->text,
            L(box->m_strViewName.c_str()) + " x" + std::to_string(box->m_nItemCount) + " + " +
                TextFormat::Format(L("$strKey_Rebirth_Reward_Info"), second, table[1]->m_nBonusRebirthPoint));
  EXPECT_EQ(rows[1]->m_labelRebirthLevel->text,
            TextFormat::Format(L("$strKey_Rebirth_Reward_Level"), second, table[1]->m_nUserMinLevel));
  EXPECT_EQ(info->m_labelRebirthCount->text, "1" + L("$strKey_UI_Count2"));
  // With a count of 1 the coming rebirth is the second, so its bonus is read from table[1] and
  // added to the points for 35.
  const double points = GlobalFunction::GetRebirthPoint(35) + table[1]->m_nBonusRebirthPoint;
  EXPECT_EQ(info->m_labelGetAbleRebirthPointCount->text,
            UIFunction::GetMeasureString(points) + " " + L("$strKey_Rebirth_Point_Get"));
}

// ---- completion message (49) and result (50) ----

struct RebirthRoad : SlotScreens {
  // handed counts the callback's runs and got keeps the last record passed, so a test can check
  // both that it came once and that it is the same object.
  int handed = 0;
  std::shared_ptr<GDReceiveReawrdInfo> got;
  UIRebirthCompleteMessageBox* OpenMessage(std::shared_ptr<GDReceiveReawrdInfo> reward) {
    auto* box = OpenAs<UIRebirthCompleteMessageBox>(UI_REBIRTH_COMPLETE_MESSAGE_BOX);
    box->SetEvent([this](std::shared_ptr<GDReceiveReawrdInfo> r) {
      ++handed;
      got = std::move(r);
    });
    box->SetInfo(std::move(reward));
    return box;
  }
};

TEST_F(RebirthRoad, TheMessageClosesByItselfAfterTwoSecondsAndHandsTheRecordOnOnce) {
  auto reward = std::make_shared<GDReceiveReawrdInfo>();
  auto* box = OpenMessage(reward);
  EXPECT_EQ(box->m_labelLocalize[0]->text, L("$strKey_Rebirth_Complete"));
  const double start = e.time().time();
  // The limit of 4 lies above the expected 2.4 s, so a message that never closes fails here
  // instead of hanging the test.
  ASSERT_TRUE(e.RunUntil([&] { return handed > 0; }, kDt, 4));
  // 0.2 s of opening, 2 s shown, then the 0.2 s close.
  EXPECT_NEAR(e.time().time() - start, 2.4, 2 * kDt);
  // Compares the pointers: the message must pass on the very record it was given, not an equal
  // copy.
  EXPECT_EQ(got, reward);
  Frames(30);
  EXPECT_EQ(handed, 1);
  EXPECT_FALSE(box->IsOpened());
}

TEST_F(RebirthRoad, TheMessageHandsTheRecordOnHoweverItCloses) {
  struct Case {
    const char* how;
    std::function<void(PopupFixture&, UIPopUp*)> close;
  } cases[] = {
      {"back key", [](PopupFixture&, UIPopUp* p) { p->UpdateAndroidKey(AKR_Back); }},
      {"all closed", [](PopupFixture& f, UIPopUp*) { f.manager->AllOpenPopUpUIClose(); }},
  };
  for (const Case& c : cases) {
    handed = 0;
    auto* box = OpenMessage(std::make_shared<GDReceiveReawrdInfo>());
    // Lets the opening run first, so that each way of closing meets a message already on screen.
    Frames(20);
    c.close(*this, box);
    RunUntilClosed(box);
    // These frames are for the message's own timed close. If it still took effect after the early
    // one, the count would reach 2.
    Frames(200);
    EXPECT_EQ(handed, 1) << c.how;
  }
}

TEST_F(RebirthRoad, TheResultShowsTheWholePointsAndGoesOnOnce) {
  // With the time warp tutorial marked as done the result goes straight on, and the last check
  // confirms that no tutorial popup came up.
  PlayerGameInfo::Instance()->SetTutorialComplete(FTP_Timewarp);
  int done = 0;
  auto* result = OpenAs<UIRebirthSuccess>(UI_REBIRTH_SUCCESS);
  result->SetEvent([&] { ++done; });
  result->SetInfo(1234.9);
  // The fraction is dropped, not rounded: 1234.9 is shown as 1234, where rounding would give 1235.
  EXPECT_EQ(result->m_labelRebirthPoint->text, UIFunction::GetMeasureString(1234.0));
  Frames(20);
  result->OnClickOK();
  RunUntilClosed(result);
  Frames(10);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_TUTORIAL));
}

TEST_F(RebirthRoad, TheFirstResultLeadsIntoTheTimeWarpTutorialThenGoesOn) {
  int done = 0;
  auto* result = OpenAs<UIRebirthSuccess>(UI_REBIRTH_SUCCESS);
  result->SetEvent([&] { ++done; });
  result->SetInfo(10);
  Frames(20);
  result->OnClickOK();
  RunUntilClosed(result);
  // The tutorial opens as the result closes, so it must be the top popup by now, and the callback
  // must still be waiting.
  auto* tutorial = dynamic_cast<UITutorial*>(manager->GetTopPopUpUI());
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(tutorial->m_eTutorialPhase, FTP_Timewarp);
  EXPECT_EQ(done, 0);
  Frames(20);
  // Steps on until the tutorial starts to close. The cap of 20 ends the loop if it never does, and
  // the closing check avoids a tap on a popup already on its way out.
  for (int i = 0; i < 20 && tutorial->IsOpened() && !tutorial->IsClosing(); ++i) tutorial->OnClickNextStep();
  RunUntilClosed(tutorial);
  EXPECT_EQ(done, 0);  // the road goes on once the tutorial is hidden, in the next frame
  Frames(2);
  EXPECT_EQ(done, 1);
  // Finishing the tutorial records the phase as complete, the same state the previous test sets by
  // hand to skip it.
  EXPECT_TRUE(PlayerGameInfo::Instance()->GetTutorialCompleted(FTP_Timewarp));
}

struct RebirthRoadWithoutTutorial : RebirthRoad {
  RebirthRoadWithoutTutorial() { withTutorial = false; }
};

// The tutorial's template is not registered here, so it cannot open. The callback must then have
// run by the time the result is closed, without the extra frames the tutorial path needs;
// otherwise the rebirth would stop at this screen.
TEST_F(RebirthRoadWithoutTutorial, TheResultGoesOnWhenItsTutorialCannotOpen) {
  int done = 0;
  auto* result = OpenAs<UIRebirthSuccess>(UI_REBIRTH_SUCCESS);
  result->SetEvent([&] { ++done; });
  result->SetInfo(10);
  Frames(20);
  result->OnClickOK();
  RunUntilClosed(result);
  EXPECT_EQ(done, 1);
}

}  // namespace
