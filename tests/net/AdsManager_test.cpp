#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "net/AdsManager.h"

namespace {

constexpr float kDt = 1.0f / 64.0f;
using Event = engine::LocalAds::Event;

struct AdsFixture : ::testing::Test {
  engine::CaptureLog log;
  engine::Settings settings;
  engine::SimulatedClock clock;
  engine::LocalAds ads{settings, clock, &log};  // load 1 s, video 5 s, close 1 s after the end
  engine::Engine e{engine::PlatformOptions{.log = &log, .clock = &clock, .settings = &settings, .ads = &ads}};
  AdsManager* am = AdsManager::Instance();
  int finished = 0, skipped = 0, failed = 0;

  AdsFixture() { settings.Set("ads_unit_id", "unit-9"); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Step(kDt);
  }
  void Ready() {
    am->Init();
    ASSERT_TRUE(e.RunUntil([this] { return am->IsShowableAds(); }, kDt, 2));
  }
  bool Show() {
    return am->ShowAds([this] { ++finished; }, [this] { ++skipped; }, [this] { ++failed; });
  }
};

TEST_F(AdsFixture, InitOnceThenTheFirstVideoLoads) {
  am->Init();
  am->Init();
  EXPECT_TRUE(ads.initialized());
  EXPECT_EQ(ads.appId(), "local-ads-app");
  EXPECT_EQ(ads.loadRequests(), 1);
  EXPECT_EQ(ads.lastAdUnitId(), "unit-9");
  EXPECT_TRUE(am->IsRequestADS());
  EXPECT_FALSE(am->IsShowableAds());
  Frames(64);  // 1 s
  EXPECT_TRUE(am->IsReadyADS());
  EXPECT_FALSE(am->IsRequestADS());
  EXPECT_EQ(ads.loadRequests(), 1);
}

TEST_F(AdsFixture, RewardThenCloseRunsFinishedOnceAndNeverFailed) {
  for (double closeDelay : {1.0, 0.0}) {  // the close in a later frame, and in the same frame
    SCOPED_TRACE(closeDelay);
    ads.SetCloseDelay(closeDelay);
    finished = failed = 0;
    Ready();
    ASSERT_TRUE(Show());
    EXPECT_TRUE(am->IsShowADS());
    e.RunFor(4.9, kDt);
    EXPECT_EQ(finished + failed, 0);
    ASSERT_TRUE(e.RunUntil([&] { return finished > 0; }, kDt, 1));
    EXPECT_FALSE(am->IsShowADS());
    e.RunFor(2, kDt);  // the close has come
    auto fired = ads.firedEvents();
    EXPECT_EQ(std::count(fired.begin(), fired.end(), Event::Closed), static_cast<long>(ads.showCount()));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(skipped, 0);
  }
  EXPECT_EQ(ads.showCount(), 2);
}

TEST_F(AdsFixture, RewardStandsWhenTheCloseIsSeenFirst) {
  // The client's thread may set the reward and close flags between the reward step and the failure step
  // of one frame's work: the failure step alone then sees both.
  Ready();
  ASSERT_TRUE(Show());
  ads.Fire(Event::Rewarded);
  ads.Fire(Event::Closed);
  am->UpdateFaile();
  EXPECT_EQ(failed, 0);
  e.Step(kDt);
  EXPECT_EQ(finished, 1);
  Frames(10);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(failed, 0);
}

TEST_F(AdsFixture, ARewardSeenTheFrameAfterTheCloseStillCountsOnce) {
  Ready();
  ASSERT_TRUE(Show());
  ads.Fire(Event::Closed);
  e.Step(kDt);
  ads.Fire(Event::Rewarded);
  Frames(10);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(failed, 0);
  // A reward that comes after the close has counted as a failure pays nothing.
  ASSERT_TRUE(e.RunUntil([this] { return am->IsShowableAds(); }, kDt, 3));
  ASSERT_TRUE(Show());
  ads.Fire(Event::Closed);
  Frames(2);
  EXPECT_EQ(failed, 1);
  ads.Fire(Event::Rewarded);
  Frames(10);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(failed, 1);
}

// A video closed early, and one that fails to play (reported as a failed load, never closed).
TEST_F(AdsFixture, EarlyCloseOrFailureRunsOnlyFailedAndTheNextVideoIsAskedFor) {
  using Outcome = engine::LocalAds::ShowOutcome;
  for (auto [outcome, last] : {std::pair{Outcome::Closed, Event::Closed}, std::pair{Outcome::Failed, Event::FailedToLoad}}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    ads.SetShowOutcome(outcome);
    finished = failed = 0;
    Ready();
    const int loads = ads.loadRequests();
    ASSERT_TRUE(Show());
    ASSERT_TRUE(e.RunUntil([&] { return failed > 0; }, kDt, 2));
    EXPECT_EQ(ads.firedEvents().back(), last);  // run the frame after the event
    EXPECT_FALSE(am->IsShowADS());
    e.RunFor(3, kDt);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(finished, 0);
    // The readiness check after the end found no video and asked for the next one, which has loaded.
    EXPECT_EQ(ads.loadRequests(), loads + 1);
    EXPECT_TRUE(am->IsShowableAds());
  }
}

TEST_F(AdsFixture, ShowWhileShowingIsRefusedAndKeepsTheCallbacks) {
  Ready();
  ASSERT_TRUE(Show());
  int other = 0;
  EXPECT_FALSE(am->ShowAds([&] { other += 1; }, nullptr, [&] { other += 10; }));
  e.RunFor(7, kDt);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(ads.showCount(), 1);
}

TEST_F(AdsFixture, NoVideoMeansOneRequestUntilItIsAnswered) {
  ads.SetLoadOutcome(engine::LocalAds::LoadOutcome::NoAnswer);
  am->Init();
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(am->IsShowableAds());
    EXPECT_FALSE(Show());
    Frames(1);
  }
  EXPECT_EQ(ads.loadRequests(), 1);
  // A load that never answers keeps the request pending past the readiness checks.
  e.RunFor(130, 0.5f);
  EXPECT_EQ(ads.loadRequests(), 1);
  EXPECT_EQ(finished + failed, 0);
}

TEST_F(AdsFixture, FailedLoadIsLoggedAndAskedAgainWhenTheCounterPassesSixtySeconds) {
  ads.SetLoadOutcome(engine::LocalAds::LoadOutcome::Failed);
  am->Init();
  Frames(64);
  EXPECT_TRUE(log.Contains("@@@@HandleRewardBasedVideoFailedToLoad : No fill"));
  EXPECT_FALSE(am->IsRequestADS());
  ads.SetLoadOutcome(engine::LocalAds::LoadOutcome::Loaded);
  Frames(60 * 64 - 64);  // the counter is exactly 60 s: no check yet
  EXPECT_FLOAT_EQ(am->GetCheckReadyTime(), 60.0f);
  EXPECT_EQ(ads.loadRequests(), 1);
  Frames(1);
  EXPECT_EQ(ads.loadRequests(), 2);
  EXPECT_FLOAT_EQ(am->GetCheckReadyTime(), 0.0f);
  Frames(64);
  EXPECT_TRUE(am->IsShowableAds());
}

TEST_F(AdsFixture, DestroyedManagerGetsNoMoreEvents) {
  Ready();
  e.Destroy(&am->gameObject());
  Frames(1);
  ads.Fire(Event::Rewarded);  // the handlers are gone
  ads.Fire(Event::Closed);
  EXPECT_FALSE(AdsManager::IsInited());
}

}  // namespace
