// The games-service sign-in and the server login against the stand-in game server on a loopback port,
// through the real HTTP client.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/LoginManager.h"
#include "net/SocialManager.h"
#include "net/WebNetwork.h"
#include "player/GameData.h"
#include "support/DesignData.h"
#include "support/test_server.h"

namespace {

constexpr float kDt = 1.0f / 64.0f;

struct LoginE2E : ::testing::Test {
  testsupport::TestServer srv{testsupport::DesignOptions()};
  engine::CaptureLog log;
  engine::Settings settings;
  std::unique_ptr<engine::Engine> e;
  GameData record;  // stands in for the player state, which loads the same record from the reply
  int loads = 0;
  std::vector<std::string> identity;

  void SetUp() override {
    ASSERT_TRUE(orbalt_test::LoadDesignData());
    settings.Set("server_url", srv.BaseUrl());
    settings.Set("games_player_id", "e2e-player");
    settings.Set("games_player_name", "Lyra");
    e = std::make_unique<engine::Engine>(engine::PlatformOptions{.log = &log, .settings = &settings});
    LoginManagerHooks& h = LoginManager::Hooks();
    h.SetUniqueID = [this](const std::string& id) { identity.push_back(id); };
    h.SetNickName = [this](const std::string& name) { identity.push_back(name); };
    h.LoadData = [this](const std::string& data) {
      record = GameData();
      EXPECT_TRUE(record.StartJsonDecode(data));
      ++loads;
    };
  }
  void TearDown() override {
    LoginManager::Hooks() = {};
    e.reset();
  }
  // Frames until the predicate holds, with real time for the server to answer (at most 10 s).
  bool Frames(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      e->Step(kDt);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

TEST_F(LoginE2E, SignInAndLoginBringTheServersPlayerRecord) {
  LoginManager* login = e->Create("Title")->AddComponent<LoginManager>();
  SocialManager::Instance()->SocialInitialization([login] { login->OnSocialLoginComplete(); });
  ASSERT_TRUE(Frames([login] { return login->IsLoaginDone(); }));
  EXPECT_EQ(identity, (std::vector<std::string>{"e2e-player", "Lyra"}));
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(record.m_strAccessToken.empty());
  EXPECT_FALSE(log.Contains(record.m_strAccessToken));
  EXPECT_GE(record.m_nPlayerLevel, 1);
  EXPECT_EQ(record.m_nCurAdventureStageLevel, 1);
  EXPECT_FALSE(record.m_listCurrencyItem.empty());

  // A second visit of the title logs the same player in again.
  LoginManager* again = e->Create("Title 2")->AddComponent<LoginManager>();
  SocialManager::Instance()->SocialInitialization([again] { again->OnSocialLoginComplete(); });
  ASSERT_TRUE(Frames([again] { return again->IsLoaginDone(); }));
  EXPECT_EQ(loads, 2);
  EXPECT_FALSE(record.m_strAccessToken.empty());
}

TEST_F(LoginE2E, ServerDownLeavesTheLoginUndone) {
  // A loopback port with no server: the connection is refused.
  settings.Set("server_url", "http://127.0.0.1:1/");
  LoginManager* login = e->Create("Title")->AddComponent<LoginManager>();
  SocialManager::Instance()->SocialInitialization([login] { login->OnSocialLoginComplete(); });
  ASSERT_TRUE(Frames([] {
    return SocialManager::Instance()->IsSocialAuthenticated() && !WebNetwork::Instance()->IsDoingNetworkDataPacket(NDPT_Login);
  }));
  EXPECT_FALSE(login->IsLoaginDone());
  EXPECT_EQ(loads, 0);
}

}  // namespace
