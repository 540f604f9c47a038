// The hub's callbacks and the transport's listener belong to their instances: the game's installation
// hands them in, and an engine made afterwards (a new run, the next test) starts without them.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "net/WebNetwork.h"
#include "scenes/GameScenes.h"

namespace {

using nettest::kDt;

struct GameRun {
  engine::CaptureLog log;
  engine::SimulatedClock clock;
  engine::Settings settings;
  engine::FakeHttp http{&clock};
  engine::Engine e{engine::PlatformOptions{.log = &log, .clock = &clock, .http = &http, .settings = &settings}};
};

TEST(HubWiring, TheInstalledGameHandsTheHubItsCallbacks) {
  GameRun run;
  std::string why;
  ASSERT_TRUE(InstallGame(run.e, {}, &why)) << why;
  ASSERT_TRUE(WebNetwork::IsInited());
  const WebNetworkHooks& h = WebNetwork::Hooks();
  EXPECT_TRUE(h.OnGotoTitle && h.OnExit && h.GetQuestInfos && h.GetAccessToken && h.HoldPlayerRecord);
}

TEST(HubWiring, ANewEngineStartsWithoutTheCallbacksOfTheLastOne) {
  int ended = 0;
  {
    GameRun first;
    WebNetwork::Hooks().GetAccessToken = [] { return std::string("old"); };
    WebNetworkLib::Instance()->SetOnRequestEnded([&](std::string_view, int32_t) { ++ended; });
    ASSERT_TRUE(WebNetwork::Instance()->OnSendRankPlay("t", nullptr, nullptr));
    first.http.Reply(first.http.Next(), 200, R"({"result": 1})");
    first.e.Step(kDt);
    EXPECT_EQ(ended, 1);
  }
  GameRun second;
  EXPECT_FALSE(WebNetwork::Hooks().GetAccessToken);
  ASSERT_TRUE(WebNetwork::Instance()->OnSendRankPlay("t", nullptr, nullptr));
  second.http.Reply(second.http.Next(), 200, R"({"result": 1})");
  second.e.Step(kDt);
  EXPECT_EQ(ended, 1);
}

}  // namespace
