/*
 * Puts skills through saved uses, running time and cool-down on a clock the tests control. Skill()
 * builds each SkillInfo from a design row and a new record that the two share, so a test can read
 * back from the record what the skill wrote. e.Step moves the time but does not reach these
 * locally built skills, so each frame is a Step followed by OnUpdate. The last test takes item
 * skills, which have no such record, through the same use and update calls.
 */
#include "player/SkillInfo.h"

#include <gtest/gtest.h>

#include "PlayerGameInfoFixture.h"
#include "data/rtDataRows.h"
#include "player/ItemSkillInfo.h"

namespace statetest {
namespace {

// 64 such steps add up to exactly 1 s, so a countdown can land on 0 itself; a step like 1/60 would
// round and could end a run a frame early or late.
constexpr float kFrame = 1.0f / 64;  // binary-exact frame time

struct SkillTest : StateTest {
  void SetUp() override {
    StateTest::SetUp();
    LoadDesign();
  }
  // The laser: cool-down 30 s at level 1, 12.5 s at level 2; running time 5 s.
  SkillInfo Skill(int level, engine::DateTime lastUse, int index = kLaser) {
    // A second Skill() call in a test points record at the newer skill's data; the earlier skill
    // keeps its own, which the test can then no longer reach through this field.
    record = std::make_shared<CSkillInfo>();
    record->m_nSkillIndex = index;
    record->m_nSkillLevel = level;
    record->m_dateLastUseTime = lastUse;
    SkillInfo skill;
    skill.SetInfo(OrbaltDataManager::GetMethod()->Get<rtDataSkill>(index), record);
    return skill;
  }
  // Stands still until the clock is moved, so two calls may be compared for equality.
  engine::DateTime Now() const { return engine::DateTime::UtcNow(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Step(kFrame);
  }
  // Shared with the skill built last, which writes its level and last use into it.
  CSkillInfoPtr record;
};

TEST_F(SkillTest, CoolDownLeftSinceTheSavedUse) {
  // Used 10 s before the application closed, reopened 5 s later: 15 s left of 30.
  SkillInfo skill = Skill(1, Now().AddSeconds(-15));
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 15);
  EXPECT_FLOAT_EQ(skill.m_fSkillCoolTime, 30);
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemainRate(), 0.5f);
  ASSERT_NE(skill.m_dataSkillLevel, nullptr);
  EXPECT_FLOAT_EQ(skill.GetSkillAbilityInfo().m_fUserDamage, 2.0f);

  // 45 s is past the cool-down of 30, so the remainder is held at 0 instead of -15; the next
  // OnUpdate makes such a skill ready.
  SkillInfo old = Skill(1, Now().AddSeconds(-45));
  EXPECT_FLOAT_EQ(old.GetSkillCoolTimeRemain(), 0) << "a use longer ago than the cool-down leaves nothing";
  EXPECT_FALSE(old.IsUsable()) << "ready only once the countdown has run below 0";
}

TEST_F(SkillTest, RecomputingTakesTheCoolDownLeftSinceTheSavedUse) {
  SkillInfo skill = Skill(1, Now().AddSeconds(-15));
  // Set by hand to disagree with the record: the recompute goes by the saved use, 30 - 15 = 15,
  // and drops the 20.
  skill.m_fSkillCoolTimeRemain = 20;
  skill.UpdateSkillAbilityInfo();
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 15);
  skill.m_fSkillCoolTimeRemain = 3;
  // The saved use is now 115 s old, so no remainder can be derived from it and the 3 set by hand
  // survives instead of turning 0.
  clock.Advance(100);
  skill.UpdateSkillAbilityInfo();
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 3) << "an expired cool-down leaves the value as it was";
}

TEST_F(SkillTest, FrameByFrameThroughUseRunAndCoolDown) {
  SkillInfo skill = Skill(1, Now().AddSeconds(-60));
  // The expired use starts the remainder at 0, and one frame takes it below.
  e.Step(kFrame);
  skill.OnUpdate();
  EXPECT_TRUE(skill.IsUsable());
  // Ready reads as 1, so the rate is the share of the cool-down already served, not the share
  // left; the 0.5 at half time in the first test fits both readings.
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemainRate(), 1);

  const engine::DateTime usedAt = Now();
  skill.OnUseSkill();
  EXPECT_TRUE(skill.IsActive());
  EXPECT_FALSE(skill.IsUsable());
  EXPECT_EQ(record->m_dateLastUseTime, usedAt) << "the saved last use is the moment of use";
  EXPECT_FLOAT_EQ(skill.GetSkillMaxTime(), 5);
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 30);

  // 5 s of running time = 320 frames: the cool-down stays full meanwhile.
  for (int i = 0; i < 320; ++i) {
    e.Step(kFrame);
    skill.OnUpdate();
  }
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 30);
  EXPECT_TRUE(skill.IsActive()) << "running time 0 is not yet below 0";
  EXPECT_FLOAT_EQ(skill.GetSkillTimeRemainRate(), 0);
  // Frame 321 takes the running time to -1/64 and ends the run, without also taking a frame off
  // the cool-down.
  e.Step(kFrame);
  skill.OnUpdate();
  EXPECT_FALSE(skill.IsActive());
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 30) << "the countdown starts the frame after the run ends";
  e.Step(kFrame);
  skill.OnUpdate();
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 30 - kFrame);

  // 30 s - 1 frame later the remaining cool-down is exactly 0: still not usable.
  for (int i = 0; i < 30 * 64 - 1; ++i) {
    e.Step(kFrame);
    skill.OnUpdate();
  }
  // The frame above and the 1919 of the loop make 1920 / 64 = 30 s.
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 0);
  EXPECT_FALSE(skill.IsUsable());
  e.Step(kFrame);
  skill.OnUpdate();
  EXPECT_TRUE(skill.IsUsable());
}

TEST_F(SkillTest, InitSkillCoolTimeThenRecomputeLeavesTheFraction) {
  SkillInfo skill = Skill(2, Now());  // cool-down 12.5 s, just used
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 12.5f);
  // The reset makes the skill ready at once, though the remainder is 0 and not below it. The saved
  // use moves back by whole seconds only, 12 for a cool-down of 12.5.
  skill.InitSkillCoolTime();
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 0);
  EXPECT_TRUE(skill.IsUsable());
  EXPECT_EQ(record->m_dateLastUseTime, Now().AddSeconds(-12));
  // Setting the level, even to the same one, recomputes from the saved use, and the dropped
  // fraction returns: 12.5 - 12 = 0.5.
  skill.SetSkillLevel(2);
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 0.5f);
}

TEST_F(SkillTest, LevelUpChangesRowTotalsAndRecord) {
  SkillInfo skill = Skill(1, Now().AddSeconds(-100));
  skill.SetSkillLevel(2);
  EXPECT_EQ(record->m_nSkillLevel, 2);
  EXPECT_EQ(skill.GetSkillLevel(), 2);
  EXPECT_FLOAT_EQ(skill.m_fSkillCoolTime, 12.5f);
  EXPECT_FLOAT_EQ(skill.GetSkillAbilityInfo().m_fUserDamage, 4.0f);
  EXPECT_EQ(skill.GetDataSkillLevel().size(), 2u);
  EXPECT_EQ(skill.GetDataSkillLevel(3), nullptr);
  // The level data and totals are cleared, not left over from level 2.
  skill.SetSkillLevel(3);  // a level without its row
  EXPECT_EQ(skill.m_dataSkillLevel, nullptr);
  EXPECT_FLOAT_EQ(skill.GetSkillAbilityInfo().m_fUserDamage, 0);
}

TEST_F(SkillTest, CoolDownReductionShortensCoolDownAndRemaining) {
  SkillInfo skill = Skill(1, Now().AddSeconds(-5));  // 25 s left of 30
  // 30 x (1 - 0.5) = 15; the 25 s left are cut down to that, not halved to 12.5.
  skill.SetSkillCoolTimeDown(0.5f);
  EXPECT_FLOAT_EQ(skill.m_fSkillCoolTime, 15);
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 15);
  // Reckoned from the level's own 30 and not from the 15 in force: 30 x 0.9 = 27.
  skill.SetSkillCoolTimeDown(0.1f);
  EXPECT_FLOAT_EQ(skill.m_fSkillCoolTime, 27);
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemain(), 15) << "never raised";
  skill.SetSkillCoolTimeDown(2.0f);
  EXPECT_FLOAT_EQ(skill.m_fSkillCoolTime, 0) << "at least 0";
}

TEST_F(SkillTest, AnUnlearnedSkillCannotBeUsedOrReset) {
  // Level 0 has no level row, so use, reset and reduction find nothing to work on.
  SkillInfo skill = Skill(0, Now());
  EXPECT_EQ(skill.m_dataSkillLevel, nullptr);
  skill.OnUseSkill();
  EXPECT_FALSE(skill.IsActive());
  skill.InitSkillCoolTime();
  EXPECT_FALSE(skill.IsUsable());
  EXPECT_EQ(record->m_dateLastUseTime, Now()) << "no time stamp moves";
  EXPECT_FLOAT_EQ(skill.GetSkillCoolTimeRemainRate(), 0);
  skill.SetSkillCoolTimeDown(0.5f);
  EXPECT_FLOAT_EQ(skill.m_fSkillCoolTime, 0);
}

TEST_F(SkillTest, ItemSkillsRunOnTheSpecialItem) {
  ItemSkillInfo fire;
  fire.SetInfo(OrbaltDataManager::GetMethod()->GetUnit<rtDataSpecialItem>(kFireItem));
  EXPECT_EQ(fire.GetSkillType(), ST::ST_FireBomb);
  EXPECT_EQ(fire.m_SkillInfo, nullptr);
  EXPECT_FLOAT_EQ(fire.GetDamageRate(), 1.5f);
  fire.OnUseSkill();
  EXPECT_TRUE(fire.IsActive());
  EXPECT_FLOAT_EQ(fire.GetSkillMaxTime(), 4);
  Frames(1);
  fire.OnUpdate();
  EXPECT_FLOAT_EQ(fire.m_fSkillUseTime, 4 - kFrame);
  // With the frame above this makes 257, one more than 4 s hold, because a run ends below 0 and
  // not at 0.
  for (int i = 0; i < 4 * 64; ++i) {
    e.Step(kFrame);
    fire.OnUpdate();
  }
  EXPECT_FALSE(fire.IsActive());

  ItemSkillInfo electric;
  electric.SetInfo(OrbaltDataManager::GetMethod()->GetUnit<rtDataSpecialItem>(kElectricItem));
  electric.OnUseSkill();
  EXPECT_FLOAT_EQ(electric.GetItemValue(), 3) << "the number of bombs";
  // For this item m_fSkillUseTime holds the count of 3, so 10 s of frames do not lower it.
  for (int i = 0; i < 10 * 64; ++i) {
    e.Step(kFrame);
    electric.OnUpdate();
  }
  EXPECT_TRUE(electric.IsActive()) << "its bombs end it, not time";
  EXPECT_FLOAT_EQ(electric.m_fSkillUseTime, 3);
  electric.ForceSkillDeActive();
  EXPECT_FALSE(electric.IsActive());
}

}  // namespace
}  // namespace statetest
