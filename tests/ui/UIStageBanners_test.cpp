#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "ui/PopupFixture.h"
#include "ui/UIStageBanners.h"

using uitest::kDt;
using uitest::PopupFixture;

namespace {

constexpr float kFrame = 1.5f * kDt;  // timing tolerance: a frame and a half

struct Banners : PopupFixture {
  engine::Camera* camera = nullptr;
  std::vector<std::string> reports;
  double start = 0;

  void RegisterOwnPopUps() override { RegisterStageBannerTemplates(res); }
  void SetUp() override {
    PopupFixture::SetUp();
    for (const char* clip : {"Sound/Effect/stage_alram", "Sound/Effect/count_321", "Sound/Effect/boss_spawn",
                             "Sound/Voice/voice_start", "Sound/Voice/voice_next_stage"})
      res.AddAudioClip(clip, 0.5f);
    ReindexPopUps();
    AudioManager::Instance();
    camera = e.Create("GameCamera")->AddComponent<engine::Camera>();
    camera->orthographicSize = KeyValue("InGameCameraMax");
    e.Step(kDt);
    start = e.time().unscaledTime();
  }

  static float KeyValue(std::string_view key) {
    return OrbaltDataManager::GetMethod()->GetKeyValue(key)->m_fValue;
  }
  static const rtDataStage* Stage(int n) { return OrbaltDataManager::GetMethod()->Get<rtDataStage>(n); }
  static const rtDataMonster* Boss(int n) { return OrbaltDataManager::GetMethod()->GetUnit<rtDataMonster>(n); }
  // Real seconds since the test's start, at the start of the current frame.
  double Now() const { return e.time().unscaledTime() - start; }
  // Steps until done holds; the real seconds since the test's start (-1 when it never held).
  double RunUntil(const std::function<bool()>& done, double maxSeconds = 8) {
    return e.RunUntil(done, kDt, maxSeconds) ? Now() : -1;
  }
  void Report(const std::string& what) { reports.push_back(what + "@" + std::to_string(Now())); }
};

TEST_F(Banners, IdentitiesPauseAndBackKeyAsOpened) {
  struct Case {
    UI_ID id;
    bool pausable;
    bool backKeyOff;
  } cases[] = {{UI_STAGE_LEVEL, false, true}, {UI_STAGE_START, false, true}, {UI_STAGE_BOSS, false, false},
               {UI_STAGE_NEXT, true, false}};
  for (const Case& c : cases) {
    UIPopUp* p = manager->OpenPopUpUI(c.id);
    ASSERT_NE(p, nullptr) << c.id;
    EXPECT_EQ(p->GetPopUIID(), c.id);
    EXPECT_EQ(p->IsPausable(), c.pausable) << c.id;
    EXPECT_EQ(p->GetDisableAndroidKey(), c.backKeyOff) << c.id;
    EXPECT_EQ(p->GetDepth(), 100) << c.id;  // nothing pausable open below it
    EXPECT_EQ(p->GetUIPos().y, -2000) << c.id;
    EXPECT_EQ(manager->GetTopPopUpUI() == p, c.pausable) << c.id;
    manager->AllOpenPopUpUIClose();
  }
}

TEST_F(Banners, StageLevelNamesTheStageAndReportsAfterOneSecondAndTheClose) {
  HookPause();
  auto* banner = manager->OpenPopUpUI<UIStageLevel>(UI_STAGE_LEVEL);
  banner->SetEvent([this] { Report("done"); });
  banner->SetInfo(Stage(1), 7);
  EXPECT_EQ(banner->m_labelStageCount->text, "Stage 7");
  EXPECT_EQ(banner->m_labelStageName->text, "Asteroid Belt");
  EXPECT_FALSE(manager->UpdateAndroidKey(AKR_Back));  // never the top popup

  e.time().SetTimeScale(0.5f);  // banners count real time
  double closing = RunUntil([&] { return banner->IsClosing(); });
  EXPECT_NEAR(closing, 1.0, kFrame);
  EXPECT_EQ(audio.PlayCount("stage_alram"), 1u);
  EXPECT_TRUE(reports.empty());
  double done = RunUntil([&] { return !reports.empty(); });
  EXPECT_NEAR(done, 1.2, kFrame);
  EXPECT_FALSE(banner->IsOpened());
  EXPECT_EQ(hooks, std::vector<std::string>{"all:1"});  // no pause; every close over none resumes
}

TEST_F(Banners, StageLevelWithoutInfoStillCloses) {
  auto* banner = manager->OpenPopUpUI<UIStageLevel>(UI_STAGE_LEVEL);
  banner->SetEvent([this] { Report("done"); });
  EXPECT_NEAR(RunUntil([&] { return !reports.empty(); }), 1.2, kFrame);
  manager->OpenPopUpUI<UIStageLevel>(UI_STAGE_LEVEL);  // the first opening spent the counter
  RunUntil([&] { return reports.size() == 2; });
  EXPECT_EQ(reports.size(), 2u);
}

// The countdown's visible steps with the real time each first showed.
struct CountdownTrace {
  std::vector<std::string> steps;
  std::vector<double> at;
  void Note(const std::string& s, double t) {
    if (!steps.empty() && steps.back() == s) return;
    steps.push_back(s);
    at.push_back(t);
  }
  static std::string Look(const UIStageStart* b) {
    if (b->m_objStart->activeSelf()) return b->m_labelCounting->gameObject().activeSelf() ? "both" : "start";
    return b->m_labelCounting->text;
  }
};

TEST_F(Banners, CountdownShowsThreeTwoOneThenTheStartSignAndReportsTrueOnce) {
  HookPause();
  e.time().SetTimeScale(0.5f);  // the count is real time, the start sign's wait game time
  auto* banner = manager->OpenPopUpUI<UIStageStart>(UI_STAGE_START);
  int calls = 0;
  banner->SetEvent([&](bool b) {
    ++calls;
    Report(b ? "true" : "false");
  });
  EXPECT_EQ(audio.PlayCount("count_321"), 1u);
  EXPECT_FALSE(manager->UpdateAndroidKey(AKR_Back));
  CountdownTrace trace;
  int bigSign = 0;
  while (banner->IsOpened() && Now() < 10) {
    trace.Note(CountdownTrace::Look(banner), Now());
    if (banner->m_widgetBackGround->height == UIStageStart::kStartSignSize) ++bigSign;
    e.Step(kDt);
  }
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"3", "2", "1", "start"}));
  ASSERT_EQ(trace.at.size(), 4u);
  // Each number comes in after the background's 0.2 s collapse.
  EXPECT_NEAR(trace.at[1], 1.2, kFrame);
  EXPECT_NEAR(trace.at[2], 2.2, kFrame);
  EXPECT_NEAR(trace.at[3], 3.2, kFrame);
  EXPECT_EQ(audio.PlayCount("voice_start"), 1u);
  EXPECT_GT(bigSign, 60);  // the sign's background held its own size through the wait
  // Collapse and grow (0.4 s), 1 game second at half speed, the close (0.2 s).
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NEAR(std::stod(reports[0].substr(reports[0].find('@') + 1)), 3 + 0.4 + 2 + 0.2, 2 * kFrame);
  EXPECT_EQ(reports[0].substr(0, 4), "true");
  EXPECT_EQ(hooks, std::vector<std::string>{"all:2"});

  // The callback was cleared at the close: a second count reports nothing.
  manager->OpenPopUpUI<UIStageStart>(UI_STAGE_START);
  RunUntilClosed(banner);
  RunUntil([&] { return !banner->IsOpened(); });
  EXPECT_EQ(calls, 1);
}

TEST_F(Banners, CountdownCallbackSetBeforeOpeningHearsFalse) {
  auto* banner = manager->OpenPopUpUI<UIStageStart>(UI_STAGE_START);
  manager->AllOpenPopUpUIClose();
  std::vector<bool> heard;
  banner->SetEvent([&](bool b) { heard.push_back(b); });
  manager->OpenPopUpUI(UI_STAGE_START);
  EXPECT_EQ(heard, std::vector<bool>{false});
}

TEST_F(Banners, CountdownLongFramesSkipNumbers) {
  struct Case {
    std::vector<float> frames;  // long frames first, then 1/64 s until closed
    std::vector<std::string> steps;
  } cases[] = {
      {{0.9f, 1.2f}, {"3", "1", "start"}},  // 3.1 s -> 1.9 s
      {{0.5f, 2.6f}, {"3", "start"}},       // straight below 1 s
      {{3.5f}, {"3", "start"}},
  };
  for (const Case& c : cases) {
    auto* banner = manager->OpenPopUpUI<UIStageStart>(UI_STAGE_START);
    bool reported = false;
    banner->SetEvent([&](bool) { reported = true; });
    CountdownTrace trace;
    trace.Note(CountdownTrace::Look(banner), 0);
    for (float dt : c.frames) {
      e.Step(dt);
      trace.Note(CountdownTrace::Look(banner), 0);
    }
    for (int i = 0; i < 64 * 4 && banner->IsOpened(); ++i) {
      e.Step(kDt);
      trace.Note(CountdownTrace::Look(banner), 0);
    }
    EXPECT_EQ(trace.steps, c.steps) << c.frames.size();
    EXPECT_TRUE(reported);
  }
}

TEST_F(Banners, BossWarningZoomsTheCameraThenReportsTheBoss) {
  HookPause();
  const float max = KeyValue("InGameCameraMax"), min = KeyValue("InGameCameraMin");
  ASSERT_NE(max, min);
  auto* banner = manager->OpenPopUpUI<UIStageBossWarning>(UI_STAGE_BOSS);
  const rtDataMonster* spawned = nullptr;
  banner->SetEvent([&](const rtDataMonster* boss) {
    spawned = boss;
    Report("spawn");
  });
  banner->SetInfo(Boss(151), camera);
  EXPECT_EQ(banner->m_labelBossName->text, "Ore Queen approaches!");
  EXPECT_FALSE(manager->UpdateAndroidKey(AKR_Back));  // goes past it to the stage controller

  RunUntil([&] { return Now() >= 1.15; });
  EXPECT_EQ(audio.PlayCount("boss_spawn"), 1u);
  EXPECT_EQ(camera->orthographicSize, max);  // 0.2 s opening, then 1 s of waiting
  RunUntil([&] { return Now() >= 1.7; });
  EXPECT_NEAR(camera->orthographicSize, (max + min) / 2, (max - min) * 2 * kFrame);  // linear
  double closing = RunUntil([&] { return banner->IsClosing(); });
  EXPECT_NEAR(closing, 2.2, 2 * kFrame);
  EXPECT_EQ(camera->orthographicSize, min);
  RunUntil([&] { return spawned != nullptr; });
  EXPECT_EQ(spawned, Boss(151));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NEAR(Now(), 2.4, 2 * kFrame);
  EXPECT_EQ(camera->orthographicSize, min);  // stays zoomed
  EXPECT_EQ(hooks, std::vector<std::string>{"all:3"});
}

TEST_F(Banners, BossWarningTakesTheZoomTimeFromTheMinimumAndWaitsInGameTime) {
  camera->orthographicSize = KeyValue("InGameCameraMin");
  e.time().SetTimeScale(0.5f);  // the 1 s wait becomes 2 real seconds
  auto* banner = manager->OpenPopUpUI<UIStageBossWarning>(UI_STAGE_BOSS);
  banner->SetEvent([this](const rtDataMonster*) { Report("spawn"); });
  banner->SetInfo(Boss(151), camera);
  EXPECT_NEAR(RunUntil([&] { return !reports.empty(); }), 0.2 + 2 + 1 + 0.2, 2 * kFrame);
  EXPECT_EQ(camera->orthographicSize, KeyValue("InGameCameraMin"));
}

TEST_F(Banners, BossWarningWithoutCameraStillReports) {
  auto* banner = manager->OpenPopUpUI<UIStageBossWarning>(UI_STAGE_BOSS);
  banner->SetEvent([this](const rtDataMonster*) { Report("spawn"); });
  banner->SetInfo(Boss(151), nullptr);
  EXPECT_NEAR(RunUntil([&] { return !reports.empty(); }), 2.4, 2 * kFrame);
}

TEST_F(Banners, NextStagePausesOverNoneAndTheBackKeyClosesItEarly) {
  HookPause();
  auto* banner = manager->OpenPopUpUI<UIStageNext>(UI_STAGE_NEXT);
  banner->SetEvent([this] { Report("end"); });
  EXPECT_EQ(audio.PlayCount("voice_next_stage"), 1u);
  EXPECT_EQ(hooks, std::vector<std::string>{"first:4"});
  RunUntil([&] { return Now() >= 0.5; });
  EXPECT_TRUE(manager->UpdateAndroidKey(AKR_Back));
  EXPECT_NEAR(RunUntil([&] { return !reports.empty(); }), 0.7, 2 * kFrame);
  EXPECT_EQ(hooks, (std::vector<std::string>{"first:4", "all:4"}));
  Frames(150);
  EXPECT_EQ(reports.size(), 1u);  // the timer does not close it a second time

  // Left alone it shows for 2 s.
  start = e.time().unscaledTime();
  reports.clear();
  manager->OpenPopUpUI<UIStageNext>(UI_STAGE_NEXT);
  EXPECT_NEAR(RunUntil([&] { return !reports.empty(); }), 2.2, 2 * kFrame);
}

// As the stage controller chains them: a result popup's closing step opens the next-stage banner, whose end
// opens the stage-level banner, whose end opens the countdown.
TEST_F(Banners, ChainKeepsThePauseOfTheResultAndRunsInOrder) {
  HookPause();
  uitest::TestPopUp* result = Open(UI_SHOP);
  result->OnResult = [this](uitest::TestPopUp*) {
    Report("result");
    auto* next = manager->OpenPopUpUI<UIStageNext>(UI_STAGE_NEXT);
    EXPECT_EQ(next->GetDepth(), 110);  // over the result, still open
    next->SetEvent([this] {
      Report("next");
      auto* level = manager->OpenPopUpUI<UIStageLevel>(UI_STAGE_LEVEL);
      level->SetEvent([this] {
        Report("level");
        manager->OpenPopUpUI<UIStageStart>(UI_STAGE_START)->SetEvent([this](bool b) { Report(b ? "play" : "?"); });
      });
      level->SetInfo(Stage(2), 2);
    });
  };
  Frames(20);
  result->Close();
  RunUntil([&] { return reports.size() == 4; }, 12);
  ASSERT_EQ(reports.size(), 4u);
  const char* order[] = {"result", "next", "level", "play"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(reports[i].substr(0, reports[i].find('@')), order[i]);
  // The result's pause lasted until the next-stage banner closed; the level banner and the countdown do not
  // pause.
  EXPECT_EQ(hooks, (std::vector<std::string>{"first:30", "all:4", "all:1", "all:2"}));
}

}  // namespace
