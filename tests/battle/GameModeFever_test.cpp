// The fever: the gauge filled by kills, the fever buff that it starts, the kills that count nothing while it
// runs, its end (also when its buff row is missing) and the music that follows.
#include <gtest/gtest.h>

#include "GameModeFixture.h"
#include "battle/BuffManager.h"
#include "core/AudioManager.h"

namespace battletest {
namespace {

using BuffType = CommDefine::BuffType;

struct FeverFixture : GameModeFixture {
  ScopedConstant noDrops{"InGameSpecialItemSpawnRandomRate", 0};
  void Kill(int nMonster) {
    Monster* m = SpawnAt(nMonster, {1, 1, 0});
    ASSERT_NE(m, nullptr);
    m->OnHit(1e12, false);
  }
  Buff* Fever() const { return player->GetBuffManager()->GetUseBuff(BuffType::BT_SC_Fever); }
};

TEST_F(FeverFixture, AFullGaugeStartsTheFeverAndKillsDuringItCountNothing) {
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  Kill(103);  // 5 points of 10
  EXPECT_EQ(state->GetFeverPoint(), 5);
  EXPECT_FALSE(mode->IsFever());
  Kill(103);
  ASSERT_NE(Fever(), nullptr);
  EXPECT_TRUE(mode->IsFever());
  EXPECT_EQ(state->GetFeverPoint(), 0) << "the started fever empties the stored gauge";
  Kill(104);
  EXPECT_EQ(state->GetFeverPoint(), 0);
  float fTime = Fever()->GetRemainTime();
  RunFor(fTime + 0.1f);
  EXPECT_EQ(Fever(), nullptr);
  EXPECT_FALSE(mode->IsFever());
  EXPECT_EQ(AudioManager::Instance()->GetCurBGMName(), "bgm_thema_01");
  Kill(103);
  EXPECT_EQ(state->GetFeverPoint(), 5) << "after the fever kills count again";
}

TEST_F(FeverFixture, AFeverEndingInTheBossFightBringsBackTheBossMusic) {
  Kill(104);
  ASSERT_NE(Fever(), nullptr);
  mode->m_bBossBattle = true;
  RunFor(Fever()->GetRemainTime() + 0.1f);
  EXPECT_FALSE(mode->IsFever());
  EXPECT_EQ(AudioManager::Instance()->GetCurBGMName(), "bgm_boss");
}

TEST_F(FeverFixture, AFeverWithoutItsBuffRowEndsAtOnce) {
  for (float index : {9999.0f, 2.0f}) {  // no row; a row of the ad kind
    ScopedConstant missing("InGameFeverBuffIndex", index);
    Kill(104);
    EXPECT_FALSE(mode->IsFever()) << index;
    EXPECT_EQ(PlayerGameInfo::Instance()->GetFeverPoint(), 0);
    EXPECT_TRUE(player->GetBuffManager()->GetUseBuffList().empty());
    Kill(103);
    EXPECT_EQ(PlayerGameInfo::Instance()->GetFeverPoint(), 5) << "the gauge fills again";
    PlayerGameInfo::Instance()->SetFeverPoint(0);
  }
  EXPECT_TRUE(log.Contains("the fever ends at once"));
}

TEST_F(FeverFixture, TheStoredPointCarriesIntoTheNextStage) {
  Kill(103);
  UseStage({{{101}, {1}}}, {3});
  mode->GetUnitManager()->AllDelUnit();
  Kill(103);
  EXPECT_TRUE(mode->IsFever());
}

}  // namespace
}  // namespace battletest
