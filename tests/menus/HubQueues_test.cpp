// The hub's queued screens and tutorial triggers: event notices one after another and the ones skipped,
// the automatic tutorials in their order, from set-ups of the state each needs, a tutorial that cannot open,
// the first tutorial behind the input block, and the options' replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "menus/UIEvent.h"
#include "net/TimeManager.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfoLinks.h"
#include "player/QuestManager.h"
#include "ui/UIGameManager.h"
#include "ui/UIGoods.h"
#include "ui/UITutorial.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;

// The player state's services: tutorial sends and event-file writes counted, nothing sent.
struct QuietLinks : PlayerGameInfoLinks {
  // The counters let a test tell a finished tutorial, which sends once, from a replay, which sends
  // nothing.
  int tutorialSends = 0;
  int eventSaves = 0;
  bool OnSendTutorial(const std::string&, const std::vector<CTutorialInfoPtr>&) override {
    // Reports success, so the caller goes on as if the send had gone out.
    ++tutorialSends;
    return true;
  }
  bool OnSendUpdateQuestInfo(const std::string&) override { return true; }
  void SendLeaderBoardScore(int32_t) override {}
  void InitAds() override {}
  void SaveEvenInfo(CEventInfo&) override { ++eventSaves; }
  void LoadEventInfo(CEventInfo&) override {}
};

// SetUp writes this fixed time into the time manager, so whether a notice is due never depends on
// the machine's clock.
const DateTime kNow(2026, 12, 28, 12, 0, 0, 0, DateTimeKind::Utc);

struct HubQueues : menutest::MenuFixture {
  UIGameManager* hub = nullptr;
  QuietLinks links;
  // Has to be set before SetUp registers the templates, which is why the derived fixture does it
  // in its constructor and not in a test body.
  bool withTutorial = true;

  void RegisterMenus() override {
    if (withTutorial) UITutorial::RegisterTemplate(res);
    UIEvent::RegisterTemplate(res);
    // A plain test popup takes the id of the stage countdown, so a test can hold that screen open
    // and close it whenever it likes.
    UIPopUpTemplate::Register(res, UI_STAGE_START, "Test_StageStart", [](engine::GameObject& root) {
      auto* p = root.AddComponent<uitest::TestPopUp>();
      p->m_eId = UI_STAGE_START;
      p->m_bPausable = false;
      UITemplateTools::MakeFrame(root, *p, {.background = false, .exit = false});
    });
  }
  void SetUp() override {
    MenuFixture::SetUp();
    // The state keeps a pointer to this fixture's member. TearDown sets it back to null, or the
    // state would point to a destroyed object.
    state->SetLinks(&links);
    TimeManager::Instance()->timeZone().m_dateCurTimeZone = kNow;
    engine::GameObject* root = &manager->transform().parent()->gameObject();
    hub = UIGameManager::Build(root, e.Create("Camera", root)->AddComponent<engine::Camera>());
    Frames(1);
  }
  void TearDown() override { state->SetLinks(nullptr); }

  void Done(std::initializer_list<TutorialPhase> phases) {
    for (TutorialPhase p : phases) state->SetTutorialComplete(p);
  }
  UITutorial* Tutorial() const {
    return manager->IsPopupUIOpened(UI_TUTORIAL) ? manager->GetPopUpUI<UITutorial>(UI_TUTORIAL) : nullptr;
  }
  UIEvent* Notice() const {
    return manager->IsPopupUIOpened(UI_EVENT) ? manager->GetPopUpUI<UIEvent>(UI_EVENT) : nullptr;
  }
  // Presses the tutorial's button until it has closed; the phase it showed.
  TutorialPhase PressThrough() {
    UITutorial* t = Tutorial();
    // FTP_Max stands for no tutorial, so a comparison with a real phase fails cleanly where a null
    // pointer would crash.
    if (!t) return FTP_Max;
    const TutorialPhase phase = t->m_eTutorialPhase;
    // Stops at the tap that starts the closing, so tutorials of different lengths work. The limit
    // of 20 keeps one that never closes from hanging the test.
    for (int i = 0; i < 20 && !t->IsClosing(); ++i) Tap(t->m_btnNextStep);
    RunUntilClosed(t);
    return phase;
  }
  // A frame of play: the game mode's per-frame check.
  void PlayFrame() {
    // The check runs before the step, so a tutorial it opens gets its first frame within the same
    // call.
    hub->CheckTutorialPhase();
    e.Step(menutest::kDt);
  }
  CEventInfoItemPtr AddNotice(int id, DateTime start, DateTime end) {
    auto n = std::make_shared<CEventInfoItem>();
    n->m_nID = id;
    n->m_dateStartEvent = start;
    n->m_dateEndEvent = end;
    n->m_strButtonText = "$strKey_Event_Title";
    // The list and the caller share one object, so a flag or hide date set on the returned pointer
    // also reaches the queue.
    state->m_EventInfo.m_listHideOneDayEventInfoItem.push_back(n);
    return n;
  }
};

// ---- event notices ----

TEST_F(HubQueues, DueNoticesOpenOneAfterAnotherAndTheSkippedOnesWithoutAFrame) {
  // One day on either side of kNow: a notice from past to future is running, one that starts at
  // future is not due, and one that ends at past is over.
  const DateTime past = kNow.AddDays(-1), future = kNow.AddDays(1);
  AddNotice(1, past, future);
  AddNotice(2, future, future.AddDays(1));   // not started
  AddNotice(3, past.AddDays(-1), past);      // ended
  AddNotice(4, past, future)->m_dateHideLimiteViewDay = future;  // hidden for today
  auto once = AddNotice(5, past, future);
  once->m_bOnlyOne = true;
  state->GetGameData()->m_listOnlyOneEvent.push_back(5);  // had already
  AddNotice(6, past, future);
  uitest::TestPopUp* quest = Open(UI_QUEST);  // a screen on top: the queue waits
  hub->StartEventInfo();
  Frames(5);
  // Notice 1 is due, but the quest screen opened before the queue started holds it back for all
  // five frames.
  EXPECT_EQ(Notice(), nullptr);
  quest->Close();
  RunUntilClosed(quest);
  Frames(1);
  ASSERT_NE(Notice(), nullptr);
  EXPECT_EQ(Notice()->m_EventInfo->m_nID, 1);
  UIEvent* notice = Notice();
  notice->Close();
  // The notice closes; in the frame it is hidden the queue passes 2 to 5 and opens 6.
  e.RunUntil([&] { return !notice->IsOpened(); }, menutest::kDt, 2);
  Frames(1);
  ASSERT_NE(Notice(), nullptr);
  // Getting 6 right after 1 shows that a skipped notice neither stops the queue nor costs a frame
  // of its own.
  EXPECT_EQ(Notice()->m_EventInfo->m_nID, 6);
  Notice()->Close();
  RunUntilClosed(notice);
  Frames(3);
  EXPECT_EQ(Notice(), nullptr);
}

TEST_F(HubQueues, OwningTheNoNoticeItemSuppressesEveryNotice) {
  // The dates alone would make this notice due, as with notice 1 in the test before, so only the
  // owned item 1002 can hold it back.
  AddNotice(1, kNow.AddDays(-1), kNow.AddDays(1));
  ASSERT_NE(state->AddItem(OrbaltDataManager::GetMethod()->GetItem(1002), 1), nullptr);
  hub->StartEventInfo();
  Frames(3);
  EXPECT_EQ(Notice(), nullptr);
}

TEST_F(HubQueues, HideForTodayHoldsUntilTheNextDayByTheServerClock) {
  // Half an hour before midnight separates the next day from a span of 24 hours: the hide date
  // must be 00:00 on the 29th, not 23:30.
  TimeManager::Instance()->timeZone().m_dateCurTimeZone = DateTime(2026, 12, 28, 23, 30, 0, 0, DateTimeKind::Utc);
  // Runs until noon on the 31st, so it is within its dates at both times checked below and only
  // the hide date decides.
  auto n = AddNotice(2, kNow.AddDays(-1), kNow.AddDays(3));
  hub->StartEventInfo();
  Frames(1);
  ASSERT_NE(Notice(), nullptr);
  Tap(Notice()->m_btnDoNotToday);
  EXPECT_EQ(n->m_dateHideLimiteViewDay, DateTime(2026, 12, 29, 0, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(links.eventSaves, 1);
  EXPECT_TRUE(Notice()->IsClosing());
  struct Case {
    DateTime now;
    bool shown;
  };
  // One second before midnight the notice is still hidden; one second after, it shows again.
  for (Case c : {Case{DateTime(2026, 12, 28, 23, 59, 59, 0, DateTimeKind::Utc), false},
                 Case{DateTime(2026, 12, 29, 0, 0, 1, 0, DateTimeKind::Utc), true}}) {
    // Gives the notice closed by the tap time to go away, since one still open would be taken for
    // a newly shown one.
    Frames(30);
    TimeManager::Instance()->timeZone().m_dateCurTimeZone = c.now;
    hub->StartEventInfo();
    Frames(1);
    EXPECT_EQ(Notice() != nullptr, c.shown) << c.now.Ticks();
  }
}

// ---- automatic tutorials ----

TEST_F(HubQueues, AutomaticTutorialsComeInTheirOrderFromTheStateEachNeeds) {
  Done({FTP_BaseControl});
  // The rebirth data has to be set up before its first row is read; that row's lowest level feeds
  // two of the cases.
  GlobalFunction::InitRebirthInfo();
  const rtDataRebirth* rebirth = GlobalFunction::GetFirstRebirthData();
  ASSERT_NE(rebirth, nullptr);
  struct Case {
    const char* name;
    double gold;
    int level, rebirths;
    bool quest;
    std::vector<TutorialPhase> met;
  };
  const int rebirthLevel = rebirth->m_nUserMinLevel;
  // The order of met counts. With 400 gold at level 30 all three phases are due at once and must
  // come as 5 gold, level 10, level 30. With 4 gold even level 40 brings nothing, so level alone
  // is not enough for those.
  for (const Case& c : std::vector<Case>{
           {"gold 35 and level 12: 5 gold first, level 10 on the next frame", 35, 12, 0, false, {FTP_5Gold, FTP_Level10}},
           {"gold 4: nothing", 4, 40, 1, false, {}},
           {"level 30 with 400 gold", 400, 30, 1, false, {FTP_5Gold, FTP_Level10, FTP_Level30}},
           {"the first rebirth's level before any rebirth", 0, rebirthLevel, 0, false, {FTP_Rebirth}},
           {"no rebirth tutorial once reborn", 0, rebirthLevel + 50, 1, false, {}},
           {"a quest done", 0, 1, 0, true, {FTP_QuestComplete}},
       }) {
    SCOPED_TRACE(c.name);
    // Pressing a tutorial through marks it done, so the phases from FTP_5Gold on are reopened or a
    // later case could not meet them again.
    for (int p = FTP_5Gold; p < FTP_Max; ++p)
      for (const CTutorialInfoPtr& t : state->GetGameData()->m_listTutorialInfo)
        if (t->m_ePhase == p) t->m_bDone = false;
    hub->m_UIGoods->m_dGold = c.gold;
    state->GetGameData()->m_nPlayerLevel = c.level;
    state->GetGameData()->m_nRebirthCount = c.rebirths;
    QuestManager::Instance()->m_bQuestCompleteForTutorial = c.quest;
    std::vector<TutorialPhase> met;
    // Ten rounds are more than the longest expected list of three, so an unexpected extra tutorial
    // would land in met and fail the comparison.
    for (int frame = 0; frame < 10; ++frame) {
      PlayFrame();
      if (Tutorial()) {
        // Open: the check waits for it.
        PlayFrame();
        met.push_back(PressThrough());
      }
    }
    EXPECT_EQ(met, c.met);
    for (TutorialPhase p : c.met) EXPECT_TRUE(state->GetTutorialCompleted(p)) << p;
  }
}

TEST_F(HubQueues, TheCounterGoldCountsNotTheGoldStillFlying) {
  Done({FTP_BaseControl});
  state->AddGold(100);
  // The state has been given 100 gold while the counter shows 4. Nothing opens until the counter
  // itself reaches 5, so the rule reads the counter and not the state.
  hub->m_UIGoods->m_dGold = 4;
  PlayFrame();
  EXPECT_EQ(Tutorial(), nullptr);
  hub->m_UIGoods->m_dGold = 5;
  PlayFrame();
  ASSERT_NE(Tutorial(), nullptr);
  EXPECT_EQ(Tutorial()->m_eTutorialPhase, FTP_5Gold);
}

TEST_F(HubQueues, TheBackKeyLeavesATutorialOpenForTheNextFrameOfPlay) {
  Done({FTP_BaseControl});
  hub->m_UIGoods->m_dGold = 10;
  PlayFrame();
  UITutorial* t = Tutorial();
  ASSERT_NE(t, nullptr);
  Back();
  RunUntilClosed(t);
  // Leaving by the back key does not complete the phase, unlike pressing it through, so it is
  // still due and the next check opens it again.
  EXPECT_FALSE(state->GetTutorialCompleted(FTP_5Gold));
  PlayFrame();
  EXPECT_NE(Tutorial(), nullptr);
}

TEST_F(HubQueues, TheFirstTutorialWaitsBehindTheInputBlockForTheCountdown) {
  uitest::TestPopUp* countdown = Open(UI_STAGE_START);
  hub->StartTutorialBaseControl();
  Frames(10);
  // While the countdown is up the tutorial is only pending, and the block keeps input away until
  // it can open.
  EXPECT_TRUE(manager->IsPopupUIOpened(UI_SCREENBLOCK));
  EXPECT_EQ(Tutorial(), nullptr);
  countdown->Close();
  // Waits for a condition and not a fixed number of frames, because the countdown first has to
  // finish closing.
  e.RunUntil([this] { return Tutorial() != nullptr; }, menutest::kDt, 2);
  ASSERT_NE(Tutorial(), nullptr);
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_SCREENBLOCK));
  EXPECT_EQ(Tutorial()->m_eTutorialPhase, FTP_BaseControl);
  EXPECT_EQ(PressThrough(), FTP_BaseControl);
  EXPECT_TRUE(state->GetTutorialCompleted(FTP_BaseControl));
  // Completing the whole tutorial sends once, not once per step.
  EXPECT_EQ(links.tutorialSends, 1);
}

TEST_F(HubQueues, AReplayShowsTheTutorialAndRecordsNothing) {
  // No phase is marked done beforehand, so a replay that recorded its end would show up in
  // GetTutorialCompleted.
  for (TutorialPhase phase : {FTP_BaseControl, FTP_Rebirth, FTP_Timewarp}) {
    SCOPED_TRACE(phase);
    hub->OnPlayTutorial(phase);
    ASSERT_NE(Tutorial(), nullptr);
    EXPECT_EQ(PressThrough(), phase);
    EXPECT_FALSE(state->GetTutorialCompleted(phase));
  }
  EXPECT_EQ(links.tutorialSends, 0);
}

struct HubQueuesNoTutorial : HubQueues {
  HubQueuesNoTutorial() { withTutorial = false; }
};

// Without its template a due tutorial is tried once, not on every frame; the next rule's tutorial is still
// met, and once the template is there the options' replay opens the one passed over.
TEST_F(HubQueuesNoTutorial, ATutorialThatCannotOpenIsTriedOnceAndTheReplayStillWorks) {
  Done({FTP_BaseControl});
  hub->m_UIGoods->m_dGold = 10;
  // The phase is due on all 120 frames, so the single log line below proves that the failed
  // opening is remembered.
  for (int frame = 0; frame < 120; ++frame) PlayFrame();
  EXPECT_EQ(log.Count("no popup template for UI_TUTORIAL"), 1u);
  // The 10 gold still meet the 5 gold rule; FTP_Max here means that the phase is passed over, not
  // that its condition lapsed.
  EXPECT_EQ(hub->GetDueTutorialPhase(), FTP_Max);
  UITutorial::RegisterTemplate(res);
  ReindexPopUps();
  // Level 12 with 35 gold is the state that gives 5 gold first and level 10 second in the ordered
  // test. Here level 10 opens at once, because 5 gold stays passed over even with the template
  // present.
  state->GetGameData()->m_nPlayerLevel = 12;
  hub->m_UIGoods->m_dGold = 35;
  PlayFrame();
  ASSERT_NE(Tutorial(), nullptr);
  EXPECT_EQ(PressThrough(), FTP_Level10);
  // A replay opens the phase it is given without regard to the passing over, and still leaves it
  // undone.
  hub->OnPlayTutorial(FTP_5Gold);
  ASSERT_NE(Tutorial(), nullptr);
  EXPECT_EQ(PressThrough(), FTP_5Gold);
  EXPECT_FALSE(state->GetTutorialCompleted(FTP_5Gold));
}

}  // namespace
