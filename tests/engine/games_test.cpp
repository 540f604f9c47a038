/*
 * Exercises the local games service: sign-in, leaderboards, user lookup, saved games and screens.
 * Requests are given a callback, and the answer arrives from a later Poll once the simulated clock
 * has moved far enough, so a test makes a call, runs a frame and only then looks at the result.
 * Scores are kept in the in-memory files, which lets a second service on the same files stand for
 * a restart.
 */
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/games.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace {

struct LocalGames : ::testing::Test {
  engine::Settings settings;
  engine::MemoryFiles files;
  engine::SimulatedClock clock;
  engine::CaptureLog log;

  // Two frames of 0.25 s reach this delay exactly.
  LocalGames() { settings.Set("games_sign_in_delay", "0.5"); }
  // Advances the clock by dt and polls, as a frame does.
  static void Frame(engine::SimulatedClock& c, engine::GamesService& g, double dt = 0.25) {
    // The clock moves first, so that this Poll already sees a request that falls due in this
    // frame.
    c.Advance(dt);
    g.Poll();
  }
  void SignIn(engine::LocalGamesService& g) {
    g.Authenticate(false, nullptr);
    // Four frames are 1 s, twice the sign-in delay.
    for (int i = 0; i < 4; ++i) Frame(clock, g);
    ASSERT_TRUE(g.IsAuthenticated());
  }
};

TEST_F(LocalGames, SignInAnswersAfterItsDelayWithTheSettingsIdentity) {
  settings.Set("games_player_id", "p-7");
  settings.Set("games_player_name", "Nova");
  engine::LocalGamesService g(settings, files, clock, &log);
  int answers = 0;
  bool result = false;
  // Counting the answers as well as keeping the result shows a callback that runs early or twice.
  g.Authenticate(true, [&](bool ok) { ++answers, result = ok; });
  EXPECT_EQ(g.LocalUser(), nullptr);
  Frame(clock, g);  // 0.25 s: not yet
  EXPECT_EQ(answers, 0);
  Frame(clock, g);  // 0.5 s
  ASSERT_EQ(answers, 1);
  EXPECT_TRUE(result);
  ASSERT_NE(g.LocalUser(), nullptr);
  EXPECT_EQ(g.LocalUser()->id, "p-7");
  EXPECT_EQ(g.LocalUser()->userName, "Nova");
  EXPECT_EQ(g.pendingCount(), 0u);
}

TEST_F(LocalGames, OutcomesPerKindAndSilentSignInFailsAfterASignOut) {
  // Silent requests, those with true as first argument, fail from the start; interactive ones
  // still succeed.
  settings.Set("games_silent_sign_in", "false");
  engine::LocalGamesService g(settings, files, clock);
  std::vector<bool> results;
  auto record = [&](bool ok) { results.push_back(ok); };
  g.Authenticate(true, record);
  Frame(clock, g, 1);
  g.Authenticate(false, record);
  Frame(clock, g, 1);
  // Silent sign-in may succeed from here on, so the next silent failure can only come from the
  // sign-out.
  g.SetSignInOutcome(engine::LocalGamesService::SignIn::Silent, true);
  g.SignOut();
  g.Authenticate(true, record);  // no remembered account after the sign-out
  Frame(clock, g, 1);
  g.Authenticate(false, record);
  Frame(clock, g, 1);
  g.Authenticate(true, record);  // remembered again
  Frame(clock, g, 1);
  EXPECT_EQ(results, (std::vector<bool>{false, true, false, true, true}));
  EXPECT_EQ(g.signInAttempts(engine::LocalGamesService::SignIn::Silent), 3);
}

TEST_F(LocalGames, LeaderboardKeepsTheBestPerPlayerInTheDataFolder) {
  {
    // The block ends this service before the next one is built, so what the second one knows must
    // come from the files.
    engine::LocalGamesService g(settings, files, clock);
    // Starts as true so that the refusal has to arrive through the callback to pass.
    bool signedOutOk = true;
    g.ReportScore("best_stage", 5, [&](bool ok) { signedOutOk = ok; });
    Frame(clock, g);
    EXPECT_FALSE(signedOutOk);
    SignIn(g);
    g.ReportScore("best_stage", 12, nullptr);
    // 9 does not replace the better 12, yet it counts as reported. The 5 sent while signed out
    // does not, which makes two reported scores.
    g.ReportScore("best_stage", 9, nullptr);
    EXPECT_EQ(g.BestScore("best_stage"), 12);
    EXPECT_EQ(g.reportedScores().size(), 2u);
    g.AddBoardEntry("best_stage", "rival", "Rival", 30);
  }
  ASSERT_TRUE(files.Exists("games/service.json"));
  engine::LocalGamesService again(settings, files, clock);
  // The stored best can be read before anyone has signed in.
  EXPECT_EQ(again.BestScore("best_stage"), 12);
  SignIn(again);
  std::vector<engine::GamesScore> page;
  std::optional<engine::GamesScore> mine;
  again.LoadScores("best_stage", 1, 10, [&](bool ok, const auto& s, const auto& m) {
    EXPECT_TRUE(ok);
    page = s, mine = m;
  });
  Frame(clock, again);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].userId, "rival");
  EXPECT_EQ(page[0].rank, 1);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->rank, 2);
  EXPECT_EQ(mine->value, 12);
  std::vector<engine::GamesUserProfile> users;
  // An unknown id is left out instead of failing the request: three ids asked, two profiles
  // returned.
  again.LoadUsers({"rival", "local-player", "nobody"}, [&](const auto& u) { users = u; });
  Frame(clock, again);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].userName, "Rival");
  EXPECT_EQ(users[1].userName, "Pilot");
}

TEST_F(LocalGames, DamagedStateFileIsLoggedAndReadAsEmpty) {
  // This is well-formed JSON, so it is the shape of the data that is refused, not its syntax.
  ASSERT_TRUE(files.Write("games/service.json", "{\"leaderboards\": {\"best_stage\": {\"x\": 3}}}"));
  engine::LocalGamesService g(settings, files, clock, &log);
  EXPECT_EQ(g.BestScore("best_stage"), std::nullopt);
  EXPECT_TRUE(log.Contains("damaged"));
}

TEST_F(LocalGames, SavedGamesKeepBytesAndRefuseUnsafeNames) {
  engine::LocalGamesService g(settings, files, clock);
  SignIn(g);
  bool committed = false;
  // Taken before the frame moves the clock by 0.25 s: the save carries the time of the commit
  // call, not that of its answer.
  const engine::DateTime commitTime = engine::DateTime::FromSystemTime(clock.UtcNow());
  // The explicit length of 3 is needed because the zero byte would otherwise end the string after
  // one byte.
  g.CommitSavedGame("Slot_1", std::string("\x01\x00\xff", 3), "first", [&](bool ok) { committed = ok; });
  Frame(clock, g);
  EXPECT_TRUE(committed);
  engine::GamesSavedGame meta;
  g.OpenSavedGame("Slot_1", [&](bool ok, const engine::GamesSavedGame& s) {
    EXPECT_TRUE(ok);
    meta = s;
  });
  std::string bytes;
  g.ReadSavedGame("Slot_1", [&](bool ok, const std::string& b) {
    EXPECT_TRUE(ok);
    bytes = b;
  });
  Frame(clock, g);
  EXPECT_EQ(meta.description, "first");
  EXPECT_EQ(meta.lastModified, commitTime);
  EXPECT_EQ(bytes, std::string("\x01\x00\xff", 3));
  // A parent step, a separator, a leading dot and an empty name are each refused, through the
  // callback.
  for (const char* bad : {"../x", "a/b", ".hidden", ""}) {
    bool ok = true;
    g.OpenSavedGame(bad, [&](bool r, const engine::GamesSavedGame&) { ok = r; });
    Frame(clock, g);
    EXPECT_FALSE(ok) << bad;
  }
}

TEST_F(LocalGames, ScreensAreRecordedCalls) {
  engine::LocalGamesService g(settings, files, clock);
  g.ShowLeaderboardUI();
  g.ShowAchievementsUI();
  EXPECT_EQ(g.shownScreens(), (std::vector<std::string>{"leaderboard", "achievements"}));
}

}  // namespace
