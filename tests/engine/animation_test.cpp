/*
 * Runs AnimationState against a small set with three clips, and SkeletonAnimation inside a running
 * engine. A test sets or queues clips on track 0, advances the time by hand and then compares the
 * journal filled by the listeners, or the current entry and its track time. Clip lengths, event
 * times and steps are small enough to work out by hand, so an expected journal fixes both what is
 * reported and in which order. Listeners must be added before the calls they are meant to witness.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/engine.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 64.0f;

// The engine takes the address of log, and state plays the set held by the engine's resources, so
// the members must stay in this order.
struct AnimationFixture : ::testing::Test {
  CaptureLog log;
  Engine e{PlatformOptions{.log = &log}};
  AnimationSet* set = e.platform().resources.AddAnimationSet(
      "Effect/Logo", {{"In", 0.5f, {{"flash", 0.25f}, {"end", 0.5f}}},
                      {"Idle", 0.25f, {{"tick", 0.0f}}},
                      {"Out", 0.5f, {}}});
  AnimationState state{set};
  std::vector<std::string> journal;

  void Listen() {
    state.AddStart([this](TrackEntry& t) { journal.push_back("start " + t.animationName()); });
    state.AddEnd([this](TrackEntry& t) { journal.push_back("end " + t.animationName()); });
    state.AddComplete([this](TrackEntry& t) { journal.push_back("complete " + t.animationName()); });
    state.AddEvent([this](TrackEntry& t, const AnimationEventData& ev) {
      journal.push_back(t.animationName() + ":" + ev.name);
    });
  }
};

TEST_F(AnimationFixture, EventsThenCompletionThenQueuedEntry) {
  Listen();
  state.SetAnimation(0, "In", false);
  // A delay of 0 means the end of In's pass at 0.5 s, not at once, so Idle waits in the queue.
  state.AddAnimation(0, "Idle", true, 0);
  EXPECT_EQ(state.queuedCount(0), 1u);
  state.Update(0.25f);  // [0, 0.25): the flash at 0.25 is not reached yet
  EXPECT_EQ(journal, (std::vector<std::string>{"start In"}));
  journal.clear();
  state.Update(0.25f);  // reaches the end: both events, completion, then Idle takes over
  EXPECT_EQ(journal, (std::vector<std::string>{"In:flash", "In:end", "complete In", "end In", "start Idle"}));
  journal.clear();
  // 0.5 s over a 0.25 s clip is two passes. The tick at time 0 fires at the head of each pass, and
  // the one due at exactly 0.5 s is left for the next update.
  state.Update(0.5f);  // two passes of the looping Idle
  EXPECT_EQ(journal, (std::vector<std::string>{"Idle:tick", "complete Idle", "Idle:tick", "complete Idle"}));
  ASSERT_NE(state.GetCurrent(0), nullptr);
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "Idle");
}

TEST_F(AnimationFixture, NonLoopingHoldsAfterOneCompletion) {
  int completes = 0;
  TrackEntry* t = state.SetAnimation(0, "Out", false);
  t->Complete = [&](TrackEntry& entry) {
    ++completes;
    EXPECT_TRUE(entry.IsComplete());
  };
  // 64 steps of 1/64 s make 1 s, twice the length of Out, so a second completion would show.
  for (int i = 0; i < 64; ++i) state.Update(kDt);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(state.GetCurrent(0), t);
}

TEST_F(AnimationFixture, DelayAndTimeScales) {
  Listen();
  state.SetAnimation(0, "Idle", true);
  state.AddAnimation(0, "Out", false, 0.1f);  // 0.1 s into Idle, not at the end of its pass
  state.timeScale = 0.5f;
  state.Update(0.125f);  // 0.0625 of track time
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "Idle");
  state.Update(0.125f);  // 0.125 >= 0.1
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "Out");
  // The overshoot carries over: 0.125 s of track time minus the 0.1 s delay leaves 0.025 s.
  EXPECT_FLOAT_EQ(state.GetCurrent(0)->trackTime(), 0.025f);
}

TEST_F(AnimationFixture, ListenerRemovedInsideItsCallbackRunsOnce) {
  int calls = 0;
  AnimationState::ListenerId id = 0;
  // The id is captured by reference because AddComplete returns it only after the lambda has been
  // made.
  id = state.AddComplete([&](TrackEntry&) {
    ++calls;
    state.RemoveListener(id);
  });
  state.SetAnimation(0, "Idle", true);
  state.Update(1.0f);  // four passes
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(state.listenerCount(), 0u);
}

TEST_F(AnimationFixture, SetAnimationInsideCompletionRestarts) {
  state.AddComplete([&](TrackEntry& t) {
    if (t.animationName() == "In") state.SetAnimation(0, "Out", false);
  });
  state.SetAnimation(0, "In", false);
  state.AddAnimation(0, "Idle", true, 0);  // dropped by the restart
  state.Update(0.5f);
  ASSERT_NE(state.GetCurrent(0), nullptr);
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "Out");
  EXPECT_EQ(state.queuedCount(0), 0u);
  EXPECT_FLOAT_EQ(state.GetCurrent(0)->trackTime(), 0.0f);
}

TEST_F(AnimationFixture, UnknownAnimationIsRefusedAndLogged) {
  EXPECT_EQ(state.SetAnimation(0, "Missing", false), nullptr);
  EXPECT_TRUE(log.Contains("Missing"));
  EXPECT_EQ(state.GetCurrent(0), nullptr);
}

TEST_F(AnimationFixture, ComponentAdvancesByScaledFrameTime) {
  GameObject* go = e.Create("logo");
  auto* skel = go->AddComponent<SkeletonAnimation>();
  ASSERT_TRUE(skel->SetAnimationSet("Effect/Logo"));
  // A refused name leaves the earlier set in place, as In can still be played from it.
  EXPECT_FALSE(skel->SetAnimationSet("Effect/Nothing"));
  skel->state().SetAnimation(0, "In", false);
  skel->timeScale = 2;
  e.time().SetTimeScale(0.5f);
  // Each frame adds 1/64 * 0.5 * 2 = 1/64 s. Ignoring the engine's scale would give 4 * kDt after
  // two frames, ignoring the component's 1 * kDt.
  e.Step(kDt);  // started and advanced in the first frame
  e.Step(kDt);
  EXPECT_FLOAT_EQ(skel->state().GetCurrent(0)->trackTime(), 2 * kDt);
}

}  // namespace
