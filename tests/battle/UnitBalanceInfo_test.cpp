// Monster HP, attack and gold by stage level, worked by hand from the game's balance constants:
// H = [300:360:430:520:620:750:900:1080:1300:1560] (n 10, D 100, h1 2.5, h2 1.5),
// G = [60:72:86:104:124:150:180:216:260:312] (m 10, E 105, g1 2.2, g2 1.4), G5 = [20:28:36:45:55],
// attack starts boss 40, small 8, medium 14, large 22, rates 1.06 up to S 100 and 1.03 beyond,
// HP factors small 0.05, medium 0.12, large 0.25, normal gold 0.1 per HP up to stage 50 and 0.08 after.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/UnitBalanceInfo.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "support/DesignData.h"

namespace {

using MT = CommDefine::MonsterType;

void ExpectClose(double got, double want, const char* what, int stage) {
  EXPECT_NEAR(got, want, std::abs(want) * 1e-5 + 1e-9) << what << " at stage " << stage;
}

struct Case {
  int stage;
  double bossHP, bossAttack, bossGold;
  float goldPerHP;
};

TEST(UnitBalanceInfo, FollowsTheStageLevel) {
  ASSERT_TRUE(orbalt_test::LoadDesignData());
  const double p = std::pow(1.06, 99);
  const Case cases[] = {
      // a = 0: H[0], A, G5[0].
      {1, 300, 40, 20, 0.1f},
      // a = 4: H[4], G5[4], four steps of attack growth.
      {5, 620, 40 * std::pow(1.06, 4), 55, 0.1f},
      // a = 5: j = 5, k = 0: G[0].
      {6, 750, 40 * std::pow(1.06, 5), 60, 0.1f},
      // a = 15: H[5] × h1; k = 10: G[0] × g1.
      {16, 750 * 2.5, 40 * std::pow(1.06, 15), 60 * 2.2, 0.1f},
      // a = 36: H[6] × h1^3; k = 31: G[1] × g1^3.
      {37, 900 * std::pow(2.5, 3), 40 * std::pow(1.06, 36), 72 * std::pow(2.2, 3), 0.1f},
      {50, 1560 * std::pow(2.5, 4), 40 * std::pow(1.06, 49), 124 * std::pow(2.2, 4), 0.1f},
      {51, 300 * std::pow(2.5, 5), 40 * std::pow(1.06, 50), 150 * std::pow(2.2, 4), 0.08f},
      // a = 99: H[9] × h1^9; S = 100 is not below 100, so R only (k = 99); k = 94: G[4] × g1^9.
      {100, 1560 * std::pow(2.5, 9), 40 * p, 124 * std::pow(2.2, 9), 0.08f},
      // a = 100: i = 90: H[0] × h1^9 × h2; one step of R100; j = 100, k = 95: G[5] × g1^9.
      {101, 300 * std::pow(2.5, 9) * 1.5, 40 * p * 1.03, 150 * std::pow(2.2, 9), 0.08f},
      // a = 105: i = 95: H[5] × h1^9 × h2; j = 100 (E = 105), k = 95: G[5] × g1^9 × g2.
      {106, 750 * std::pow(2.5, 9) * 1.5, 40 * p * std::pow(1.03, 6), 150 * std::pow(2.2, 9) * 1.4, 0.08f},
      // a = 120: i = 90: H[0] × h1^9 × h2^3; j = 95, k = 90: G[0] × g1^9 × g2^2.
      {121, 300 * std::pow(2.5, 9) * std::pow(1.5, 3), 40 * p * std::pow(1.03, 21),
       60 * std::pow(2.2, 9) * std::pow(1.4, 2), 0.08f},
  };
  UnitBalanceInfo b;
  b.Init();
  for (const Case& c : cases) {
    b.OnCalMonsterBalance(c.stage);
    ExpectClose(b.GetBossMonsterHP(), c.bossHP, "boss HP", c.stage);
    ExpectClose(b.GetSmallMonsterHP(), c.bossHP * 0.05, "small HP", c.stage);
    ExpectClose(b.GetMediumMonsterHP(), c.bossHP * 0.12, "medium HP", c.stage);
    ExpectClose(b.GetLargeMonsterHP(), c.bossHP * 0.25, "large HP", c.stage);
    ExpectClose(b.GetBossAttackValue(), c.bossAttack, "boss attack", c.stage);
    // Every type grows by the same rates here, from its own start.
    ExpectClose(b.GetSmallMonsterAttackValue(), c.bossAttack / 40 * 8, "small attack", c.stage);
    ExpectClose(b.GetMediumMonsterAttackValue(), c.bossAttack / 40 * 14, "medium attack", c.stage);
    ExpectClose(b.GetLargeMonsterAttackValue(), c.bossAttack / 40 * 22, "large attack", c.stage);
    ExpectClose(b.GetMonsterGoldValue(MT::MT_Boss), c.bossGold, "boss gold", c.stage);
    EXPECT_EQ(b.GetNormalMonsterGoldPercent(), c.goldPerHP) << c.stage;
    ExpectClose(b.GetMonsterGoldValue(MT::MT_Large), std::max(1.0, c.bossHP * 0.25 * c.goldPerHP), "large gold",
                c.stage);
  }
}

TEST(UnitBalanceInfo, ReadsTheRowsTypeAndGivesAtLeastOneGold) {
  ASSERT_TRUE(orbalt_test::LoadDesignData());
  UnitBalanceInfo b;
  // Nothing computed: every gold is its floor of 1.
  for (MT t : {MT::MT_Small, MT::MT_Medium, MT::MT_Large, MT::MT_Boss}) EXPECT_EQ(b.GetMonsterGoldValue(t), 1);
  b.Init();
  b.OnCalMonsterBalance(1);
  // Small at stage 1: HP 15, gold 1.5.
  EXPECT_NEAR(b.GetMonsterGoldValue(MT::MT_Small), 1.5, 1e-6);
  const rtDataMonster* medium = nullptr;
  for (const rtDataMonster* r : OrbaltDataManager::GetMethod()->Rows<rtDataMonster>())
    if (r->m_eMonsterType == MT::MT_Medium) medium = r;
  ASSERT_NE(medium, nullptr);
  EXPECT_NEAR(b.GetMonsterHP(medium), 36, 1e-5);
  EXPECT_NEAR(b.GetMonsterAttackValue(medium), 14, 1e-6);
  // A type outside the four.
  auto& row = const_cast<rtDataMonster&>(*medium);
  row.m_eMonsterType = static_cast<MT>(7);
  EXPECT_EQ(b.GetMonsterHP(medium), 1);
  EXPECT_EQ(b.GetMonsterAttackValue(medium), 1);
  EXPECT_EQ(b.GetMonsterGoldValue(medium), 1);
  row.m_eMonsterType = MT::MT_Medium;
  EXPECT_EQ(b.GetMonsterHP(nullptr), 1);
}

TEST(UnitBalanceInfo, ListsTheConstantsDoNotFitGiveZero) {
  ASSERT_TRUE(orbalt_test::LoadDesignData());
  UnitBalanceInfo b;
  b.Init();
  b.m_arrayBossHPInitValue.clear();           // an empty list: no modulo by zero
  b.m_arrayBossGoldInitValue.resize(200, 1);  // longer than the divisor allows: negative indexes past stage E
  b.OnCalMonsterBalance(201);
  EXPECT_EQ(b.GetBossMonsterHP(), 0);
  EXPECT_EQ(b.GetSmallMonsterHP(), 0);
  EXPECT_EQ(b.GetBossMonsterGold(), 0);
  b.OnCalMonsterBalance(0);  // below stage 1
  EXPECT_EQ(b.GetBossMonsterGold(), 0);
}

}  // namespace
