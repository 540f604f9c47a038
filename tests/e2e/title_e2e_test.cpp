// From a cold start against the stand-in server: intro, title sequence, start panel and the game scene,
// and the title's answers to maintenance, a newer version and failed requests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "app/HeadlessRunner.h"
#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "player/PlayerGameInfo.h"
#include "scenes/GameScenes.h"
#include "scenes/TitleManager.h"
#include "support/DesignData.h"
#include "support/test_server.h"
#include "support/TempFolder.h"
#include "ColdStart.h"

namespace {

using e2etest::ColdStart;
using e2etest::Fail;

struct TitleRun : ::testing::Test, ColdStart {
  void TearDown() override { Stop(); }
};

TEST_F(TitleRun, ColdStartReachesTheStartPanelAndTheGameScene) {
  Boot(testsupport::DesignOptions(), RunOptions{.exitAt = "game"});
  ASSERT_EQ(runner->Run(), 0) << out.str();

  EXPECT_EQ(Texts("scene"), (std::vector<std::string>{"scene Intro", "scene Title", "scene Game"}));
  // Signed in silently: 60 % never shows.
  EXPECT_EQ(Texts("loading"), (std::vector<std::string>{"loading 0%", "loading 30%", "loading 70%", "loading 100%"}));
  EXPECT_EQ(Texts("request"),
            (std::vector<std::string>{"request shop/onGetShopInfo -> 1", "request auth/login -> 1",
                                      "request check/onServerCheck -> 1", "request check/onVersionCheck -> 1",
                                      "request event/onGetEvent -> 1", "request rank/getRankInfo -> 1",
                                      "request rank/getRankRewradResult -> 1"}));
  EXPECT_TRUE(PlayerGameInfo::Instance()->m_bLoaded);
  EXPECT_FALSE(PlayerGameInfo::Instance()->GetAccessToken().empty());

  // The intro: the start button after 2 s, the title 2 s after the tap.
  double title = runner->TimeOf("scene Title");
  EXPECT_NEAR(title, 4.0, 0.1);
  // The shop reply (the next frame: frames wait for it), then logo fade-in, 1.5 s, fade-out, 0.2 s, title art
  // 2 s, rights notice: the loading label after 5.6 s and a few frames.
  double toLoading = runner->TimeOf("loading 0%") - title;
  EXPECT_GE(toLoading, 5.6);
  EXPECT_LE(toLoading, 5.6 + 6.0 / 60);
  // The start panel opens 0.3 s after the count has reached 100 % (1 s after the last step), and the game
  // scene 2 s after the tap.
  double game = runner->TimeOf("scene Game");
  EXPECT_GE(game - runner->TimeOf("loading 100%"), 1.0 + 0.3 + 2.0 - 0.05);
  EXPECT_EQ(Texts("popup"), (std::vector<std::string>{"popup UI_LOADING"}));
}

// Frames wait for the replies in flight: a slow server changes nothing in the run's game-time trace.
TEST(TitleTrace, ColdStartTraceIsTheSameWhateverTheServersLatency) {
  auto trace = [](int delayMs) {
    ColdStart run;
    run.Boot(testsupport::DesignOptions(), RunOptions{.exitAt = "game"});
    server::Fault slow;  // every path
    slow.delayMs = delayMs;
    if (delayMs > 0) run.srv->server().faults().Add(slow);
    EXPECT_EQ(run.runner->Run(), 0) << run.out.str();
    std::vector<std::pair<double, std::string>> lines;
    for (const ProgressLine& l : run.runner->lines()) lines.emplace_back(l.time, l.text);
    return lines;
  };
  const auto prompt = trace(0);
  const auto slow = trace(150);
  EXPECT_GE(prompt.size(), 15u);
  EXPECT_EQ(prompt, slow);
}

TEST_F(TitleRun, MaintenanceNoticeQuitsOnOk) {
  server::Options o = testsupport::DesignOptions();
  Boot(o);
  srv->server().faults().Add(Fail("check/onServerCheck", server::Fault::Kind::Result, 97));
  ASSERT_TRUE(RunUntil([&] { return app->quitRequested(); })) << out.str();
  auto popups = Texts("popup UI_MESSAGEBOX");
  ASSERT_EQ(popups.size(), 1u) << out.str();
  EXPECT_FALSE(StartPanelOpen());
  EXPECT_TRUE(Texts("request check/onVersionCheck").empty());
}

TEST_F(TitleRun, AnotherVersionOpensTheStorePageAndQuits) {
  server::Options o = testsupport::DesignOptions();
  o.clientVersion = "9.9.9";
  Boot(o);
  ASSERT_TRUE(RunUntil([&] { return app->quitRequested(); })) << out.str();
  ASSERT_EQ(app->openedUrls().size(), 1u);
  EXPECT_EQ(app->openedUrls()[0], settings.Get("store_link") + settings.Get("app_id"));
  EXPECT_EQ(Texts("loading 30%").size(), 0u);
}

TEST_F(TitleRun, VersionTextsPassOnlyWhenEmptyOrEqual) {
  struct Case {
    const char* server;
    const char* app;
    bool update;
  };
  for (const Case& c : {Case{"", "1.0.0", false}, Case{"1.0.0a", "1.0.0a", false}, Case{"1.0.0A", "1.0.0a", true},
                        Case{"1.0.1", "1.0.0", true}}) {
    TearDown();
    server::Options o = testsupport::DesignOptions();
    o.clientVersion = c.server;
    settings.Set("app_version", c.app);
    Boot(o);
    ASSERT_TRUE(RunUntil([&] { return StartPanelOpen() || app->quitRequested(); })) << out.str();
    EXPECT_EQ(app->quitRequested(), c.update) << c.server << " / " << c.app;
    EXPECT_EQ(app->openedUrls().size(), c.update ? 1u : 0u);
  }
}

TEST_F(TitleRun, KoreanLanguagePlaysTheKoreanTitleArt) {
  prefs.SetString("LanguageCode", "Korean");
  Boot();
  ASSERT_TRUE(RunUntil([&] { return !Texts("loading 0%").empty(); })) << out.str();
  EXPECT_TRUE(Title()->m_aniSkyvane->gameObject().activeInHierarchy());
  EXPECT_FALSE(Title()->m_aniSkyvane_Eng->gameObject().activeInHierarchy());
}

TEST_F(TitleRun, ASecondTapOnTheStartButtonDoesNothing) {
  Boot(testsupport::DesignOptions(), RunOptions{.exitAt = "title-ready"});
  ASSERT_EQ(runner->Run(), 0) << out.str();
  ASSERT_EQ(Title()->runningRoutineCount(), 0u);
  Title()->OnClickGameStart();
  Title()->OnClickGameStart();
  EXPECT_EQ(Title()->runningRoutineCount(), 1u);  // one game start, not two
  uint64_t loads = e->sceneLoadCount();
  e->RunFor(3, 1.0f / 60);
  EXPECT_EQ(e->sceneLoadCount(), loads + 1);
  EXPECT_EQ(e->activeSceneName(), kGameScene);
}

TEST_F(TitleRun, FailedChecksAndLoginAreAskedAgainAfterTheirBox) {
  Boot();
  srv->server().faults().Add(Fail("check/onServerCheck", server::Fault::Kind::Result, 0, 1));
  srv->server().faults().Add(Fail("check/onVersionCheck", server::Fault::Kind::ErrorPage, 0, 1));
  srv->server().faults().Add(Fail("auth/login", server::Fault::Kind::Result, 0, 1));
  ASSERT_TRUE(RunUntil([&] { return StartPanelOpen(); })) << out.str();
  // Each failure showed its box, the runner tapped OK, and the step ran again.
  EXPECT_EQ(Texts("popup UI_MESSAGEBOX").size(), 3u) << out.str();
  EXPECT_EQ(Texts("request check/onServerCheck"),
            (std::vector<std::string>{"request check/onServerCheck -> 0", "request check/onServerCheck -> 1"}));
  EXPECT_EQ(Texts("request auth/login"),
            (std::vector<std::string>{"request auth/login -> 0", "request auth/login -> 1"}));
  EXPECT_TRUE(PlayerGameInfo::Instance()->m_bLoaded);
}

TEST_F(TitleRun, ExitTargetFailsOnAnErrorBoxWithTheReason) {
  Boot(testsupport::DesignOptions(), RunOptions{.exitAt = "title-ready"});
  srv->server().faults().Add(Fail("shop/onGetShopInfo", server::Fault::Kind::Result));
  EXPECT_NE(runner->Run(), 0) << out.str();
  EXPECT_NE(runner->reason().find("message box"), std::string::npos) << runner->reason();
}

// Without its tables the game cannot run: the title stops on a box that names the failure, and an exit
// target fails with it; nothing is asked of the server.
TEST_F(TitleRun, AMainTableFileDamagedOrMissingStopsTheTitle) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"damaged",
       [](const fs::path& file) {
         std::ifstream in(file, std::ios::binary);
         std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         in.close();
         orbalt_test::BreakPadding(bytes);
         std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                        std::streamsize(bytes.size()));
       },
       "TemplateData.bytes Load Error"},
      {"missing", [](const fs::path& file) { fs::remove(file); }, "TemplateData is null"},
  };
  for (const Case& c : cases) {
    TearDown();
    OrbaltDataManager::Reset();
    testsupport::TempFolder tables("orbalt-title-tables");
    const fs::path dir = fs::path(tables.path()) / "data";
    fs::copy(ORBALT_DATA_DIR, dir, fs::copy_options::recursive);
    c.damage(dir / OrbaltDataManager::kMainFile);
    designDir = dir.string();
    Boot(testsupport::DesignOptions(), RunOptions{.exitAt = "title-ready"});
    EXPECT_NE(runner->Run(), 0) << c.what;
    EXPECT_NE(runner->reason().find("message box"), std::string::npos) << runner->reason();
    EXPECT_NE(runner->reason().find(c.reason), std::string::npos) << runner->reason();
    EXPECT_NE(runner->reason().find("The game data could not be loaded"), std::string::npos) << runner->reason();
    EXPECT_FALSE(OrbaltDataManager::IsLoaded());
    EXPECT_TRUE(Texts("request auth/login").empty()) << c.what;
    EXPECT_TRUE(Texts("loading").empty()) << c.what;
  }
  TearDown();
  OrbaltDataManager::Reset();
  designDir = ORBALT_DATA_DIR;
}

}  // namespace
