/*
 * Drives the login from sign-in to a loaded player state, against the scripted HTTP client and the
 * local games service. A sign-in completion first writes the identity into the player state and
 * then sends the login request; the reply fills in the record and raises the login's done flag.
 * The tests therefore look at the state twice, before and after Answer, through the one string
 * that State builds. They also cover a missing profile, a second completion during a pending
 * login, unusable replies, the guest path and a title destroyed before its reply.
 */
#include <gtest/gtest.h>

#include "HubFixture.h"
#include "net/LoginManager.h"
#include "net/SocialManager.h"
#include "player/PlayerGameInfo.h"

namespace {

using nettest::kDt;

struct LoginFixture : nettest::HubFixture {
  LoginManager* login = nullptr;
  engine::LocalGamesService* games = nullptr;
  PlayerGameInfo* player = nullptr;

  void SetUp() override {
    settings.Set("games_player_id", "gp-77");
    settings.Set("games_player_name", "Orion");
    HubFixture::SetUp();
    // The tests need the local service's own controls, such as SetSignInOutcome and SignOut, hence
    // the cast; a null result ends SetUp before login is created.
    games = dynamic_cast<engine::LocalGamesService*>(&eng->platform().games);
    ASSERT_NE(games, nullptr);
    player = PlayerGameInfo::Instance();
    login = eng->Create("Title")->AddComponent<LoginManager>();
  }
  // The identity of the player state and the token of its record ("-" before any load).
  std::string State() const {
    return player->GetUniqueID() + " " + player->GetNickName() + " " +
           (player->GetGameData() ? player->GetGameData()->m_strAccessToken : std::string("-"));
  }
  // The title's silent sign-in with the login as its completion, until it has reported back.
  void SignIn() {
    SocialManager::Instance()->SocialInitialization([this] { login->OnSocialLoginComplete(); });
    ASSERT_TRUE(eng->RunUntil([] { return SocialManager::Instance()->IsSignInProcessDone(); }, kDt, 2));
  }
};

TEST_F(LoginFixture, SignInSendsTheLoginAndTheReplyBuildsThePlayerState) {
  SignIn();
  EXPECT_FALSE(login->IsLoaginDone());
  // Identity comes from the sign-in and the token from the reply, so the last part is still "-"
  // while the request is pending.
  EXPECT_EQ(State(), "gp-77 Orion -");
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(http.requests()[0]->request().url, "http://game.test/api/auth/login");
  EXPECT_EQ(Body(http.requests()[0]),
            Compact(R"({"uid": "gp-77", "nickName": "Orion", "paltform": 1, "device": 1, "device_model": "Headless"})"));
  Answer(1, R"({"access_token": "secret-token", "player_level": 3})");
  EXPECT_TRUE(login->IsLoaginDone());
  EXPECT_EQ(State(), "gp-77 Orion secret-token");
  EXPECT_EQ(player->GetPlayerLevel(), 3);
  EXPECT_FALSE(log.Contains("secret-token"));

  // The next visit of the title: the silent sign-in completes at once and logs in again.
  LoginManager* next = eng->Create("Title 2")->AddComponent<LoginManager>();
  // No frame is run before the count is checked: the service is already signed in, so the
  // completion runs inside this call and the second request is out at once.
  SocialManager::Instance()->SocialInitialization([next] { next->OnSocialLoginComplete(); });
  EXPECT_EQ(http.requests().size(), 2u);
  Answer(1, R"({"access_token": "second"})");
  EXPECT_TRUE(next->IsLoaginDone());
  EXPECT_EQ(State(), "gp-77 Orion second");
}

TEST_F(LoginFixture, NoProfileSendsNothing) {
  games->SetSignInOutcome(engine::LocalGamesService::SignIn::Silent, false);
  SignIn();
  login->OnSocialLoginComplete();  // called anyway: the games service has no player
  Step(10);
  EXPECT_TRUE(http.requests().empty());
  EXPECT_EQ(State(), "guest guest -");
  EXPECT_FALSE(login->IsLoaginDone());
}

TEST_F(LoginFixture, CompletionWhileALoginIsPendingChangesTheIdentityButSendsNothing) {
  SignIn();
  settings.Set("games_player_name", "Renamed");
  games->SignOut();
  games->Authenticate(false, nullptr);  // the client now reports the new name
  ASSERT_TRUE(eng->RunUntil([this] { return games->IsAuthenticated(); }, kDt, 2));
  login->OnSocialLoginComplete();
  // The identity is replaced although no second request goes out; the reply to the first one still
  // completes the login.
  EXPECT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(State(), "gp-77 Renamed -");
  Answer(1, R"({"access_token": "t"})");
  EXPECT_TRUE(login->IsLoaginDone());
}

TEST_F(LoginFixture, FailedLoginShowsTheErrorBoxAndLeavesTheFlagDown) {
  SignIn();
  Answer(0);
  EXPECT_FALSE(login->IsLoaginDone());
  EXPECT_NE(Box(), nullptr);
  EXPECT_EQ(State(), "gp-77 Orion -");  // nothing loaded
}

TEST_F(LoginFixture, AReplyWithoutAUsableRecordIsAFailedLogin) {
  // Without the token; with an element that does not decode (the rest of the record would be lost).
  SignIn();
  // The second record does carry a token, so it shows that one undecodable item is enough to
  // reject the whole reply.
  for (const char* data : {R"({"player_level": 3})", R"({"access_token": "t", "item": [{"ItemType": "Sword"}]})"}) {
    SCOPED_TRACE(data);
    // The first pass answers the request SignIn left pending; by the second pass that one has been
    // used up, so a new login must be started.
    if (http.activeCount() == 0) login->OnSocialLoginComplete();
    Answer(1, data);
    EXPECT_FALSE(login->IsLoaginDone());
    EXPECT_TRUE(login->IsLoginFailed());
    EXPECT_EQ(BoxText(), "The server had a problem. Please try again.");
    EXPECT_EQ(State(), "gp-77 Orion -");  // nothing loaded
    EXPECT_FALSE(player->m_bLoaded);
    // Closing the box makes the next pass prove that its own failure opened one.
    CloseBox();
  }
  // The same when the title has gone before the reply.
  login->OnSocialLoginComplete();
  // From here login points to a destroyed component, so the checks below use only the box and the
  // player state.
  eng->Destroy(&login->gameObject());
  Answer(1, "{}");
  EXPECT_NE(Box(), nullptr);
  EXPECT_EQ(State(), "gp-77 Orion -");
}

TEST_F(LoginFixture, CompletionClearsTheFlagOfAnEarlierLogin) {
  SignIn();
  Answer(1, R"({"access_token": "t"})");
  ASSERT_TRUE(login->IsLoaginDone());
  // The flag drops as soon as a new login starts, so it never reports the earlier success while
  // the new reply is awaited.
  login->OnSocialLoginComplete();
  EXPECT_FALSE(login->IsLoaginDone());
  Answer(1, R"({"access_token": "t"})");
  EXPECT_TRUE(login->IsLoaginDone());
}

TEST_F(LoginFixture, GuestLoginUsesTheDeviceIdentifier) {
  // An empty name selects the device identifier as uid, with paltform and device sent as 0 instead
  // of the 1 of a signed-in player; a name that is given, as with "tester" below, becomes the uid
  // itself.
  login->OnTestLogin("");
  const std::string device = eng->platform().app.deviceUniqueIdentifier();
  EXPECT_EQ(State(), device + " guest -");
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(Body(http.requests()[0]),
            Compact(("{\"uid\": \"" + device +
                     R"(", "nickName": "guest", "paltform": 0, "device": 0, "device_model": "Headless"})")
                        .c_str()));
  Answer(1, R"({"access_token": "t"})");
  EXPECT_TRUE(login->IsLoaginDone());
  login->OnTestLogin("tester");
  EXPECT_EQ(player->GetUniqueID(), "tester");
}

TEST_F(LoginFixture, ReplyAfterTheTitleHasGoneStillLoadsThePlayerState) {
  SignIn();
  eng->Destroy(&login->gameObject());
  Answer(1, R"({"access_token": "late"})");
  // The record is loaded into PlayerGameInfo, which outlives the title's object, so the token
  // arrives even with no LoginManager left to flag it.
  EXPECT_EQ(State(), "gp-77 Orion late");
}

}  // namespace
