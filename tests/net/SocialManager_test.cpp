/*
 * Runs SocialManager against a local games service on a simulated clock, so that each answer comes
 * on a known frame. A sign-in goes from the manager to the service, which answers after a delay
 * while the tests step frames; a successful silent one runs its callback and then sets the done
 * flag. Tests choose outcomes and settings before they start an attempt, since the service answers
 * from them. Scores, achievements and cloud saves depend on that signed-in state, and the tests
 * check both sides of it. Saves go to in-memory files, which the cloud test reads and damages
 * directly.
 */
#include <gtest/gtest.h>

#include "net/GoogleSocialSystem.h"
#include "net/SocialManager.h"
#include "player/SerializerJson.h"
#include "support/DesignData.h"

namespace {

// 0.015625 s is exact in binary, so 64 frames add up to one second without rounding.
constexpr float kDt = 1.0f / 64.0f;
using SignIn = engine::LocalGamesService::SignIn;

// Member order matters: the service refers to the settings, files, clock and log, and the engine
// points to all of them. Destruction runs in reverse, so the engine goes first.
struct SocialFixture : ::testing::Test {
  engine::CaptureLog log;
  engine::Settings settings;
  engine::MemoryFiles files;
  engine::SimulatedClock clock;
  engine::LocalGamesService games{settings, files, clock, &log};
  engine::Engine e{engine::PlatformOptions{
      .log = &log, .clock = &clock, .files = &files, .settings = &settings, .games = &games}};
  // Fetched after e is constructed, because the manager's object lives in that engine.
  SocialManager* sm = SocialManager::Instance();
  int completes = 0, fails = 0;

  // 0.25 s is 16 frames, which leaves time to look at the state while an attempt is still running.
  SocialFixture() { games.SetSignInDelay(0.25); }
  SocialManager::Callback Complete() { return [this] { ++completes; }; }
  SocialManager::Callback Fail() { return [this] { ++fails; }; }
  // Frames until the latest sign-in attempt has reported back (at most 2 s).
  bool Settle() { return e.RunUntil([this] { return sm->IsSignInProcessDone() && games.pendingCount() == 0; }, kDt, 2); }
  // Leaves completes at 1, so tests that call this go on counting from there.
  void SignedIn() {
    sm->SocialInitialization(Complete());
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(sm->IsSocialAuthenticated());
  }
};

TEST_F(SocialFixture, FirstSilentSignInThatFailsEndsTheAttemptWithoutCallbacks) {
  games.SetSignInOutcome(SignIn::Silent, false);
  // The done flag is false both before an attempt and during one, so it cannot tell idle from
  // running.
  EXPECT_FALSE(sm->IsSignInProcessDone());
  sm->SocialInitialization(Complete());
  EXPECT_TRUE(games.activated());
  EXPECT_FALSE(sm->IsSignInProcessDone());
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(sm->IsSocialAuthenticated());
  EXPECT_EQ(completes + fails, 0);
  EXPECT_EQ(sm->GetMyProfile(), std::nullopt);
  EXPECT_TRUE(log.Contains("Social sign-in failed"));

  // The title then starts the interactive sign-in, which clears the done flag until it answers.
  sm->SocialLogin(Complete(), Fail());
  EXPECT_FALSE(sm->IsSignInProcessDone());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(fails, 0);
  EXPECT_TRUE(sm->IsSocialAuthenticated());
}

TEST_F(SocialFixture, CompletionRunsSignedInAndBeforeTheDoneFlag) {
  settings.Set("games_player_id", "g-42");
  settings.Set("games_player_name", "Vega");
  // Both start as the opposite of what is expected, so a callback that never ran fails the checks
  // too.
  bool doneInside = true, authInside = false;
  std::optional<engine::GamesUserProfile> profile;
  sm->SocialInitialization([&] {
    doneInside = sm->IsSignInProcessDone();
    authInside = sm->IsSocialAuthenticated();
    profile = sm->GetMyProfile();
  });
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(doneInside);
  EXPECT_TRUE(authInside);
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->id, "g-42");
  EXPECT_EQ(profile->userName, "Vega");
}

TEST_F(SocialFixture, ReturningToTheTitleWhileSignedInCompletesAtOnce) {
  SignedIn();
  ASSERT_EQ(completes, 1);
  // The callback runs inside the call. The count of silent attempts stays at 1, which shows that
  // the service was not asked again.
  sm->SocialInitialization(Complete());
  EXPECT_EQ(completes, 2);  // no frame needed
  EXPECT_EQ(games.signInAttempts(SignIn::Silent), 1);
  // An interactive sign-in while signed in: no callback, the done flag stays set.
  sm->SocialLogin(Complete(), Fail());
  EXPECT_TRUE(sm->IsSignInProcessDone());
  // One second is four times the sign-in delay, so an attempt started by mistake would have
  // reported by now.
  e.RunFor(1, kDt);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(fails, 0);
  EXPECT_EQ(games.signInAttempts(SignIn::Interactive), 0);
}

TEST_F(SocialFixture, FailedInteractiveSignInRunsTheFailureCallback) {
  // The silent sign-in has to fail as well: if it succeeded, SocialLogin would find the player
  // signed in and run neither callback.
  games.SetSignInOutcome(SignIn::Silent, false);
  games.SetSignInOutcome(SignIn::Interactive, false);
  sm->SocialInitialization(Complete());
  ASSERT_TRUE(Settle());
  sm->SocialLogin(Complete(), Fail());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(sm->IsSignInProcessDone());
  EXPECT_FALSE(sm->IsSocialAuthenticated());
}

TEST_F(SocialFixture, SignOutLeavesTheDoneFlagAndNeedsAnInteractiveSignIn) {
  SignedIn();
  sm->SocialLogOut();
  EXPECT_FALSE(sm->IsSocialAuthenticated());
  // The wrapper's own field stays true after a sign-out, so the current state has to be asked of
  // IsSocialAuthenticated.
  EXPECT_TRUE(sm->socialSystem()->m_bSocialAuthenticated);
  EXPECT_TRUE(sm->IsSignInProcessDone());
  // Back at the title: the silent sign-in finds no remembered account.
  sm->SocialInitialization(Complete());
  e.RunFor(1, kDt);
  EXPECT_FALSE(sm->IsSocialAuthenticated());
  // Still the 1 from SignedIn: the silent attempt after a sign-out adds nothing, although the
  // second that ran is longer than the delay.
  EXPECT_EQ(completes, 1);
  sm->SocialLogin(Complete(), Fail());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(completes, 2);
}

// SocialInitialization is not called here. Until it has been, SocialLogin starts no attempt and
// runs neither callback, and the queries give false or null.
TEST_F(SocialFixture, WithoutAWrapperEverythingIsQuiet) {
  EXPECT_FALSE(sm->IsSocialAuthenticated());
  EXPECT_FALSE(sm->IsSignInProcessDone());
  EXPECT_FALSE(sm->IsCloudDataAuthenticated());
  EXPECT_FALSE(sm->IsGoogleLoadSaveProcessDone());
  EXPECT_FALSE(sm->GetLeaderBoardScore(nullptr));
  EXPECT_EQ(sm->GetLeaderBoardInfo(), nullptr);
  sm->SocialLogin(Complete(), Fail());
  sm->SendLeaderBoardScore(3);
  sm->ShowLeaderBoardUI();
  e.RunFor(1, kDt);
  EXPECT_EQ(completes + fails, 0);
  EXPECT_TRUE(games.shownScreens().empty());
  EXPECT_EQ(games.signInAttempts(SignIn::Interactive), 0);
  sm->ShowAchievementUI();  // opened wrapper or not
  EXPECT_EQ(games.shownScreens(), (std::vector<std::string>{"achievements"}));
}

TEST_F(SocialFixture, BestStageGoesToTheLeaderboardOnlyWhileSignedIn) {
  settings.Set("games_leaderboard_id", "board_x");
  games.SetSignInOutcome(SignIn::Silent, false);
  sm->SocialInitialization(Complete());
  ASSERT_TRUE(Settle());
  // The log line is written in both states and ends with the signed-in state; only the signed-in
  // call goes on to the service.
  sm->SendLeaderBoardScore(4);  // signed out: dropped after the log line
  EXPECT_TRUE(log.Contains("!! SendLeaderBoardScore =>  : 4 -- False"));
  sm->SocialLogin(Complete(), Fail());
  ASSERT_TRUE(Settle());
  // 32 frames after the sign-in, long enough for a queued score to show up if the 4 had been kept.
  e.RunFor(0.5, kDt);
  EXPECT_TRUE(games.reportedScores().empty());  // not reported later
  sm->SendLeaderBoardScore(7);
  EXPECT_TRUE(log.Contains("!! SendLeaderBoardScore => Pilot : 7 -- True"));
  e.Step(kDt);
  EXPECT_TRUE(log.Contains("SendLeaderBoardScore reported => Pilot : 7"));
  EXPECT_EQ(games.BestScore("board_x"), 7);
  // The service keeps its own state in the files, so a reported score leaves a file behind.
  EXPECT_TRUE(files.Exists("games/service.json"));
  sm->ShowLeaderBoardUI();
  EXPECT_EQ(games.shownScreens(), (std::vector<std::string>{"leaderboard"}));
}

TEST_F(SocialFixture, LeaderboardLoadFillsEntriesWithProfilesInRankOrder) {
  SignedIn();
  const std::string board = settings.Get("games_leaderboard_id");
  // With 50 and 20 on the board, the player's 30 lands between them: Ace, Pilot, Blaze, and rank
  // 2. The step after sending lets the score reach the board before the load.
  games.AddBoardEntry(board, "r1", "Ace", 50);
  games.AddBoardEntry(board, "r2", "Blaze", 20);
  sm->SendLeaderBoardScore(30);
  e.Step(kDt);
  int done = 0;
  ASSERT_TRUE(sm->GetLeaderBoardScore([&] { ++done; }));
  EXPECT_TRUE(sm->IsLeaderBoardLoading());
  // Returns true because a load is running, but this callback is dropped: if it ran, done would
  // reach 100 or more.
  ASSERT_TRUE(sm->GetLeaderBoardScore([&] { done += 100; }));  // a second routine is not started
  ASSERT_TRUE(e.RunUntil([&] { return done > 0; }, kDt, 1));
  // Extra frames after the first callback, so that a second routine would have time to change
  // done.
  e.RunFor(0.2, kDt);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(sm->IsLeaderBoardLoading());
  const auto& list = *sm->GetLeaderBoardInfo();
  ASSERT_EQ(list.size(), 3u);
  std::vector<std::string> names;
  for (const auto& info : list) names.push_back(info.profile ? info.profile->userName : "?");
  EXPECT_EQ(names, (std::vector<std::string>{"Ace", "Pilot", "Blaze"}));
  ASSERT_TRUE(sm->GetMyScore());
  EXPECT_EQ(sm->GetMyScore()->rank, 2);
  // Paged variant: pages of 25 until the page index passes 3, here ended early by an empty page.
  auto* google = static_cast<GoogleSocialSystem*>(sm->socialSystem());
  // The flag and the list still hold the result of the load above. Without clearing both, the wait
  // would end at once and the 3 entries could be the old ones.
  google->m_bLeaderBoardProcessDone = false;
  google->m_listScore.clear();
  google->callbackLeaderBoardScorePage({}, 1);
  ASSERT_TRUE(e.RunUntil([&] { return sm->socialSystem()->IsLeaderBoardProcessDone(); }, kDt, 1));
  EXPECT_EQ(google->m_listScore.size(), 3u);
}

TEST_F(SocialFixture, AchievementsReportAndLoadWhileSignedIn) {
  sm->SocialInitialization(Complete());
  // The sign-in has started but not answered. The load below returns 2 achievements, not 3, so
  // this one was not kept for later.
  sm->SendAchievement("ach_a", 50.0f);  // not signed in yet: dropped
  ASSERT_TRUE(Settle());
  sm->SendAchievement("ach_b", 100.0f);
  sm->SendAchievementCount("ach_c", 3);
  std::vector<engine::GamesAchievement> loaded;
  // Asked for in the same frame as the two reports, yet its result includes both.
  sm->GetAchievement([&](const std::vector<engine::GamesAchievement>& a) { loaded = a; });
  e.Step(kDt);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].id, "ach_b");
  EXPECT_TRUE(loaded[0].completed);
  // The count of 3 comes back as the percent value.
  EXPECT_EQ(loaded[1].percentCompleted, 3);
}

// The smallest record that can be saved: encoding and decoding must use the same key, or the text
// would not survive the round trip.
struct Note : SerializerJson {
  std::string text;
  JsonObject& JsonEncode() override {
    m_JsonObject["text"] = text;
    return m_JsonObject;
  }
  void JsonDecode() override { GetJsonObjectValue("text", text); }
};

TEST_F(SocialFixture, CloudSlotSavesAndRestoresTheEncipheredRecord) {
  ASSERT_TRUE(orbalt_test::LoadDesignData());
  std::vector<stResultCloudData> results;
  // Each answer is appended, so the size counts callbacks and the index tells which call was
  // answered.
  auto collect = [&](const stResultCloudData& r) { results.push_back(r); };
  Note note;
  note.text = "saved";
  sm->SocialInitialization(Complete());
  // The first argument is false to save and true to restore, and it comes back in m_bRestore.
  sm->SaveLoadCloudData(false, &note, collect);  // not signed in: answered at once, unsuccessful
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].m_bSuccess);
  ASSERT_TRUE(Settle());

  sm->SaveLoadCloudData(false, &note, collect);
  EXPECT_FALSE(sm->IsGoogleLoadSaveProcessDone());
  // The size checked below is 2, not 3, so a caller that gets no answer while busy has to try
  // again itself.
  sm->SaveLoadCloudData(true, &note, collect);  // busy: no callback at all
  ASSERT_TRUE(e.RunUntil([&] { return sm->IsGoogleLoadSaveProcessDone(); }, kDt, 1));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[1].m_bSuccess);
  EXPECT_FALSE(results[1].m_bRestore);
  std::string stored;
  ASSERT_TRUE(files.Read("games/saves/Skyvanedata.bytes", stored));
  EXPECT_EQ(stored.size() % 8, 0u);
  EXPECT_EQ(stored.find("saved"), std::string::npos);  // enciphered

  // A new record, so its text can only have come from the slot.
  Note back;
  sm->SaveLoadCloudData(true, &back, collect);
  ASSERT_TRUE(e.RunUntil([&] { return sm->IsGoogleLoadSaveProcessDone(); }, kDt, 1));
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[2].m_bRestore);
  EXPECT_TRUE(results[2].m_bSuccess);
  EXPECT_TRUE(results[2].m_bIsHaveData);
  EXPECT_EQ(back.text, "saved");

  // Bytes that cannot be deciphered restore nothing and are not reported as data.
  ASSERT_TRUE(files.Write("games/saves/Skyvanedata.bytes", "not a cipher"));
  Note damaged;
  sm->SaveLoadCloudData(true, &damaged, collect);
  ASSERT_TRUE(e.RunUntil([&] { return sm->IsGoogleLoadSaveProcessDone(); }, kDt, 1));
  ASSERT_EQ(results.size(), 4u);
  // m_bSuccess is true although no record came out, so callers must also check m_bIsHaveData
  // before they use the restored record.
  EXPECT_TRUE(results[3].m_bSuccess);
  EXPECT_FALSE(results[3].m_bIsHaveData);
  EXPECT_EQ(damaged.text, "");
}

TEST_F(SocialFixture, ResultsArrivingAfterTheManagerIsGoneDoNothing) {
  sm->SocialInitialization(Complete());
  // Destroyed while the sign-in is pending; the second that follows outlasts the 0.25 s delay, so
  // the answer arrives with no manager to take it.
  e.Destroy(&sm->gameObject());
  e.RunFor(1, kDt);
  EXPECT_EQ(completes, 0);
  // Asked through the static function, because sm no longer points to a live manager.
  EXPECT_FALSE(SocialManager::IsInited());
}

}  // namespace
