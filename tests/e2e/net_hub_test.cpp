// The request hub over the libcurl client against the stand-in game server on loopback: a login that
// builds the player record, a stage update that the server applies, and the server's fault switches
// (a failed result, its error page, a request that is never answered).
#include <chrono>
#include <thread>

#include "net/HubFixture.h"
#include "support/test_server.h"

using namespace nettest;

namespace {

struct HubE2E : HubFixture {
  testsupport::TestServer srv{testsupport::DesignOptions()};
  engine::CurlHttp curl;  // gone before the server, so no kept-alive connection holds up its stop
  GameData game;

  engine::Http& Client() override { return curl; }
  void SetUp() override {
    HubFixture::SetUp();
    settings.Set("server_url", srv.BaseUrl());
    WebNetworkHooks& h = WebNetwork::Hooks();
    h.GetQuestInfos = [this] { return &game.m_listQuestInfo; };
    h.GetAccessToken = [this] { return game.m_strAccessToken; };
    h.GetPlayerLevel = [this] { return game.m_nPlayerLevel; };
    h.GetGoldCount = [] { return 4321.0; };
    h.GetSlotInfoList = [this] { return &game.m_listSlotInfo; };
    h.GetSkillInfos = [this] { return &game.m_listSkill; };
  }

  // Frames (with a short real pause each, as a real frame would take) until the predicate holds.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
  }
  bool Idle() { return !WebNetworkLib::Instance()->IsSending() && curl.activeCount() == 0; }

  void Login() {
    bool loaded = false;
    ASSERT_TRUE(hub->OnSendLogin("e2e-player", "Pilot", PT_PlayStore, DT_AOS, [&](const std::string& data) {
      loaded = game.StartJsonDecode(data);
    }));
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    ASSERT_FALSE(game.m_strAccessToken.empty());
  }
};

}  // namespace

TEST_F(HubE2E, LoginBuildsThePlayerRecordWithAToken) {
  Login();
  EXPECT_EQ(srv.server().TokenOwner(game.m_strAccessToken), "e2e-player");
  EXPECT_FALSE(game.m_listSlotInfo.empty());
  EXPECT_EQ(srv.server().Player("e2e-player")["profile"]["device_model"], "Headless");
  EXPECT_EQ(Box(), nullptr);
}

TEST_F(HubE2E, StageUpdateAndStageClearAreAppliedByTheServer) {
  Login();
  game.m_nPlayerLevel = 7;
  hub->UpdateInfoForStage();
  ASSERT_TRUE(RunUntil([&] { return !hub->IsDoingNetworkDataPacket(NDPT_UpdateInfoForStage); }));
  EXPECT_EQ(Box(), nullptr);
  server::Json record = srv.server().Player("e2e-player")["record"];
  EXPECT_EQ(record["player_level"], 7);
  EXPECT_EQ(record["gold"], 4321.0);

  // A stage clear: the server's stage reply decodes into the hub's record.
  bool cleared = false;
  int gems = -1;
  const double gemsBefore = record.value("gem", 0.0);
  const int stage = game.m_nCurAdventureStageLevel;
  ASSERT_TRUE(hub->OnSendStageCleaer(
      game.m_strAccessToken, stage, 4321, stItemInfo{1, 100}, 7, game.m_listSlotInfo,
      [&](packetRecvStageClear* r, stItemInfo reward) {
        cleared = true;
        gems = r->nGem;
        EXPECT_TRUE(r->bStageClearVideoReward);
        EXPECT_EQ(reward.dItemCount, 100);
      },
      nullptr));
  ASSERT_TRUE(RunUntil([&] { return cleared; }));
  EXPECT_EQ(Box(), nullptr) << BoxText();
  record = srv.server().Player("e2e-player")["record"];
  EXPECT_EQ(record["gold"], 4421.0);
  EXPECT_EQ(record["cur_adventure_stage_level"], stage + 1);
  EXPECT_EQ(record.value("gem", 0.0), gemsBefore + gems);
}

TEST_F(HubE2E, FaultSwitchesReachThePlayerAsErrorBoxes) {
  Login();
  int results = 0, done = 0;
  auto equip = [&] {
    return hub->OnSendEquipCharacter(game.m_strAccessToken, 4321, game.m_nEquipCharacterIndex,
                                     [&](int32_t, const std::string&) { ++results; }, [&] { ++done; });
  };

  server::Fault gold;
  gold.path = "equip/equipCharacter";
  gold.kind = server::Fault::Kind::Result;
  gold.result = WNRS_CURRENCY_GOLD_NOT_ENOUGH;
  gold.times = 1;
  srv.server().faults().Add(gold);
  ASSERT_TRUE(equip());
  ASSERT_TRUE(RunUntil([&] { return done == 1; }));
  EXPECT_EQ(BoxText(), "Not enough gold.");
  CloseBox();

  server::Fault page;
  page.path = "equip/equipCharacter";
  page.kind = server::Fault::Kind::ErrorPage;
  page.times = 1;
  srv.server().faults().Add(page);
  ASSERT_TRUE(equip());
  ASSERT_TRUE(RunUntil([&] { return done == 2; }));
  EXPECT_EQ(BoxText(), "The server had a problem. Please try again.");
  CloseBox();

  // No answer: the request fails once its time-out has passed, and the next one goes through.
  settings.Set("request_timeout", "0.3");
  server::Fault hang;
  hang.path = "equip/equipCharacter";
  hang.kind = server::Fault::Kind::Hang;
  hang.holdMs = 3000;
  hang.times = 1;
  srv.server().faults().Add(hang);
  ASSERT_TRUE(equip());
  ASSERT_TRUE(RunUntil([&] { return done == 3; }));
  EXPECT_EQ(BoxText().rfind("Network error(", 0), 0u) << BoxText();
  EXPECT_FALSE(hub->IsDoingNetworkDataPacket(NDPT_EquipCharacter));
  EXPECT_TRUE(Idle());
  CloseBox();
  settings.Set("request_timeout", "15");
  EXPECT_EQ(results, 0);
  ASSERT_TRUE(equip());
  ASSERT_TRUE(RunUntil([&] { return done == 4; }));
  EXPECT_EQ(results, 1);
  EXPECT_EQ(Box(), nullptr) << BoxText();
}
