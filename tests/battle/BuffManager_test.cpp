/*
 * Runs a player's buffs through battle frames and checks what they do to the ability totals, how
 * their time counts down, and when they start, end and are reused. Tests add buffs through the
 * player or directly through its buff manager, then let frames pass. Callbacks set in the fixture
 * record each reported Buff pointer in started and ended, so tests compare identity as well as
 * counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"
#include "battle/BuffManager.h"
#include "core/EffectPoolManager.h"

namespace battletest {
namespace {

using BT = CommDefine::BuffType;

// Buff rows of the design data: 1 is the fever (all damage +1, fire speed +0.5 for 10 s, "Effect_Fever"),
// 2 the video boost (600 s, no effect).
struct BuffTest : BattleFixture {
  Player* p = nullptr;
  std::vector<Buff*> started, ended;
  BuffTest() {
    p = MakePlayer();
    // Of the five callbacks only the last two, buff start and buff end, are needed here.
    p->SetUIEvent(nullptr, nullptr, nullptr, [this](Buff* b) { started.push_back(b); },
                  [this](Buff* b) { ended.push_back(b); });
  }
  BuffManager& buffs() { return *p->GetBuffManager(); }
};

TEST_F(BuffTest, ARunningBuffAddsToTheResultTotalsOnlyAndEndsOnTime) {
  p->OnAddBuff(1);
  ASSERT_EQ(started.size(), 1u);
  Buff* fever = started[0];
  EXPECT_EQ(fever->GetBuffType(), BT::BT_SC_Fever);
  EXPECT_FLOAT_EQ(fever->GetRemainTime(), 10);
  Step();
  EXPECT_FLOAT_EQ(p->GetResultAbilityInfo().m_fAllDamage, 1.0f);
  EXPECT_FLOAT_EQ(p->GetResultAbilityInfo().m_fAllWeaponFireSpeed, 0.5f);
  // The base totals stay at 0, so rules that read those, such as the hit damage, do not see the
  // fever.
  EXPECT_FLOAT_EQ(p->GetAbilityInfo().m_fAllDamage, 0);
  // Together with the step above, 9.9 s is still short of the 10 s duration; the next 0.2 s
  // carries it past.
  RunFor(9.9f);
  EXPECT_TRUE(ended.empty());
  RunFor(0.2f);
  ASSERT_EQ(ended, std::vector<Buff*>{fever});
  EXPECT_TRUE(buffs().GetUseBuffList().empty());
  Step();
  EXPECT_FLOAT_EQ(p->GetResultAbilityInfo().m_fAllDamage, 0);
}

TEST_F(BuffTest, ASecondBuffOfARunningTypeOnlyTakesAPositiveTime) {
  p->OnAddBuff(2);
  RunFor(100);
  Buff* ads = buffs().GetUseBuff(BT::BT_SC_AdsBuff);
  ASSERT_NE(ads, nullptr);
  float left = ads->GetRemainTime();
  p->OnAddBuff(2);  // the player passes 0: neither restarted nor extended
  EXPECT_FLOAT_EQ(ads->GetRemainTime(), left);
  EXPECT_EQ(started.size(), 1u);
  // About 500 of the 600 s are left, so the 30 replaces the remaining time, here shortening it,
  // and is not added to it.
  buffs().OnAddBuff(2, 30);
  EXPECT_FLOAT_EQ(ads->GetRemainTime(), 30);
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(BuffTest, AnEndedBuffObjectIsReusedAndMissingRowsAddNothing) {
  p->OnAddBuff(1);
  RunFor(10.5f);
  buffs().OnAddBuff(1, 0);
  ASSERT_EQ(started.size(), 2u);
  // The same pointer comes back for the second run, so a Buff* kept after its end may later stand
  // for a new buff.
  EXPECT_EQ(started[0], started[1]);
  EXPECT_EQ(buffs().createdCount(), 1u);
  p->OnAddBuff(99999);
  buffs().OnAddBuff(nullptr, 5);
  EXPECT_EQ(started.size(), 2u);
  rtDataBuff none(rtDataBuff::kTable, 7000);  // BT_SC_None makes no buff
  buffs().OnAddBuff(&none, 5);
  EXPECT_EQ(started.size(), 2u);
}

TEST_F(BuffTest, ABuffOfZeroTimeEndsInItsFirstUpdate) {
  rtDataBuff quick(rtDataBuff::kTable, 7001);
  quick.m_eBuffType = BT::BT_SC_AdsBuff;
  quick.m_fBuffTime = 0;
  quick.m_arrayAbilityType = {CommDefine::AbilityType::AT_GetGold, CommDefine::AbilityType::AT_AllDamage};
  quick.m_arrayAbilityValue = {0.25f};  // shorter than the kinds: the missing value counts 0
  buffs().OnAddBuff(&quick, 0);
  EXPECT_EQ(started.size(), 1u);
  Step();
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(BuffTest, TheFeverEffectRidesOnTheUnitAndFinishesItsLoopAfterTheEnd) {
  p->OnAddBuff(1);
  Buff* fever = started.at(0);
  BonelEffect* effect = fever->GetBuffEffect();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->transform().parent(), &p->transform());
  EXPECT_TRUE(effect->IsLoop());
  fever->SetBuffRemainTime(10.5f);  // ends half-way through a pass of the 1 s loop
  RunFor(10.6f);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(fever->GetBuffEffect(), nullptr);
  EXPECT_TRUE(effect->gameObject().activeSelf());  // the pass in progress finishes first
  // 10.6 + 0.5 = 11.1 s, just past the end of the eleventh pass, so the effect is inactive and
  // counted as unused in its pool.
  RunFor(0.5f);
  EXPECT_FALSE(effect->gameObject().activeSelf());
  PoolGroup* group = EffectPoolManager::Instance()->GetPoolGroup("Effect_Fever");
  EXPECT_EQ(group->useCount(), 0u);
  EXPECT_EQ(group->unuseCount(), 1u);
}

TEST_F(BuffTest, BuffsStandStillWhileTheUnitIsPaused) {
  p->OnAddBuff(1);
  units->OnPause(true);
  // Twice the fever's duration: a countdown that ignored the pause would have ended it.
  RunFor(20);
  EXPECT_TRUE(ended.empty());
  EXPECT_FLOAT_EQ(started[0]->GetRemainTime(), 10);
}

}  // namespace
}  // namespace battletest
