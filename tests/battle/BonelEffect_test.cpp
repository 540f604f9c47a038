/*
 * Plays pooled effects on a stepped clock and checks when they report events, when they complete
 * and what becomes of their object afterwards. The fixture registers two templates over one small
 * animation set, and its handlers collect event names and count completions for the tests to
 * compare. An effect lent by the pool goes inactive and back to it on completion, while one
 * instantiated under another object stays in place. The expected counts follow from the event
 * times and lengths given in the fixture, so changing those means reworking the run times in the
 * tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/BonelEffect.h"
#include "core/EffectPoolManager.h"

namespace battletest {
namespace {

struct EffectTest : BattleFixture {
  std::vector<std::string> events;
  int completions = 0;
  engine::Resources& res() { return e.platform().resources; }

  // Failures use EXPECT because ASSERT returns from the function, which a constructor does not
  // allow. Only Test_Stored names an animation, so only it can be played without arguments.
  EffectTest() {
    res().AddAnimationSet("Animation/Test/Spark", {{"Burst", 0.5f, {{"Flash", 0.1f}, {"Fade", 0.4f}}},
                                                   {"Glow", 0.25f, {{"Tick", 0.1f}}}});
    std::string why;
    EXPECT_TRUE(BattleTemplates::Register(res(), R"({"effects": [
      {"paths": ["Effect/Test_Spark"], "animationSet": "Animation/Test/Spark"},
      {"paths": ["Effect/Test_Stored"], "animationSet": "Animation/Test/Spark", "animation": "Glow", "loop": true}
    ]})", &why)) << why;
  }
  BonelEffect* Take(const char* name) {
    BonelEffect* fx = BonelEffect::Take(name);
    if (fx)
      fx->SetEvent([this](BonelEffect*) { ++completions; },
                   [this](BonelEffect*, const std::string& ev) { events.push_back(ev); });
    return fx;
  }
  PoolGroup* Group(const char* name) { return EffectPoolManager::Instance()->GetPoolGroup(name); }
};

TEST_F(EffectTest, AOneShotReportsItsEventsCompletesAndGivesItselfBack) {
  BonelEffect* fx = Take("Test_Spark");
  ASSERT_NE(fx, nullptr);
  fx->OnEffectAnimationPlay("Burst", false);
  EXPECT_TRUE(fx->IsPlay());
  // Stops between Flash at 0.1 s and Fade at 0.4 s; the next 0.3 s passes both Fade and the end at
  // 0.5 s.
  RunFor(0.3f);
  EXPECT_EQ(events, std::vector<std::string>{"Flash"});
  RunFor(0.3f);
  EXPECT_EQ(events, (std::vector<std::string>{"Flash", "Fade"}));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(fx->IsPlay());
  EXPECT_FALSE(fx->gameObject().activeSelf());
  EXPECT_EQ(Group("Test_Spark")->useCount(), 0u);
  EXPECT_EQ(Group("Test_Spark")->unuseCount(), 1u);
}

TEST_F(EffectTest, ALoopKeepsRunningUntilStoppedThenEndsItsPass) {
  BonelEffect* fx = Take("Test_Stored");
  fx->OnEffectAnimationPlay();  // the stored name and loop flag
  RunFor(1.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(fx->gameObject().activeSelf());
  // Glow lasts 0.25 s with its Tick at 0.1 s, so one second holds Ticks at 0.1, 0.35, 0.6 and 0.85
  // s.
  EXPECT_EQ(events.size(), 4u);
  fx->OnEffectAnimationStop();
  EXPECT_TRUE(fx->gameObject().activeSelf());
  // Longer than one 0.25 s pass, so the pass under way at the stop must finish within it.
  RunFor(0.3f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(fx->gameObject().activeSelf());
}

TEST_F(EffectTest, PlayingAgainRestartsWithOneHandlerEach) {
  BonelEffect* fx = Take("Test_Spark");
  fx->OnEffectAnimationPlay("Glow", true);
  // Leaves Glow before its Tick at 0.1 s, so no Tick may appear below. Burst is then started
  // twice: handlers left over from the earlier plays would double the events or the completion.
  RunFor(0.05f);
  fx->OnEffectAnimationPlay("Burst", false);
  fx->OnEffectAnimationPlay("Burst", false);
  RunFor(0.6f);
  EXPECT_EQ(events, (std::vector<std::string>{"Flash", "Fade"}));
  EXPECT_EQ(completions, 1);
}

TEST_F(EffectTest, WithoutAStoredNameTheBarePlayDoesNothing) {
  BonelEffect* fx = Take("Test_Spark");
  fx->OnEffectAnimationPlay();
  EXPECT_FALSE(fx->IsPlay());
  RunFor(1.0f);
  EXPECT_TRUE(fx->gameObject().activeSelf());
  EXPECT_EQ(completions, 0);
}

TEST_F(EffectTest, AnUnknownAnimationEndsAtOnceInsteadOfHoldingTheObject) {
  BonelEffect* fx = Take("Test_Spark");
  fx->OnEffectAnimationPlay("NoSuchAnimation", false);
  EXPECT_FALSE(fx->IsPlay());
  // Checked without stepping the engine: the completion and the return to the pool happen inside
  // the play call.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Group("Test_Spark")->useCount(), 0u);
}

TEST_F(EffectTest, AQueuedAnimationPlaysWithoutHandlers) {
  BonelEffect* fx = Take("Test_Spark");
  fx->OnEffectAnimationPlay("Burst", false);
  fx->OnEffectAddAnimationPlay("Glow", false);
  RunFor(0.6f);
  EXPECT_EQ(events, (std::vector<std::string>{"Flash", "Fade"}));
  EXPECT_EQ(completions, 1);
}

TEST_F(EffectTest, AHandleFromAnEarlierLendingReadsNull) {
  BonelEffect* fx = Take("Test_Spark");
  EffectHandle h = fx;
  fx->OnEffectAnimationPlay("Burst", false);
  RunFor(0.6f);
  EXPECT_EQ(h.get(), nullptr);
  BonelEffect* again = Take("Test_Spark");
  // The pool must lend the same object again, or the next check would not show that the old handle
  // tells two lendings of one object apart.
  ASSERT_EQ(again, fx);
  EXPECT_EQ(h.get(), nullptr);
  EXPECT_EQ(EffectHandle(again).get(), again);
}

TEST_F(EffectTest, AScreenOwnedEffectStaysWhereItIs) {
  engine::GameObject* screen = e.Create("Screen");
  // Instantiated directly instead of taken from the pool, so there is no lending to end on
  // completion.
  engine::GameObject* obj = e.Instantiate("Effect/Test_Spark", screen);
  auto* fx = obj->GetComponent<BonelEffect>();
  fx->OnEffectAnimationPlay("Burst", false);
  RunFor(0.6f);
  EXPECT_FALSE(fx->IsPlay());
  EXPECT_TRUE(obj->activeSelf());
  EXPECT_EQ(obj->transform().parent(), &screen->transform());
}

TEST_F(EffectTest, TheGameEffectsAreTemplates) {
  for (const char* name : {"Effect_Hit", "Effect_Explosion", "Effect_Smog", "Effect_Fire", "Effect_M_Fire",
                           "Effect_Fever", "Effect_Skill_1"})
    EXPECT_NE(BonelEffect::Take(name), nullptr) << name;
  EXPECT_EQ(BonelEffect::Take("Effect_None"), nullptr);
  EXPECT_TRUE(log.Contains("ResourcePool.DoLoadFailed() - failed. name = Effect_None"));
}

}  // namespace
}  // namespace battletest
