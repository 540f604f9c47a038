// The games-service sign-in and the server login, which builds the player state, against the stand-in game server on a loopback port,
// through the real HTTP client.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/LoginManager.h"
#include "net/SocialManager.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"
#include "support/DesignData.h"
#include "support/test_server.h"

namespace {

constexpr float kDt = 1.0f / 64.0f;

struct LoginE2E : ::testing::Test {
  testsupport::TestServer srv{testsupport::DesignOptions()};
  engine::CaptureLog log;
  engine::Settings settings;
  std::unique_ptr<engine::Engine> e;

  void SetUp() override {
    ASSERT_TRUE(orbalt_test::LoadDesignData());
    settings.Set("server_url", srv.BaseUrl());
    settings.Set("games_player_id", "e2e-player");
    settings.Set("games_player_name", "Lyra");
    e = std::make_unique<engine::Engine>(engine::PlatformOptions{.log = &log, .settings = &settings});
  }
  void TearDown() override { e.reset(); }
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

TEST_F(LoginE2E, SignInAndLoginBuildTheWholePlayerState) {
  PlayerGameInfo* player = PlayerGameInfo::Instance();
  player->Init(true);
  LoginManager* login = e->Create("Title")->AddComponent<LoginManager>();
  SocialManager::Instance()->SocialInitialization([login] { login->OnSocialLoginComplete(); });
  ASSERT_TRUE(Frames([login] { return login->IsLoaginDone(); }));
  EXPECT_EQ(player->GetUniqueID(), "e2e-player");
  EXPECT_EQ(player->GetNickName(), "Lyra");
  ASSERT_NE(player->GetGameData(), nullptr);
  const std::string token = player->GetAccessToken();
  EXPECT_FALSE(token.empty());
  EXPECT_FALSE(log.Contains(token));
  EXPECT_GE(player->GetPlayerLevel(), 1);
  EXPECT_EQ(player->GetCurStageLevel(), 1);
  ASSERT_NE(player->GetCurStageData(), nullptr);
  EXPECT_FALSE(player->GetGameData()->m_listCurrencyItem.empty());
  EXPECT_FALSE(player->GetItems().empty());
  EXPECT_NE(player->GetEquipCharacterItem(), nullptr);
  EXPECT_NE(player->GetEquipSpaceShipItem(), nullptr);
  EXPECT_NE(player->GetEquipUserWeaponItem(), nullptr);

  // A second visit of the title logs the same player in again and rebuilds the state.
  LoginManager* again = e->Create("Title 2")->AddComponent<LoginManager>();
  SocialManager::Instance()->SocialInitialization([again] { again->OnSocialLoginComplete(); });
  ASSERT_TRUE(Frames([again] { return again->IsLoaginDone(); }));
  EXPECT_FALSE(player->GetAccessToken().empty());
  EXPECT_EQ(player->GetUniqueID(), "e2e-player");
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
  EXPECT_EQ(PlayerGameInfo::Instance()->GetGameData(), nullptr);
}

}  // namespace
