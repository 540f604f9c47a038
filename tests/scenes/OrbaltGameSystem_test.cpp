/*
 * Moves a simulated clock past the system's time limits and checks what follows: a token refresh
 * after 25 minutes, a return to the title after 30 in the background. LifecycleTest puts token T1
 * in place, and the captured HTTP requests show whether a refresh went out and with which token. A
 * request stays in flight until the test calls Answer. The exit-question tests use the same
 * fixture to follow the message box, while the test of key priority runs on an engine of its own.
 */
#include "scenes/OrbaltGameSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/OrbaltDataManager.h"
#include "engine/input.h"
#include "net/HubFixture.h"
#include "player/GameData.h"
#include "player/PlayerGameInfo.h"
#include "scenes/AndroidKeyManager.h"
#include "support/TempFolder.h"

namespace {

using nettest::kDt;

struct LifecycleTest : nettest::HubFixture {
  OrbaltGameSystem* sys = nullptr;

  void SetUp() override {
    HubFixture::SetUp();
    // An empty scene is enough, as the tests look only at which scene is active.
    eng->RegisterScene("Title", [](engine::Scene&) {});
    PlayerGameInfo* p = PlayerGameInfo::Instance();
    p->m_GameData = std::make_unique<GameData>();
    p->m_GameData->m_strAccessToken = "T1";
    sys = OrbaltGameSystem::Instance();
    Step();
  }
  // Requests to the refresh path so far.
  size_t Refreshes() const {
    // Counts over the whole request log, so the number never falls: still 1 after a refresh means
    // that no second one was sent.
    size_t n = 0;
    for (auto& op : http.requests()) n += op->request().url.ends_with("auth/refreshTokenKey");
    return n;
  }
  // Replies to the newest request, so the refresh must be the last one sent. The frames afterwards
  // let the reply reach its handler.
  void Answer(const std::string& body) {
    http.Reply(http.requests().back(), 200, body);
    Step(2);
  }
  // Time moves on by the full amount: the clock jumps all but one frame and Step adds the last.
  // The frames between are not run, so the system sees a single long gap.
  void Wait(double seconds) {
    clock.Advance(seconds - kDt);
    Step();
  }
};

TEST_F(LifecycleTest, RefreshIsSentOnceAtTwentyFiveMinutesAndRearmedByTheNewToken) {
  sys->SetCurRefreshTokenKeyTime();
  // 1499 s are one second short of the limit; the next Wait closes the gap.
  Wait(25 * 60 - 1);
  EXPECT_EQ(Refreshes(), 0u);
  Wait(1);
  ASSERT_EQ(Refreshes(), 1u);
  EXPECT_NE(DataField(http.requests().back()).find("\"T1\""), std::string::npos);
  Step(5);
  EXPECT_EQ(Refreshes(), 1u);  // idle while it is in flight
  Answer(R"({"result":1,"data":{"access_token":"T2"}})");
  EXPECT_EQ(PlayerGameInfo::Instance()->GetAccessToken(), "T2");
  // The 25 minutes start over with the new token, and the request that ends them carries T2.
  Wait(25 * 60 - 1);
  EXPECT_EQ(Refreshes(), 1u);
  Wait(1);
  EXPECT_EQ(Refreshes(), 2u);
  EXPECT_NE(DataField(http.requests().back()).find("\"T2\""), std::string::npos);
}

TEST_F(LifecycleTest, FailedRefreshIsTriedAgainAfterAMinute) {
  sys->SetCurRefreshTokenKeyTime();
  Wait(25 * 60);
  ASSERT_EQ(Refreshes(), 1u);
  Answer(R"({"result":0,"data":""})");
  EXPECT_NE(Box(), nullptr);  // the hub's error box
  CloseBox();
  EXPECT_EQ(PlayerGameInfo::Instance()->GetAccessToken(), "T1");
  // A failure leaves T1 in place and starts this shorter wait instead of another 25 minutes.
  // Holding back two seconds leaves room for frames already run since the failure.
  Wait(OrbaltGameSystem::kRefreshRetrySeconds - 2);
  EXPECT_EQ(Refreshes(), 1u);
  Wait(2);
  EXPECT_EQ(Refreshes(), 2u);
}

TEST_F(LifecycleTest, WallClockChangesNeitherFireNorSuppressTheRefresh) {
  sys->SetCurRefreshTokenKeyTime();
  // Only date and zone move here. A day forward must not pass for 25 minutes gone by, and two days
  // back must not put the refresh off, so the wait cannot be measured in UTC.
  clock.SetUtc(clock.UtcNow() + std::chrono::hours(24));
  clock.SetLocalOffset(9 * 3600);
  Step(3);
  EXPECT_EQ(Refreshes(), 0u);
  clock.SetUtc(clock.UtcNow() - std::chrono::hours(48));
  Wait(25 * 60);
  EXPECT_EQ(Refreshes(), 1u);
}

TEST_F(LifecycleTest, ThirtyMinutesInTheBackgroundLeadBackToTheTitle) {
  eng->SetApplicationPaused(true);
  clock.Advance(30 * 60 - 1);
  eng->SetApplicationPaused(false);
  Step();
  EXPECT_NE(eng->activeSceneName(), "Title");

  eng->SetApplicationPaused(true);
  // Exactly 1800 s is already enough, while the 1799 s above were not.
  clock.Advance(30 * 60);
  eng->SetApplicationPaused(false);
  Step();
  EXPECT_EQ(eng->activeSceneName(), "Title");
}

TEST_F(LifecycleTest, ResumeWithoutPauseDoesNothing) {
  uint64_t loads = eng->sceneLoadCount();
  // With no pause to measure from, the hour must not be taken for time in the background.
  clock.Advance(3600);
  eng->SetApplicationPaused(false);
  Step();
  EXPECT_EQ(eng->sceneLoadCount(), loads);
}

TEST_F(LifecycleTest, EventFileRoundTripsEnciphered) {
  CEventInfo notice;
  notice.StartJsonDecode(R"({"EventInfoItem":[]})");
  ASSERT_TRUE(OrbaltGameSystem::SaveEvenInfo(notice));
  // Read directly and not through LoadEventInfo, since only the raw bytes show whether the JSON
  // went to disk as plain text.
  std::string bytes;
  ASSERT_TRUE(eng->platform().files.Read(OrbaltGameSystem::kEventFile, bytes));
  EXPECT_EQ(bytes.find("EventInfoItem"), std::string::npos);  // enciphered
  CEventInfo back;
  EXPECT_TRUE(OrbaltGameSystem::LoadEventInfo(back));
}

// ---- back key ----

TEST(AndroidKeys, HeldKeyOnlyOnThePhonePlatformAndHomeFirst) {
  engine::HeadlessInput input;
  engine::Settings settings;
  testsupport::TempFolder dir("orbalt-keys");
  engine::HeadlessApplication app(settings, dir.path());
  engine::Engine e{engine::PlatformOptions{.app = &app, .settings = &settings, .input = &input}};
  input.SetKey(engine::KeyCode::Escape, true);
  // Escape is down, but off Android no key is reported.
  EXPECT_EQ(AndroidKeyManager::CheckKey(), AKR_None);
  app.SetAndroid(true);
  EXPECT_EQ(AndroidKeyManager::CheckKey(), AKR_Back);
  e.Step(kDt);
  EXPECT_EQ(AndroidKeyManager::CheckKey(), AKR_Back);  // every frame it is held
  // Escape stays down, so this answer shows that Home ranks above Back; both are released before
  // Menu is tried alone.
  input.SetKey(engine::KeyCode::Home, true);
  EXPECT_EQ(AndroidKeyManager::CheckKey(), AKR_Home);
  input.SetKey(engine::KeyCode::Home, false);
  input.SetKey(engine::KeyCode::Escape, false);
  input.SetKey(engine::KeyCode::Menu, true);
  EXPECT_EQ(AndroidKeyManager::CheckKey(), AKR_Menu);
}

TEST_F(LifecycleTest, ExitQuestionOpensOnceAndItsButtonsQuitOrClose) {
  AndroidKeyManager::MessageApplicationQuit();
  UIMessageBox* box = Box();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BoxText(), OrbaltDataManager::ToLocalize("$strKey_UI_GameExit_Question"));
  EXPECT_TRUE(box->GetDisableAndroidKey());
  // A held key is reported in each frame, so one press reaches this call several times and must
  // not stack up boxes.
  for (int i = 0; i < 3; ++i) {  // the key held for several frames
    AndroidKeyManager::MessageApplicationQuit();
    Step();
  }
  EXPECT_EQ(popups->openPopups().size(), 1u);
  box->OnClickCancle();
  // Closing may take some frames, and a question asked while the old box is still open would not
  // open a new one.
  eng->RunUntil([this] { return Box() == nullptr; }, kDt, 2);
  EXPECT_FALSE(eng->platform().app.quitRequested());
  AndroidKeyManager::MessageApplicationQuit();
  ASSERT_NE(Box(), nullptr);
  Box()->OnClickOK();
  EXPECT_TRUE(eng->platform().app.quitRequested());
}

TEST_F(LifecycleTest, ExitQuestionLeavesAnOpenMessageBoxAsItIs) {
  int okCalls = 0;
  UIMessageBox* error = PopUpManager::OnMessageBox("title", "the server is gone", MsbT_Warning,
                                                   [&](UIMessageBox* b) {
                                                     ++okCalls;
                                                     b->Close();
                                                   });
  ASSERT_NE(error, nullptr);
  for (int i = 0; i < 3; ++i) {
    AndroidKeyManager::MessageApplicationQuit();
    Step();
  }
  ASSERT_EQ(Box(), error);
  EXPECT_EQ(BoxText(), "the server is gone");
  // The exit question sets this flag on its own box, so false shows that it wrote nothing over the
  // error box.
  EXPECT_FALSE(error->GetDisableAndroidKey());
  EXPECT_EQ(std::count(popups->openPopups().begin(), popups->openPopups().end(), error), 1);
  // OK still runs the error box's own handler and does not quit the application.
  error->OnClickOK();
  EXPECT_EQ(okCalls, 1);
  EXPECT_FALSE(eng->platform().app.quitRequested());
  eng->RunUntil([this] { return Box() == nullptr; }, kDt, 2);
  AndroidKeyManager::MessageApplicationQuit();  // once the box has closed the question is offered
  EXPECT_EQ(BoxText(), OrbaltDataManager::ToLocalize("$strKey_UI_GameExit_Question"));
}

}  // namespace
