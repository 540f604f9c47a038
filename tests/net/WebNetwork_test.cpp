// The hub beyond the per-path table: the error box's texts and where its OK leads, the server check, the
// shared reply records, lists written as they stand when sent, and the order of requests of many kinds.
#include "HubFixture.h"
#include "data/OrbaltDataManager.h"
#include "net/TimeManager.h"

using namespace nettest;

namespace {
// Adds nothing to the shared fixture; it gives the suite its own name in the test output.
struct HubTest : HubFixture {};
}  // namespace

TEST_F(HubTest, ErrorBoxTextForEachKindOfCode) {
  struct Case {
    int32_t code;
    const char* error;
    const char* text;
  } cases[] = {
      {WNRS_FAIL, "", "The request failed."},
      {WNRS_SERVER_ERROR, "", "The server had a problem. Please try again."},
      {WNRS_SHOP_ALREADY_BUY_ITEM, "", "You have already bought this."},
      {WNRS_AUTH_TOKEN_KEY_ERROR, "", "Your session has ended. Please sign in again."},
      {WNRS_AUTH_TOKEN_KEY_TIMEOVER, "", "Your session has ended. Please sign in again."},  // the key for 100
      {WNRS_ACCOUNT_BLOCK, "", "The account Pilot (uid-1) is blocked."},
      {WNRS_NETWORK_ERROR, "Timeout was reached", "Network error(Timeout was reached)"},
      {777, "", "Unknown error(777)"},      // no member
      {WNRS_SUCCESS, "", "Unknown error(1)"},  // a member whose key the language table lacks
  };
  // Every row goes through the bare text function and through a real box, so the two cannot drift
  // apart. A code without a text is printed as its number, which is why WNRS_SUCCESS, whose value
  // is 1, reads as "Unknown error(1)".
  for (const Case& c : cases) {
    // The expectations are the same lines for every row, so the trace is what tells which code
    // failed.
    SCOPED_TRACE(c.code);
    EXPECT_EQ(WebNetwork::GetNetworkErrorText(c.code, c.error), c.text);
    UIMessageBox* box = WebNetwork::OnNetworkErrorMessage(c.code, nullptr, nullptr, c.error);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(), c.text);
    EXPECT_EQ(BoxTitle(), "Information");
    EXPECT_FALSE(box->m_objNo->activeSelf());  // one button
    CloseBox();
  }
}

TEST_F(HubTest, TokenErrorsGoToTheTitleAndABlockedAccountQuits) {
  // Three outcomes are covered: the two token codes go to the title, the blocked account quits,
  // and WNRS_FAIL is the plain case that leaves the caller in charge.
  for (int32_t code : {WNRS_AUTH_TOKEN_KEY_ERROR, WNRS_AUTH_TOKEN_KEY_TIMEOVER, WNRS_ACCOUNT_BLOCK, WNRS_FAIL}) {
    SCOPED_TRACE(code);
    // The journal is compared whole, so an entry left from the previous code would break the next
    // round.
    j.clear();
    bool callerListener = false;
    // The same OK listener is passed for every code. The token codes must replace it and not
    // merely add to it, hence the check below that it stayed silent.
    WebNetwork::OnNetworkErrorMessage(code, [&](UIMessageBox*) { callerListener = true; }, nullptr, "");
    ASSERT_NE(Box(), nullptr);
    Box()->OnClickOK();
    if (code == WNRS_ACCOUNT_BLOCK) {
      EXPECT_EQ(j, Journal{"exit"});
    } else if (code == WNRS_FAIL) {
      EXPECT_TRUE(j.empty());
      EXPECT_TRUE(callerListener);  // other codes keep the caller's listener
    } else {
      EXPECT_EQ(j, Journal{"title"});
      EXPECT_FALSE(callerListener);
    }
    CloseBox();
  }
  // The same through a request: result 101 of a token refresh.
  j.clear();
  // The success callback writes "refreshed" to the journal. Since the final comparison wants
  // "title" alone, it also proves that this callback did not run for the failed result.
  ASSERT_TRUE(hub->OnSendRefreshTokenKey("tok", [this](const std::string&) { j.push_back("refreshed"); }));
  Answer(WNRS_AUTH_TOKEN_KEY_TIMEOVER);
  ASSERT_NE(Box(), nullptr);
  Box()->OnClickOK();
  EXPECT_EQ(j, Journal{"title"});
}

TEST_F(HubTest, WithACancelListenerTheBoxHasTwoButtons) {
  bool cancelled = false;
  // The second listener alone decides about the No button: the OK listener is null here as well,
  // and the one-button case in the first test differs only in passing null for both.
  UIMessageBox* box =
      WebNetwork::OnNetworkErrorMessage(WNRS_FAIL, nullptr, [&](UIMessageBox*) { cancelled = true; }, "");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->m_objNo->activeSelf());
  box->OnClickCancle();
  EXPECT_TRUE(cancelled);
}

TEST_F(HubTest, WithoutAPopupManagerTheFailureIsLogged) {
  // The frame after the destroy lets the removal take effect, so that the error call below finds
  // no popup manager and has to return null.
  eng->Destroy(&popups->gameObject());
  Step();
  EXPECT_EQ(WebNetwork::OnNetworkErrorMessage(WNRS_FAIL, nullptr, nullptr, ""), nullptr);
  // The log line carries the number of the code, and WNRS_FAIL is 0.
  EXPECT_TRUE(log.Contains("a request failed with result 0"));
}

TEST_F(HubTest, ServerCheckPassesOnOne) {
  bool finished = false;
  // An empty component is enough: it only has to carry the coroutine that waits for the check.
  struct Waiter : engine::Component {};
  auto* w = eng->Create("title")->AddComponent<Waiter>();
  // The lambda takes its pointers as parameters instead of capturing them. Parameters are copied
  // into the coroutine's frame, while captures live in the lambda object, a temporary that is gone
  // before the reply arrives.
  w->StartCoroutine([](WebNetwork* h, bool* done) -> engine::Routine {
    co_await h->sendServerCheck();
    *done = true;
  }(hub, &finished));
  EXPECT_EQ(Body(http.Next()), "{}");
  EXPECT_EQ(http.Next()->request().url, "http://game.test/api/check/onServerCheck");
  // The kind counts as in progress from the send until the reply has been handled; the same query
  // after the answer must give false.
  EXPECT_TRUE(hub->IsDoingNetworkDataPacket(NDPT_ServerCheck));
  Answer(1);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(hub->IsDoingNetworkDataPacket(NDPT_ServerCheck));
}

TEST_F(HubTest, ServerCheckMaintenanceShowsTheNoticeInLocalTimeAndQuits) {
  // Nine hours ahead of UTC: 22:00 on 1 March becomes 07:00 on 2 March, and 01:30 on 2 March
  // becomes 10:30 the same day, so the start moves to another date and the end does not.
  clock.SetLocalOffset(9 * 3600);
  // Init is called again after each change of the offset, here and in the second half, so that the
  // new offset is in force before the notice is formatted.
  TimeManager::Instance()->Init();
  caller->StartCoroutine(hub->sendServerCheck());
  Answer(WNRS_SERVER_CHECK_TIME, R"({"title": "Maintenance", "description": "Back soon.",
                                     "start_check": "2024-03-01T22:00:00Z", "end_check": "2024-03-02T01:30:00Z"})");
  EXPECT_EQ(BoxTitle(), "Maintenance");
  EXPECT_EQ(BoxText(), "Back soon.\n\nMaintenance from 2024-03-02 07:00 to 2024-03-02 10:30.");
  Box()->OnClickOK();
  EXPECT_EQ(j, Journal{"exit"});
  // The check has not passed: nothing more is sent and the routine goes on waiting.
  Step(300);
  EXPECT_EQ(http.requests().size(), 1u);
  EXPECT_TRUE(hub->IsDoingNetworkDataPacket(NDPT_ServerCheck));
  // West of UTC.
  clock.SetLocalOffset(-5 * 3600);
  TimeManager::Instance()->Init();
  CloseBox();
  // The first check is still marked as in progress, yet this one is sent too: the text expected
  // below comes from its reply.
  caller->StartCoroutine(hub->sendServerCheck());
  Answer(WNRS_SERVER_CHECK_TIME, R"({"start_check": "2024-03-01T22:00:00Z", "end_check": "2024-03-02T01:30:00Z"})");
  // The reply has no description, so the text starts with the two line breaks that would have
  // followed it.
  EXPECT_EQ(BoxText(), "\n\nMaintenance from 2024-03-01 17:00 to 2024-03-01 20:30.");
}

TEST_F(HubTest, ServerCheckOtherResultShowsTheErrorBoxAndNeverEnds) {
  bool finished = false;
  caller->StartCoroutine([](WebNetwork* h, bool* done) -> engine::Routine {
    co_await h->sendServerCheck();
    *done = true;
  }(hub, &finished));
  Answer(WNRS_FAIL);
  EXPECT_EQ(BoxText(), "The request failed.");
  // A hundred frames give a retry or a late resume time to show. Neither may happen: the flag
  // stays false and the request count stays at one.
  Step(100);
  EXPECT_FALSE(finished);
  EXPECT_EQ(http.requests().size(), 1u);
}

TEST_F(HubTest, VersionCheckRecordGoesThroughTheTransport) {
  packetVersionCheck packet;
  packet.m_nStore = 1;
  // The routine is started on the transport itself, not through a method of the hub. That is why
  // the hub does not report the kind as in progress although the request is out.
  caller->StartCoroutine(
      WebNetworkLib::Instance()->StartSend("check/onVersionCheck", packet, nullptr, [](const std::string& e) {
        WebNetwork::OnNetworkErrorMessage(e);
      }));
  EXPECT_EQ(Body(http.Next()), R"({"store":1})");
  EXPECT_FALSE(hub->IsDoingNetworkDataPacket(NDPT_VersionCheck));
}

TEST_F(HubTest, StageReplyWithoutItemDoesNotBringBackThePreviousOne) {
  std::vector<CSlotInfoPtr> slots;
  std::vector<std::string> seen;
  // The callback turns the record into text at once. The hub reuses one record for these replies,
  // so a pointer kept until the second reply would no longer show the first.
  auto onClear = [&](packetRecvStageClear* r, stItemInfo) {
    seen.push_back("gem=" + std::to_string(r->nGem) + " item=" +
                   (r->rewardItemInfo ? std::to_string(r->rewardItemInfo->m_nDataIndex) : std::string("none")));
  };
  ASSERT_TRUE(hub->OnSendStageCleaer("tok", 1, 0, {}, 1, slots, onClear, nullptr));
  Answer(1, R"({"gem": 5, "gold": 0, "item": {"ItemType": "CIIT_Base", "CUID": 9, "nDataIndex": 1001}})");
  ASSERT_TRUE(hub->OnSendStageCleaer("tok", 2, 0, {}, 1, slots, onClear, nullptr));
  // Both the gem count and the item are left out here. The gem must read 0 and not the 5 of the
  // first reply, so a missing number is reset just as a missing item is.
  Answer(1, R"({"gold": 0, "video_reward": false})");
  EXPECT_EQ(seen, (std::vector<std::string>{"gem=5 item=1001", "gem=0 item=none"}));
}

TEST_F(HubTest, AStageReplyThatCannotBeReadIsAFailure) {
  std::vector<CSlotInfoPtr> slots;
  int results = 0;
  ASSERT_TRUE(hub->OnSendStageCleaer("tok", 1, 0, {}, 1, slots, [&](packetRecvStageClear*, stItemInfo) { ++results; },
                                     Done(NDPT_StageClear)));
  // The gem count is valid and only the item's level has the wrong type. Still nGem must end as 0:
  // a reply that fails halfway leaves nothing of itself in the record.
  Answer(1, R"({"gem": 5, "item": {"ItemType": "CIIT_Base", "nLevel": "high"}})");
  EXPECT_EQ(results, 0);
  // The done callback runs once for an unreadable reply too, so a caller may rely on it to end its
  // waiting state.
  EXPECT_EQ(j, Journal{"done free"});
  EXPECT_EQ(BoxText(), "The server had a problem. Please try again.");
  EXPECT_EQ(hub->m_recvStageClear.nGem, 0);
  EXPECT_EQ(hub->m_recvStageClear.rewardItemInfo, nullptr);
  CloseBox();
  // The same for the ad reward and for a reply without data.
  ASSERT_TRUE(hub->OnSendAdsReward("tok", 0, {}, [&](packetRecvBaseReward*, stItemInfo) { ++results; }, nullptr));
  Answer(1, R"({"gem": "ten"})");
  EXPECT_EQ(results, 0);
  EXPECT_EQ(BoxText(), "The server had a problem. Please try again.");
  CloseBox();
  ASSERT_TRUE(hub->OnSendVideoRewardItemInfo("tok", 0, [&](packetRecvStageClear*) { ++results; }, nullptr));
  // The body is given whole instead of through Answer, because this case needs a reply that has a
  // result and no data at all.
  http.Reply(http.Next(), 200, R"({"result": 1})");
  Step();
  EXPECT_EQ(results, 0);
  EXPECT_NE(Box(), nullptr);
}

TEST_F(HubTest, ListsAreWrittenAsTheyStandWhenSent) {
  std::vector<CSlotInfoPtr> slots{std::make_shared<CSlotInfo>()};
  std::vector<CTutorialInfoPtr> tutorials;
  // The transport is busy with another request; the stage clear, the tutorial and the quest update wait.
  ASSERT_TRUE(hub->OnSendRankPlay("tok", nullptr, nullptr));
  ASSERT_TRUE(hub->OnSendStageCleaer("tok", 1, 0, {}, 1, slots, nullptr, nullptr));
  ASSERT_TRUE(hub->OnSendTutorial("tok", tutorials));
  ASSERT_TRUE(hub->OnSendUpdateQuestInfo("tok"));
  EXPECT_FALSE(hub->OnSendUpdateQuestInfo("tok"));  // two in one frame: the second is refused
  // From here on the lists change after the calls and before the sends. The hub reads them only
  // when a request leaves, so the caller's vectors must outlive the queued requests.
  slots[0]->m_nSlotLevel = 9;
  auto phase = std::make_shared<CTutorialInfo>();
  phase->m_ePhase = FTP_Inventory;
  tutorials.push_back(phase);
  quests[0]->m_dCurConditionCount = 42;
  auto extra = std::make_shared<CQueestinfo>();
  extra->m_nQuestListIndex = 8;
  quests.push_back(extra);
  // One answer for each accepted request; each frees the transport for the next in the queue.
  for (int i = 0; i < 4; ++i) Answer(1);
  ASSERT_EQ(http.requests().size(), 4u);
  // Answered requests stay in the list, so the index is the order of sending: 0 is the rank
  // request, 3 the quest update.
  auto body = [&](size_t i) { return JsonObject::parse(DataField(http.requests()[i])); };
  EXPECT_EQ(http.requests()[1]->request().url, "http://game.test/api/stage/stageClear");
  EXPECT_EQ(body(1)["slot_info"][0]["nSlotLevel"], 9);
  EXPECT_EQ(body(2)["tutorial_info"].size(), 1u);
  EXPECT_EQ(body(2)["tutorial_info"][0]["ePhase"], FTP_Inventory);
  EXPECT_EQ(body(3)["quest_info"].size(), 2u);
  EXPECT_EQ(body(3)["quest_info"][0]["dCurConditionCount"], 42.0);
  EXPECT_EQ(body(3)["quest_info"][1]["nQuestListIndex"], 8);
}

TEST_F(HubTest, CallbacksMayChainRequests) {
  // A success callback that sends its own kind is refused; another kind is accepted.
  bool sameKind = true, otherKind = false;
  // The success callback runs while its own kind is still in progress. The two flags start with
  // the values opposite to the expected ones, so a callback that never runs fails the test.
  ASSERT_TRUE(hub->OnSendRankPlay("tok", [&](const std::string&) {
    sameKind = hub->OnSendRankPlay("tok", nullptr, nullptr);
    otherKind = hub->OnSendRebirth("tok", nullptr, nullptr);
  }, nullptr));
  Answer(1);
  EXPECT_FALSE(sameKind);
  EXPECT_TRUE(otherKind);
  ASSERT_EQ(http.requests().size(), 2u);  // the transport was free: sent at once
  EXPECT_EQ(http.requests()[1]->request().url, "http://game.test/api/game/onRebirth");
  // After the done callback the kind is free again.
  bool again = false;
  // Accepted while the rebirth is still unanswered, so it waits in the queue; hence the two
  // answers below.
  ASSERT_TRUE(hub->OnSendTimeWarp("tok", 3, nullptr, [&] { again = hub->OnSendTimeWarp("tok", 4, nullptr, nullptr); }));
  Answer(1);  // the rebirth
  Answer(1);  // the time warp
  EXPECT_TRUE(again);
}

TEST_F(HubTest, EventFetchHandsTheDataToThePlayerStateAndIsQuietOnFailedResults) {
  std::vector<std::string> events;
  WebNetwork::Hooks().SetEventInfo = [&](const std::string& data) { events.push_back(data); };
  caller->StartCoroutine(hub->sendGetEventInfo());
  // Elsewhere this code opens a box that leads to the title. The event fetch shows none and hands
  // nothing on, so the list at the end holds only the second reply.
  Answer(WNRS_AUTH_TOKEN_KEY_ERROR);
  EXPECT_EQ(Box(), nullptr);
  caller->StartCoroutine(hub->sendGetEventInfo());
  Answer(1, R"({"EventInfoItem": []})");
  EXPECT_EQ(events, (std::vector<std::string>{"{\n  \"EventInfoItem\": []\n}"}));
}

TEST_F(HubTest, StageUpdateReadsThePlayerStateAndTransportFailuresStayQuiet) {
  std::vector<CSlotInfoPtr> slots;
  // UpdateInfoForStage takes no arguments: token, gold, level and slots all come from these hooks
  // at the time of the call.
  WebNetwork::Hooks().GetAccessToken = [] { return std::string("live-token"); };
  WebNetwork::Hooks().GetGoldCount = [] { return 77.5; };
  WebNetwork::Hooks().GetPlayerLevel = [] { return 3; };
  WebNetwork::Hooks().GetSlotInfoList = [&] { return &slots; };
  hub->UpdateInfoForStage();
  hub->UpdateInfoForStage();  // pending: dropped
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(Body(http.Next()),
            Compact(R"({"token_key":"live-token","quest_info":[{"nQuestListIndex":2,"nCurQuestIndex":5,
                        "dCurConditionCount":3.0,"bGetedReward":false}],"gold":77.5,"player_level":3,
                        "slot_info":[],"skill_info":[]})"));
  // The request fails in the transport, without a reply. No box may appear, and the kind must be
  // free again or later updates would all be dropped.
  http.Fail(http.Next(), "down");
  Step();
  EXPECT_EQ(Box(), nullptr);
  EXPECT_FALSE(hub->IsDoingNetworkDataPacket(NDPT_UpdateInfoForStage));
}

TEST_F(HubTest, ManyKindsAreSentOneAfterTheOtherInTheOrderTheyCame) {
  ASSERT_TRUE(hub->OnSendRankPlay("tok", nullptr, nullptr));
  ASSERT_TRUE(hub->OnSendRebirth("tok", nullptr, nullptr));
  ASSERT_TRUE(hub->OnSendBuyArtifact("tok", nullptr, nullptr));
  EXPECT_EQ(http.requests().size(), 1u);
  EXPECT_TRUE(WebNetworkLib::Instance()->IsSending());
  Answer(1);
  Answer(1);
  Answer(1);
  ASSERT_EQ(http.requests().size(), 3u);
  EXPECT_EQ(http.requests()[0]->request().url, "http://game.test/api/rank/playRank");
  EXPECT_EQ(http.requests()[1]->request().url, "http://game.test/api/game/onRebirth");
  EXPECT_EQ(http.requests()[2]->request().url, "http://game.test/api/artifact/buyArtifact");
  EXPECT_FALSE(WebNetworkLib::Instance()->IsSending());
}

TEST_F(HubTest, AnOversizedReplyShowsTheTransportBox) {
  settings.Set("reply_max_bytes", "64");
  int results = 0;
  ASSERT_TRUE(hub->OnSendRankPlay("tok", [&](const std::string&) { ++results; }, Done(NDPT_RankPlay)));
  // The data alone is 102 bytes, a hundred letters and two quotes, and so is past the limit of 64.
  Answer(1, "\"" + std::string(100, 'x') + "\"");
  EXPECT_EQ(results, 0);
  EXPECT_EQ(j, Journal{"done free"});
  EXPECT_EQ(BoxText(), "Network error(Reply larger than 64 bytes)");
}

TEST_F(HubTest, TheTokenIsNeverLogged) {
  // The word "secret" is put into a login reply, a token argument and the data of a failed reply,
  // so one search over the log covers all three.
  ASSERT_TRUE(hub->OnSendLogin("uid-1", "Pilot", PT_PlayStore, DT_AOS, nullptr));
  Answer(1, R"({"access_token": "secret-token-1"})");
  ASSERT_TRUE(hub->OnSendRankPlay("secret-token-2", nullptr, nullptr));
  Answer(WNRS_FAIL, R"({"note": "secret-reply"})");
  for (auto& line : log.Lines()) EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
}
