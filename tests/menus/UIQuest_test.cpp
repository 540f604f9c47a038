// The quest screens and the hub's quest reward road: the video row on top and the quest rows from slot 1,
// a row's looks, stars and counts, the video row's countdown in minutes and seconds, and a claimed reward
// that is credited once however its popup closes and whatever the reply carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/clock.h"
#include "menus/UIQuestScreens.h"
#include "net/WebNetwork.h"
#include "player/QuestManager.h"
#include "ui/UIFunction.h"
#include "ui/UIGameManager.h"
#include "ui/UIGoods.h"
#include "ui/UIGetItem.h"
#include "ui/UITab.h"

namespace {

using menutest::kDt;
using menutest::kGemIndex;

// Chains 1 to 5 at their first quests (chain 1: quests 11, 12, 13 of 50, 200 and 1000 kills, 5 gems first).
std::string QuestRecords(int chains, int firstQuestOfChain1 = 11, double count1 = 0) {
  // The records are joined by commas with none in front, so zero chains give an empty string and
  // the caller's brackets still form a valid empty array.
  std::string list;
  for (int c = 1; c <= chains; ++c) {
    // Chain c starts at quest c * 10 + 1, so chain 3 starts at 31. Chain 1 alone can be put on
    // another quest or given a kill count; the others stay at their first quest with a count of 0.
    const int quest = c == 1 ? firstQuestOfChain1 : c * 10 + 1;
    list += std::string(c > 1 ? "," : "") + R"({"nQuestListIndex": )" + std::to_string(c) + R"(, "nCurQuestIndex": )" +
            std::to_string(quest) + R"(, "dCurConditionCount": )" + std::to_string(c == 1 ? count1 : 0) +
            R"(, "bGetedReward": false})";
  }
  return list;
}

// Opens the quest list with callbacks that record what it reports: claimed quests go into
// `claimed` and video requests raise `videos`. The callbacks hold the fixture's `this`, so a test
// can change what they answer while the popup stays open.
struct Quest : menutest::MenuFixture {
  std::vector<QuestInfo*> claimed;
  int videos = 0;
  // Read through the callback whenever the list asks, so a change after OpenQuests takes effect
  // without setting the events again.
  bool videoReady = true;

  void RegisterMenus() override { RegisterQuestTemplates(res); }
  // Starts the state afresh and loads the stock player with quest records added. The assertion
  // inside ends just this helper, not the test that called it.
  void LoadQuests(int chains, int firstQuestOfChain1 = 11, double count1 = 0) {
    state->Init(true);
    std::string player = kPlayer;
    // The quest array goes in before the last closing brace of the player JSON. The leading comma
    // requires that kPlayer already holds at least one member.
    player.insert(player.rfind('}'), R"(, "quest_info": [)" + QuestRecords(chains, firstQuestOfChain1, count1) + "]");
    ASSERT_TRUE(state->LoadData(player));
  }
  // Opens the list over the quests loaded at that moment, so LoadQuests has to run first. A failed
  // open is recorded here and returned as null, and the callers stop on their own ASSERT_NE.
  UIQuest* OpenQuests(engine::DateTime next = engine::DateTime()) {
    auto* p = manager->OpenPopUpUI<UIQuest>(UI_QUEST);
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    p->SetEvent([this](QuestInfo* q) { claimed.push_back(q); }, [this] { ++videos; }, [this] { return videoReady; },
                nullptr);
    p->SetInfo(QuestManager::Instance()->GetQuestInfoList(), next);
    return p;
  }
  // Gives the quest row in a slot, or null when the slot holds another kind of row or the row is
  // hidden. A test that reads through the result at once relies on the slot being visible.
  static UIQuestListItem* QuestRow(UIQuest* p, int slot) {
    auto* row = dynamic_cast<UIQuestListItem*>(p->m_UIQuestList->GetItem(slot));
    return row && row->gameObject().activeSelf() ? row : nullptr;
  }
  // Hidden rows stay in the list's items, so the count goes by the active flag, and the video row
  // is left out by its pointer.
  static int ActiveQuestRows(UIQuest* p) {
    int n = 0;
    for (UIListItemBase* row : p->m_UIQuestList->items())
      if (row != p->m_UIQuestList->m_UIAdsRewardItem && row->gameObject().activeSelf()) ++n;
    return n;
  }
  // The platform has to run on a SimulatedClock, because the cast result is dereferenced without a
  // check.
  engine::SimulatedClock& Clock() { return *dynamic_cast<engine::SimulatedClock*>(&e.platform().clock); }
};

TEST_F(Quest, TheVideoRowLeadsAndTheQuestRowsFollowFromSlotOne) {
  LoadQuests(5);
  UIQuest* p = OpenQuests();
  ASSERT_NE(p, nullptr);
  const std::vector<QuestInfo*>& quests = QuestManager::Instance()->GetQuestInfoList();
  ASSERT_EQ(quests.size(), 5u);
  UIAdsRewardItem* video = p->m_UIQuestList->m_UIAdsRewardItem;
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->m_Index, 0);
  EXPECT_TRUE(video->gameObject().activeSelf());
  EXPECT_EQ(ActiveQuestRows(p), 5);
  // Slot 0 belongs to the video row, so quest k sits in slot k + 1.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(QuestRow(p, k + 1)->m_QuestInfo, quests[static_cast<size_t>(k)]);
  p->m_UIQuestList->UpdateDragList(3);  // scrolled: virtual index 3 is quest 2
  EXPECT_FALSE(video->gameObject().activeSelf());
  ASSERT_NE(QuestRow(p, 1), nullptr);
  EXPECT_EQ(QuestRow(p, 1)->m_QuestInfo, quests[2]);
  // Scrolling to index 3 passes the video row and quests 0 and 1, which leaves quests 2, 3 and 4.
  EXPECT_EQ(ActiveQuestRows(p), 3);
  p->m_UIQuestList->UpdateDragList(0);
  EXPECT_TRUE(video->gameObject().activeSelf());
  EXPECT_EQ(ActiveQuestRows(p), 5);
  // A shorter list hides the rows beyond it, never the video row.
  LoadQuests(0);
  // The same popup is filled a second time, so the five rows shown before must be hidden by
  // SetInfo itself.
  p->SetInfo(QuestManager::Instance()->GetQuestInfoList(), engine::DateTime());
  EXPECT_TRUE(video->gameObject().activeSelf());
  EXPECT_EQ(ActiveQuestRows(p), 0);
}

// Walks one chain of three quests through the three looks. Filled stars follow the quest's place
// in its chain, not its progress: quest 12 is the second, so it has two stars both at 120 and at
// 200 of 200 kills.
TEST_F(Quest, ARowShowsItsLookCountsAndOneStarPerQuestOfTheChain) {
  struct Case {
    const char* name;
    int quest;
    double count;
    bool taken;
    const char* look;
    int filled;
  } cases[] = {
      {"unfinished", 12, 120, false, "off", 2},
      {"claimable", 12, 200, false, "on", 2},
      {"claimed last", 13, 1000, true, "complete", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadQuests(1, c.quest, c.count);
    QuestInfo* q = QuestManager::Instance()->GetQuestInfoList()[0];
    // QuestRecords writes every quest as not yet rewarded, so the claimed case sets the flag on
    // the loaded quest before the list is opened and reads it.
    if (c.taken) q->m_QuestInfo->m_bGetedReward = true;
    UIQuest* p = OpenQuests();
    ASSERT_NE(p, nullptr);
    UIQuestListItem* row = QuestRow(p, 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_objOff->activeSelf(), std::string(c.look) == "off");
    EXPECT_EQ(row->m_objOn->activeSelf(), std::string(c.look) == "on");
    EXPECT_EQ(row->m_objComplete->activeSelf(), std::string(c.look) == "complete");
    // Both halves go through the same number formatting as the row, so the check covers which
    // counts are shown and in what order, not how a number is shortened.
    EXPECT_EQ(row->m_labelQuestConditionCount->text,
              UIFunction::GetMeasureString(c.count) + "/" + UIFunction::GetMeasureString(q->GetQuestConditionCount()));
    ASSERT_EQ(row->m_listUIStar.size(), 3u);
    for (int g = 0; g < 3; ++g) {
      // Stars stand 42 units apart from the row's first one, at x 0, 42 and 84.
      EXPECT_FLOAT_EQ(row->m_listUIStar[static_cast<size_t>(g)]->transform().localPosition().x, 42.0f * g);
      EXPECT_EQ(row->m_listUIStar[static_cast<size_t>(g)]->m_objOn->activeSelf(), g < c.filled) << g;
    }
    // The next case loads new quests, so the list that shows the old ones is closed first.
    manager->AllOpenPopUpUIClose();
  }
}

TEST_F(Quest, TheClaimButtonHandsItsQuestToTheHub) {
  // Fifty kills meet the first quest's condition of 50, which turns on the look that carries the
  // claim button.
  LoadQuests(2, 11, 50);
  UIQuest* p = OpenQuests();
  ASSERT_NE(p, nullptr);
  UIQuestListItem* row = QuestRow(p, 1);
  ASSERT_TRUE(row && row->m_objOn->activeSelf());
  Tap(row->m_btnReward);
  // Comparing whole vectors proves one report for one tap, with the row's own quest and not that
  // of the second chain.
  EXPECT_EQ(claimed, (std::vector<QuestInfo*>{row->m_QuestInfo}));
}

// While time is left the text holds just the minutes within the hour and the seconds: 3723 seconds
// are 1 h 2 min 3 s and give "02:03", and 90000 seconds are a day and an hour and give "00:00".
// Once the time has passed, the text depends on whether a video is loaded.
TEST_F(Quest, TheVideoRowCountsDownInMinutesAndSecondsThenWaitsForAVideo) {
  LoadQuests(1);
  const engine::DateTime now = engine::DateTime::UtcNow();
  struct Case {
    const char* name;
    double seconds;  // to the next video
    bool ready;      // a video is loaded
    std::string text;
    bool on;
  } cases[] = {
      {"minutes", 123, true, "02:03", false},
      {"the last second", 1, true, "00:01", false},
      {"the hours are not shown", 3723, true, "02:03", false},
      {"nor a day", 90000, true, "00:00", false},
      {"no video", -5, false, Loc("$strKey_UI_AdsReady"), false},
      {"ready", -5, true, Loc("$strKey_UI_ShowAds"), true},
  };
  UIQuest* p = OpenQuests();
  ASSERT_NE(p, nullptr);
  UIAdsRewardItem* video = p->m_UIQuestList->m_UIAdsRewardItem;
  ASSERT_NE(video, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    videoReady = c.ready;
    // The clock is put back to the same instant for each case, so the time left is exactly the
    // case's seconds however long the earlier cases took.
    Clock().SetUtc(now.ToSystemTime());
    p->m_UIQuestList->OnUpdateRewardShowAds(now.AddSeconds(c.seconds));
    EXPECT_EQ(video->m_labelShowADS1->text, c.text);
    EXPECT_EQ(video->m_labelShowADS2->text, c.text);
    EXPECT_EQ(video->m_objOn->activeSelf(), c.on);
    EXPECT_EQ(video->m_objOff->activeSelf(), !c.on);
  }
  // This relies on "ready" being the last case, which leaves the row switched on for the tap.
  Tap(video->m_btnShowAds);
  EXPECT_EQ(videos, 1);
}

// ---- the reward popup ----

TEST_F(Quest, TheRewardPopupFliesACurrencyOnceAndReportsOnceHoweverItCloses) {
  const rtDataItem* gem = OrbaltDataManager::GetMethod()->GetItem(kGemIndex);
  const rtDataItem* weapon = OrbaltDataManager::GetMethod()->GetItem(3001);
  ASSERT_TRUE(gem && weapon);
  struct Case {
    const char* name;
    const rtDataItem* item;
    int how;  // 0 OK twice, 1 back key, 2 the reward control
    size_t flights;
  } cases[] = {{"gems by OK", gem, 0, 1}, {"gems by back key", gem, 1, 0}, {"gems by reward control", gem, 2, 0},
               {"weapon by OK", weapon, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* p = manager->OpenPopUpUI<UIQuestRewrad>(UI_QUEST_REWARD);
    ASSERT_NE(p, nullptr);
    // The callbacks below capture these locals by reference, so the popup must be done with them
    // before the iteration ends.
    int reports = 0;
    std::vector<double> flown;
    p->SetEvent([&] { ++reports; });
    // The qualified call picks the base class's event, which takes the flight handler; the plain
    // SetEvent above takes the closing report.
    p->UIRewardGoodsEffect::SetEvent([&](int, double n, engine::Camera*, engine::Vector3) { flown.push_back(n); });
    p->SetInfo(c.item, 5);
    EXPECT_EQ(p->m_labelRewardCount->text, "+5");
    Frames(20);
    if (c.how == 0) {
      Tap(p->m_btnOK);
      Tap(p->m_btnOK);
    } else if (c.how == 1) {
      Back();
    } else {
      p->OnClickReward();
    }
    // Three seconds' worth of frames let the closing and any flight finish before the counts are
    // read.
    Frames(static_cast<int>(3.0f / kDt));
    EXPECT_FALSE(p->IsOpened());
    EXPECT_EQ(flown.size(), c.flights);
    EXPECT_EQ(reports, 1);
  }
}

// ---- the hub's road ----

struct QuestRoad : Quest {
  // The hub is built whole, with a root and a camera, because these tests follow goods that fly to
  // its counters.
  UIGameManager* hub = nullptr;
  void SetUp() override {
    Quest::SetUp();
    engine::GameObject* root = e.Create("HubRoot");
    root->AddComponent<engine::UIRoot>();
    auto* cam = e.Create("Camera", root)->AddComponent<engine::Camera>();
    cam->orthographicSize = 1;
    hub = UIGameManager::Build(root, cam);
    // The list report after a claim is not sent from here.
    WebNetwork::Instance()->SetDoingNetworkDataPacket(NDPT_Quest, true);
  }
  void TearDown() override {
    // The network object is a singleton that outlives the fixture, so the busy mark set in SetUp
    // is taken back for the tests that follow.
    WebNetwork::Instance()->SetDoingNetworkDataPacket(NDPT_Quest, false);
    Quest::TearDown();
  }
  // Reloads the player at 50 gems with chain 1 ready to claim, then sets up the counters and opens
  // the quest list. Calling it in each pass keeps credits from adding up between passes.
  void Ready() {
    LoadQuests(2, 11, 50);
    hub->SetInfo(state, nullptr, 10, 0);
    hub->OnInitGoods();
    hub->OnClickQuest();
  }
  // Runs until the popup is closed and the goods have landed, then two seconds more to catch a
  // late second credit. The limit of 640 frames turns a stuck popup into a failed check instead of
  // an endless loop.
  void Settle() {
    for (int i = 0; i < 10 * 64 && (hub->IsGoodsFlying() || manager->IsPopupUIOpened(UI_QUEST_REWARD)); ++i)
      Frames(1);
    Frames(2 * 64);
  }
};

// This reply names the item but no gem total, so the five gems have to be added to the 50 held.
constexpr const char* kGemReward =
    R"({"add_item": [{"ItemType": "CIIT_Base", "CUID": 0, "nDataIndex": 1, "nLevel": 0, "dCount": 5}]})";

TEST_F(QuestRoad, AQuestRewardIsCreditedOnceHoweverItsPopupCloses) {
  for (int how : {0, 1, 2}) {
    SCOPED_TRACE(how);
    Ready();
    QuestInfo* q = QuestManager::Instance()->GetQuestInfoList()[0];
    ASSERT_TRUE(q->IsDone());
    hub->OnQuestRewardSuccess(q, kGemReward);
    // Checked before the popup is touched, since the credit must not depend on how it closes; the
    // check after Settle shows that closing adds nothing.
    EXPECT_EQ(state->GetDiaCount(), 55) << "credited with the reply";
    auto* reward = manager->GetPopUpUI<UIQuestRewrad>(UI_QUEST_REWARD);
    ASSERT_TRUE(reward && reward->IsOpened());
    Frames(20);
    if (how == 0) Tap(reward->m_btnOK);
    if (how == 1) Back();
    if (how == 2) reward->OnClickReward();
    Settle();
    EXPECT_EQ(state->GetDiaCount(), 55);
    EXPECT_EQ(hub->m_UIGoods->GetGem(), 55) << "the counter shows what is held";
    EXPECT_EQ(q->GetQuestIndex(), 12) << "the chain moved on";
    auto* list = manager->GetPopUpUI<UIQuest>(UI_QUEST);
    ASSERT_NE(list, nullptr);
    // The quest object itself moves on to quest 12, so the row may still point at it. What must
    // not remain is that quest together with the claimable look.
    EXPECT_FALSE(QuestRow(list, 1)->m_QuestInfo == q && QuestRow(list, 1)->m_objOn->activeSelf())
        << "no claim button left for the claimed quest";
    manager->AllOpenPopUpUIClose();
  }
}

// The total of 55 already includes the five gems listed as an item. Adding them on top of the
// merged total would give 60.
TEST_F(QuestRoad, ARewardWhoseTotalTheReplyCarriesIsNotAddedAgain) {
  Ready();
  QuestInfo* q = QuestManager::Instance()->GetQuestInfoList()[0];
  hub->OnQuestRewardSuccess(
      q, R"({"gem": 55, "add_item": [{"ItemType": "CIIT_Base", "CUID": 0, "nDataIndex": 1, "nLevel": 0, "dCount": 5}]})");
  auto* reward = manager->GetPopUpUI<UIQuestRewrad>(UI_QUEST_REWARD);
  ASSERT_TRUE(reward && reward->IsOpened());
  Frames(20);
  Tap(reward->m_btnOK);
  Settle();
  EXPECT_EQ(state->GetDiaCount(), 55);
  EXPECT_EQ(hub->m_UIGoods->GetGem(), 55);
}

TEST_F(QuestRoad, AReplyWithoutItsRewardItemKeepsTheMergedTotalsAndOpensNothing) {
  Ready();
  QuestInfo* q = QuestManager::Instance()->GetQuestInfoList()[0];
  // Both replies go to the same state, so the second arrives when 80 is already held. A total that
  // was added instead of set would show up as more than 80.
  for (const char* reply : {R"({"gem": 80})", R"({"gem": 80, "add_item": []})"}) {
    SCOPED_TRACE(reply);
    hub->OnQuestRewardSuccess(q, reply);
    EXPECT_FALSE(manager->IsPopupUIOpened(UI_QUEST_REWARD));
    EXPECT_EQ(state->GetDiaCount(), 80);
  }
  EXPECT_TRUE(manager->IsPopupUIOpened(UI_QUEST));
}

// A video watched from the quest list is paid even when the list was closed before its reward came: its
// goods fly either way (credited as each icon lands).
TEST_F(QuestRoad, AVideoRewardFliesWithOrWithoutTheQuestList) {
  for (bool open : {true, false}) {
    SCOPED_TRACE(open);
    Ready();
    hub->OnInitByRebirth();
    if (!open) manager->AllOpenPopUpUIClose();
    hub->OnRewardShowAds({kGemIndex, 3}, {menutest::kGoldIndex, 40});
    // The amounts are summed over the icons rather than the icons counted, because one reward may
    // be split among several. They are read before any frame runs, while the icons are still in
    // the list.
    double gems = 0, gold = 0;
    for (const UIGetItem* icon : hub->m_UIGetItemManagerTop->m_listGetItem)
      (icon->m_GetItemData.nItemIndex == kGemIndex ? gems : gold) += icon->m_GetItemData.dCount;
    EXPECT_EQ(gems, 3);
    EXPECT_EQ(gold, 40);
    manager->AllOpenPopUpUIClose();
  }
}

}  // namespace
