#include <gtest/gtest.h>

#include "HubFixture.h"
#include "net/LoginManager.h"
#include "net/SocialManager.h"

namespace {

using nettest::kDt;

struct LoginFixture : nettest::HubFixture {
  LoginManager* login = nullptr;
  engine::LocalGamesService* games = nullptr;
  std::vector<std::string> state;  // what reached the player state

  void SetUp() override {
    settings.Set("games_player_id", "gp-77");
    settings.Set("games_player_name", "Orion");
    HubFixture::SetUp();
    games = dynamic_cast<engine::LocalGamesService*>(&eng->platform().games);
    ASSERT_NE(games, nullptr);
    LoginManagerHooks& h = LoginManager::Hooks();
    h.SetUniqueID = [this](const std::string& id) { state.push_back("id " + id); };
    h.SetNickName = [this](const std::string& name) { state.push_back("name " + name); };
    h.LoadData = [this](const std::string& data) { state.push_back("load " + JsonObject::parse(data).dump()); };
    login = eng->Create("Title")->AddComponent<LoginManager>();
  }
  void TearDown() override {
    LoginManager::Hooks() = {};
    HubFixture::TearDown();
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
  EXPECT_EQ(state, (std::vector<std::string>{"id gp-77", "name Orion"}));
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(http.requests()[0]->request().url, "http://game.test/api/auth/login");
  EXPECT_EQ(Body(http.requests()[0]),
            Compact(R"({"uid": "gp-77", "nickName": "Orion", "paltform": 1, "device": 1, "device_model": "Headless"})"));
  Answer(1, R"({"token_key": "secret-token", "user": {"level": 3}})");
  EXPECT_TRUE(login->IsLoaginDone());
  ASSERT_EQ(state.size(), 3u);
  EXPECT_EQ(state[2], "load " + Compact(R"({"token_key": "secret-token", "user": {"level": 3}})"));
  EXPECT_FALSE(log.Contains("secret-token"));

  // The next visit of the title: the silent sign-in completes at once and logs in again.
  LoginManager* next = eng->Create("Title 2")->AddComponent<LoginManager>();
  SocialManager::Instance()->SocialInitialization([next] { next->OnSocialLoginComplete(); });
  EXPECT_EQ(http.requests().size(), 2u);
  Answer(1, "{}");
  EXPECT_TRUE(next->IsLoaginDone());
}

TEST_F(LoginFixture, NoProfileSendsNothing) {
  games->SetSignInOutcome(engine::LocalGamesService::SignIn::Silent, false);
  SignIn();
  login->OnSocialLoginComplete();  // called anyway: the games service has no player
  Step(10);
  EXPECT_TRUE(http.requests().empty());
  EXPECT_TRUE(state.empty());
  EXPECT_FALSE(login->IsLoaginDone());
}

TEST_F(LoginFixture, CompletionWhileALoginIsPendingChangesTheIdentityButSendsNothing) {
  SignIn();
  settings.Set("games_player_name", "Renamed");
  games->SignOut();
  games->Authenticate(false, nullptr);  // the client now reports the new name
  ASSERT_TRUE(eng->RunUntil([this] { return games->IsAuthenticated(); }, kDt, 2));
  login->OnSocialLoginComplete();
  EXPECT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(state.back(), "name Renamed");
  Answer(1, "{}");
  EXPECT_TRUE(login->IsLoaginDone());
}

TEST_F(LoginFixture, FailedLoginShowsTheErrorBoxAndLeavesTheFlagDown) {
  SignIn();
  Answer(0);
  EXPECT_FALSE(login->IsLoaginDone());
  EXPECT_NE(Box(), nullptr);
  EXPECT_EQ(state.size(), 2u);  // nothing loaded
}

TEST_F(LoginFixture, CompletionClearsTheFlagOfAnEarlierLogin) {
  SignIn();
  Answer(1, "{}");
  ASSERT_TRUE(login->IsLoaginDone());
  login->OnSocialLoginComplete();
  EXPECT_FALSE(login->IsLoaginDone());
  Answer(1, "{}");
  EXPECT_TRUE(login->IsLoaginDone());
}

TEST_F(LoginFixture, GuestLoginUsesTheDeviceIdentifier) {
  login->OnTestLogin("");
  const std::string device = eng->platform().app.deviceUniqueIdentifier();
  EXPECT_EQ(state, (std::vector<std::string>{"id " + device, "name guest"}));
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(Body(http.requests()[0]),
            Compact(("{\"uid\": \"" + device +
                     R"(", "nickName": "guest", "paltform": 0, "device": 0, "device_model": "Headless"})")
                        .c_str()));
  Answer(1, "{}");
  EXPECT_TRUE(login->IsLoaginDone());
  login->OnTestLogin("tester");
  EXPECT_EQ(state[3], "id tester");
}

TEST_F(LoginFixture, ReplyAfterTheTitleHasGoneStillLoadsThePlayerState) {
  SignIn();
  eng->Destroy(&login->gameObject());
  Answer(1, R"({"a": 1})");
  EXPECT_EQ(state.back(), "load " + Compact(R"({"a": 1})"));
}

}  // namespace
