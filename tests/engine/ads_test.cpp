/*
 * Drives the local ad service on a simulated clock and checks which events it fires, in what order
 * and on which thread. A test loads an ad, moves time with Frame, shows it and moves time again,
 * while the handlers from Recorder write down what arrives. Handlers run on the service's own
 * thread, so they write under a lock. The tests read the records without it right after Frame,
 * relying on Poll to return only once the due events have been handled.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/ads.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace {

using Event = engine::LocalAds::Event;

// Settings and clock are members so that they outlive the LocalAds each test creates on its stack
// and which is given both.
struct LocalAdsTest : ::testing::Test {
  engine::Settings settings;
  engine::SimulatedClock clock;
  std::mutex m;
  std::vector<std::string> seen;
  std::vector<std::thread::id> threads;

  engine::AdsEvents Recorder() {
    // Each handler holds its own copy of note, which points back to the fixture, so the handlers
    // stay usable after Recorder returns but not after the test ends.
    auto note = [this](std::string what) {
      std::lock_guard lock(m);
      seen.push_back(std::move(what));
      threads.push_back(std::this_thread::get_id());
    };
    engine::AdsEvents e;
    e.loaded = [note] { note("loaded"); };
    e.failedToLoad = [note](const std::string& msg) { note("failed:" + msg); };
    e.opening = [note] { note("opening"); };
    e.started = [note] { note("started"); };
    e.rewarded = [note](const std::string&, double) { note("rewarded"); };
    e.closed = [note] { note("closed"); };
    e.leftApplication = [note] { note("left"); };
    e.completed = [note] { note("completed"); };
    return e;
  }
  // A dt of 0 is useful too: it polls for events already due without moving time.
  void Frame(engine::LocalAds& ads, double dt) {
    clock.Advance(dt);
    ads.Poll();
  }
};

TEST_F(LocalAdsTest, LoadAndRewardedShowingFireInOrderFromTheClientThread) {
  engine::LocalAds ads(settings, clock);  // defaults: load 1 s, video 5 s, close 1 s after
  ads.SetEvents(Recorder());
  ads.Initialize("app");
  ads.LoadAd("unit");
  Frame(ads, 0.5);
  EXPECT_FALSE(ads.IsLoaded());
  // Two halves make exactly the 1 s load delay, so an event due at the present moment must fire
  // and not wait for the next poll.
  Frame(ads, 0.5);
  EXPECT_TRUE(ads.IsLoaded());
  ads.Show();
  EXPECT_FALSE(ads.IsLoaded());  // used up
  Frame(ads, 0);
  Frame(ads, 5);
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "opening", "started", "completed", "rewarded"}));
  Frame(ads, 1);
  EXPECT_EQ(seen.back(), "closed");
  for (auto id : threads) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, ads.eventThreadId());
  }
  EXPECT_EQ(ads.loadRequests(), 1);
  EXPECT_EQ(ads.showCount(), 1);
  EXPECT_EQ(ads.scheduledCount(), 0u);
}

TEST_F(LocalAdsTest, ConfiguredOutcomes) {
  // The outcomes are set before the service is built; later in the test SetLoadOutcome overrides
  // the load result.
  settings.Set("ads_load_fails", "true");
  settings.Set("ads_video_outcome", "left");
  settings.Set("ads_load_delay", "0");
  engine::LocalAds ads(settings, clock);
  ads.SetEvents(Recorder());
  ads.LoadAd("unit");
  Frame(ads, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"failed:No fill"}));
  ads.Show();  // nothing loaded: nothing happens
  Frame(ads, 10);
  EXPECT_EQ(seen.size(), 1u);
  ads.SetLoadOutcome(engine::LocalAds::LoadOutcome::Loaded);
  ads.LoadAd("unit");
  Frame(ads, 0);
  ads.Show();
  Frame(ads, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"failed:No fill", "loaded", "opening", "started", "left", "closed"}));
  ads.SetLoadOutcome(engine::LocalAds::LoadOutcome::NoAnswer);
  ads.LoadAd("unit");
  Frame(ads, 100);
  // Even after 100 s without an answer no event comes, neither loaded nor failed, so the six
  // earlier entries stand.
  EXPECT_EQ(seen.size(), 6u);
}

// Each video outcome the setting names, as its events come (close delay 1 s, video 5 s).
TEST_F(LocalAdsTest, VideoOutcomeSettingNamesEachShowing) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"rewarded", {"opening", "started", "completed", "rewarded", "closed"}},
      {"closed", {"opening", "started", "closed"}},
      {"left", {"opening", "started", "left", "closed"}},
      {"failed", {"opening", "started", "failed:The video could not be played"}},
  };
  settings.Set("ads_load_delay", "0");
  for (const auto& [name, events] : cases) {
    SCOPED_TRACE(name);
    settings.Set("ads_video_outcome", name);
    engine::LocalAds ads(settings, clock);
    ads.LoadAd("unit");
    Frame(ads, 0);
    // The ad is loaded before the handlers are attached and the earlier case's records are
    // dropped, so only the showing's events are compared.
    seen.clear();
    ads.SetEvents(Recorder());
    ads.Show();
    // Ten seconds cover the whole showing in one step: 5 s of video and 1 s until it closes.
    Frame(ads, 10);
    EXPECT_EQ(seen, events);
    EXPECT_EQ(ads.scheduledCount(), 0u);
  }
}

TEST_F(LocalAdsTest, ClearedHandlersNeverRunAgain) {
  engine::LocalAds ads(settings, clock);
  ads.SetEvents(Recorder());
  ads.Fire(Event::Rewarded);
  ads.SetEvents({});
  ads.Fire(Event::Closed);
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded"}));
  // firedEvents also lists an event that had no handler, which shows that Closed was fired and
  // simply reached nobody.
  EXPECT_EQ(ads.firedEvents(), (std::vector<Event>{Event::Rewarded, Event::Closed}));
}

}  // namespace
