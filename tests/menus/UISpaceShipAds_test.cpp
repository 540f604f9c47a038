// The video rows: the cool time counting up from the stored use time to the live offer, and a running boost
// counting down its time plus the cool time, whose end stores the use time.
#include <gtest/gtest.h>

#include "ShipMenuFixture.h"
#include "battle/BuffManager.h"
#include "data/OrbaltDataManager.h"
#include "menus/UIADSBuffInfoBox.h"
#include "net/AdsManager.h"

namespace shiptest {
namespace {

using SCT = CommDefine::SpecialContentsType;

// Adds a clock that can be moved by hand and lookups by contents type, so the tests do not depend
// on the order of the rows.
struct VideoRows : ShipMenu {
  // The cast gives null when the engine runs on another kind of clock, so a test has to check it
  // before moving the time.
  engine::SimulatedClock* clock = dynamic_cast<engine::SimulatedClock*>(&e.platform().clock);

  // Reports a video as loaded before any row is opened, as an offer needs one to go live.
  VideoRows() { AdsManager::Instance()->HandleRewardBasedVideoLoaded(); }
  // Walks the rows until the type matches or RowOf finds no further row. It then returns null, so
  // callers have to check the result.
  UISpaceShipListItemAdsBuff* Row(SCT eType) const {
    for (int i = 0;; ++i) {
      auto* row = RowOf<UISpaceShipListItemAdsBuff>(i);
      if (!row || row->m_dataContents->m_eSpecialContentsType == eType) return row;
    }
  }
  static float Fill(const UISpaceShipListItemAdsBuff* row) { return row->m_spriteIconActive->fillAmount(); }
  // Both buttons are checked, so a row that shows the two at once does not count as live.
  static bool Live(const UISpaceShipListItemAdsBuff* row) {
    return Shown(row->m_objBtnEnable) && !Shown(row->m_objBtnDisable);
  }
};

TEST_F(VideoRows, TheCoolTimeCountsUpFromTheUseTimeToTheLiveOffer) {
  ASSERT_NE(clock, nullptr);
  // The use time is stored before the menu opens, so the row starts at the very beginning of its
  // cool time.
  state->SetSCGetGemNowTime();
  Open();
  auto* row = Row(SCT::SCT_GetGem);
  ASSERT_NE(row, nullptr);
  const float cool = row->m_dataContents->m_fCoolTime;
  // A long cool time keeps the few frames stepped here within the tolerances: 0.01 of 60 s is
  // already 0.6 s.
  ASSERT_GT(cool, 60) << "the case needs a cool time of minutes";
  EXPECT_LT(Fill(row), 0.01f);
  EXPECT_FALSE(Live(row));
  clock->Advance(cool / 2);
  Step();
  EXPECT_NEAR(Fill(row), 0.5f, 0.01f);
  // Measured again after the step rather than taken as half the cool time, so that the expected
  // text matches the moment the row was drawn.
  const double elapsed = engine::DateTime::UtcNow().SecondsSince(state->GetSCGetGemTime());
  EXPECT_EQ(row->m_labelLock->text, UISpaceShipListItemAdsBuff::RemainTimeText(static_cast<float>(cool - elapsed)));
  EXPECT_FALSE(Live(row));
  // One and a half cool times have now passed, yet the fill has to stop at exactly 1.
  clock->Advance(cool);
  Step();
  EXPECT_EQ(Fill(row), 1);
  EXPECT_EQ(row->m_labelLock->text, OrbaltDataManager::ToLocalize("$strKey_UI_ShowAds"));
  EXPECT_TRUE(Live(row));
}

TEST_F(VideoRows, ARunningBoostShowsItsTimePlusTheCoolTimeAndItsEndStoresTheUseTime) {
  Open();
  auto* row = Row(SCT::SCT_AdsBuff);
  ASSERT_NE(row, nullptr);
  const rtDataBuff* buffRow = row->m_dataContents->linkSpecialBuff.GetData();
  ASSERT_NE(buffRow, nullptr);
  BuffManager* buffs = rig.player->GetBuffManager();
  buffs->OnAddBuff(buffRow, buffRow->m_fBuffTime);
  Buff* buff = buffs->GetUseBuff(CommDefine::BuffType::BT_SC_AdsBuff);
  ASSERT_NE(buff, nullptr);
  // Adding the boost to the player is not enough for this test: the hub is told as well, and the
  // row picks the boost up from there.
  rig.hub->OnActiveBuff(buff);
  ASSERT_EQ(row->m_Buff, buff);
  // The fill and the text use different sums. For a boost of 120 s and a cool time of 60 s, a
  // quarter left fills 30 / 120 = 0.25, while the text counts 30 + 60 = 90 s.
  buff->SetBuffRemainTime(buff->GetBuffTime() / 4);
  Step();
  EXPECT_NEAR(Fill(row), 0.25f, 0.01f);
  EXPECT_EQ(row->m_labelLock->text,
            UISpaceShipListItemAdsBuff::RemainTimeText(buff->GetBuffTime() / 4 + row->m_dataContents->m_fCoolTime));
  EXPECT_FALSE(Live(row));
  // The other video rows pay no heed to the boost.
  EXPECT_EQ(Row(SCT::SCT_GetGem)->m_Buff, nullptr);
  buff->SetBuffRemainTime(0);
  // Taken before the step in which the row notices the end, so the stored use time may lie up to a
  // frame later; the 0.1 s allows for that.
  const engine::DateTime end = engine::DateTime::UtcNow();
  Step();
  EXPECT_EQ(row->m_Buff, nullptr);
  EXPECT_NEAR(state->GetSCPowerTime().SecondsSince(end), 0, 0.1);
  // The step before let go of the boost and stored the time; this one draws the row from that
  // time.
  Step();
  EXPECT_LT(Fill(row), 0.01f) << "cooling from the end of the boost";
}

// A live offer opens its box; after a rewarded video the server is asked first, and only its acceptance
// pays, once, and starts the cool time.
void OfferPaysOnceTheServerAccepts(VideoRows& t, SCT eType, const std::vector<int>& calls) {
  // The list of calls is a reference to the fixture's own, so it grows while this runs and can be
  // read before and after the reply.
  t.Open();
  auto* row = t.Row(eType);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(VideoRows::Live(row));
  engine::Pointer::Tap(row->m_objBtnEnable);
  auto* box = t.manager->GetPopUpUI<UIADSBuffInfoBox>(UI_ADS_BUFF_INFO);
  ASSERT_TRUE(box && box->IsOpened());
  EXPECT_EQ(box->m_labelTitle->text, OrbaltDataManager::ToLocalize(row->m_dataContents->m_strViewPopupTitle));
  box->Close();
  t.Step(30);
  // Reports the video as watched without playing one. From here on there must be one request and
  // still no payment.
  row->OnShowAdsDone();
  t.Step();
  ASSERT_EQ(t.Requests("game/onSpecialContents"), 1);
  EXPECT_TRUE(calls.empty());
  // Answers only the request for this offer and leaves others pending, so the payment below can
  // come from nothing but this acceptance.
  for (const auto& op : t.http.pending())
    if (op->request().url.ends_with("game/onSpecialContents")) t.http.Reply(op, 200, R"({"result": 1, "data": ""})");
  t.Step(3);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(VideoRows::Live(row)) << "cooling from now";
}

TEST_F(VideoRows, TheGemOfferPaysOnceTheServerAccepts) {
  OfferPaysOnceTheServerAccepts(*this, SCT::SCT_GetGem, adsGems);
}

TEST_F(VideoRows, TheCoolDownResetPaysOnceTheServerAccepts) {
  OfferPaysOnceTheServerAccepts(*this, SCT::SCT_InitSkillCoolTIme, adsCoolTimes);
}

}  // namespace
}  // namespace shiptest
