// The rule of every hit: against the player the attack passes; against monsters and the boss the
// attacker's base bonuses by size and kind apply; every hit on a non-player rolls a critical from the
// engine's seeded random source, critical when rate × 100 ≥ r for r in [0, 100).
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"
#include "player/GlobalFunction.h"
#include "player/QuestManager.h"
#include "support/ScriptedRandom.h"

namespace battletest {
namespace {

struct Scripted {
  ScriptedRandom rnd;
};

struct DamageTest : Scripted, BattleFixture {
  DamageTest() : BattleFixture(&rnd) {}
  Player* player = nullptr;
  void SetUp() override {
    player = MakePlayer();
    AbilityInfo& a = player->GetPlayerUnitInfo()->m_AbilityInfo;
    a.m_fSmallMonsterDamage = 0.5f;
    a.m_fMediumMonsterDamage = 0.25f;
    a.m_fNormalMonsterDamage = 0.125f;
    a.m_fBossDamage = 1;
    a.m_fCriticalRate = 0.05f;
    a.m_fCriticalDamage = 2;
    // Buffs and skills count only in the result totals, which the rule does not read.
    player->GetPlayerUnitInfo()->m_ResultAbilityInfo.m_fBossDamage = 50;
  }
};

TEST_F(DamageTest, AddsTheBonusesByTargetAndRollsCriticals) {
  Monster* small = Spawn(101);    // MT_Small
  Monster* medium = Spawn(103);   // MT_Medium
  Boss* boss = units->CreateBoss(MonsterRow(151), 100, 10, {0, 9, 0}, {0, -1, 0});
  SpecialItem* item = units->CreateSpecialItem(ItemRow(901), {3, 3, 0});
  ASSERT_TRUE(small && medium && boss && item);
  struct Case {
    Unit* target;
    int roll;
    double want;
    bool critical;
  };
  const Case cases[] = {
      {small, 50, (1.5 + 0.125) * 100, false},
      {medium, 6, (1.25 + 0.125) * 100, false},
      {medium, 5, (1.25 + 0.125) * 100 * 2, true},  // at the rate exactly: critical
      {boss, 99, (1 + 1) * 100, false},            // the boss type has no size part
      {item, 0, 100 * 2, true},                    // no size or kind part, but a roll
  };
  for (const Case& c : cases) {
    rnd.Ints({c.roll});
    bool critical = false;
    double got = GlobalFunction::CalMonsterAttackDamage(player, c.target, 100, critical);
    EXPECT_DOUBLE_EQ(got, c.want) << c.target->GetModelName() << " roll " << c.roll;
    EXPECT_EQ(critical, c.critical) << c.target->GetModelName() << " roll " << c.roll;
  }
  EXPECT_EQ(rnd.intsLeft(), 0u);
}

TEST_F(DamageTest, AZeroRateStillGivesOneCriticalInAHundred) {
  Monster* small = Spawn(101);
  player->GetPlayerUnitInfo()->m_AbilityInfo.m_fCriticalRate = 0;
  rnd.Ints({0, 1});
  bool critical = false;
  GlobalFunction::CalMonsterAttackDamage(player, small, 10, critical);
  EXPECT_TRUE(critical);
  critical = false;
  GlobalFunction::CalMonsterAttackDamage(player, small, 10, critical);
  EXPECT_FALSE(critical);
}

TEST_F(DamageTest, TheSumOfTheBonusesIsTakenInSinglePrecision) {
  Monster* small = Spawn(101);
  AbilityInfo& a = player->GetPlayerUnitInfo()->m_AbilityInfo;
  a.m_fSmallMonsterDamage = 0.1f;
  a.m_fNormalMonsterDamage = 0.2f;
  rnd.Ints({99});
  bool critical = false;
  double got = GlobalFunction::CalMonsterAttackDamage(player, small, 1e6, critical);
  EXPECT_EQ(got, static_cast<double>(1.0f + 0.1f + 0.2f) * 1e6);
  EXPECT_NE(got, (1.0 + static_cast<double>(0.1f) + static_cast<double>(0.2f)) * 1e6);
}

TEST_F(DamageTest, HitsOnThePlayerPassUnchangedWithoutARoll) {
  Monster* small = Spawn(101);
  bool critical = false;
  EXPECT_EQ(GlobalFunction::CalMonsterAttackDamage(small, player, 37.5, critical), 37.5);
  EXPECT_FALSE(critical);
  EXPECT_TRUE(rnd.intDraws().empty());
}

// Two engines with the same seed draw the same criticals; another seed draws others.
std::vector<bool> Criticals(uint32_t seed) {
  std::vector<bool> out;
  struct Run : BattleFixture {
    void TestBody() override {}
  } run;
  run.e.platform().random.Seed(seed);
  Player* player = run.MakePlayer();
  player->GetPlayerUnitInfo()->m_AbilityInfo.m_fCriticalRate = 0.3f;
  Monster* m = run.Spawn(101);
  for (int i = 0; i < 200; ++i) {
    bool critical = false;
    GlobalFunction::CalMonsterAttackDamage(player, m, 1, critical);
    out.push_back(critical);
  }
  return out;
}

TEST(DamageSeed, SameSeedSameHits) {
  std::vector<bool> a = Criticals(7), b = Criticals(7), c = Criticals(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  int n = 0;
  for (bool x : a) n += x;
  EXPECT_GT(n, 30);  // about 31 in 100 at a rate of 0.3
  EXPECT_LT(n, 95);
}

}  // namespace
}  // namespace battletest
