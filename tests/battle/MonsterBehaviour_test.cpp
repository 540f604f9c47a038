// Monsters approach the nearest living ally and attack once it is in reach; the attack animation's hit
// event lands the blow. The boss travels between its anchors and attacks on a draw.
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"
#include "battle/MonsterAIManager.h"
#include "battle/MoveManager.h"
#include "data/rtDataRows.h"

namespace battletest {
namespace {

using engine::Vector3;

// Monster 101 (small, melee): find distance 8.5, attack delay 1.2 s, speed 5.5, radius 0.5; its
// "Attack" lasts 0.8 s with "Event_Hit" at 0.4 s. The bare player has no ship and so radius 0.
struct MonsterTest : BattleFixture {
  Player* player = nullptr;
  std::vector<double> hits;
  void SetUp() override {
    player = MakePlayer();
    player->SetUIEvent([this](Unit* u) { hits.push_back(u->GetCurHP()); }, nullptr, nullptr, nullptr, nullptr);
  }
  static MonsterAIManager* Ai(Monster* m) { return m->GetMonsterAIManager(); }
};

TEST_F(MonsterTest, ApproachesToItsReachThenAttacks) {
  Monster* m = Spawn(101, {20, 0, 0}, 100);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(Ai(m)->GetReach(), 8.5f);
  Step();
  EXPECT_EQ(Ai(m)->GetTarget(), player);
  EXPECT_TRUE(m->GetMoveManager()->IsMoving());
  EXPECT_FALSE(Ai(m)->IsAttack());
  // It starts moving in the second frame at 5.5/64 a frame and attacks once the gap is within its reach:
  // at x = 9, 11 away, in frame 129.
  RunFor(1.9f);  // frame 123
  EXPECT_FALSE(Ai(m)->IsAttack());
  RunFor(0.1f);  // frame 129
  EXPECT_TRUE(Ai(m)->IsAttack());
  EXPECT_FALSE(m->GetMoveManager()->IsMoving());
  EXPECT_NEAR(m->GetPosition().x, 9.0f, 1e-4f);
  EXPECT_TRUE(hits.empty());
  // The hit event at 0.4 s of the attack: the 26th animation step, frame 154.
  RunFor(0.35f);  // frame 151
  EXPECT_TRUE(hits.empty());
  RunFor(0.1f);  // frame 157
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_DOUBLE_EQ(hits.back(), player->GetMaxHP() - 10);  // no bonus and no critical on the player
  RunFor(0.4f);  // frame 183: the 0.8 s attack ended in frame 180
  EXPECT_FALSE(Ai(m)->IsAttack());
  // The next attack after the 1.2 s delay, counted from frame 130: frame 206.
  RunFor(0.3f);  // frame 202
  EXPECT_FALSE(Ai(m)->IsAttack());
  RunFor(0.1f);  // frame 208
  EXPECT_TRUE(Ai(m)->IsAttack());
  EXPECT_EQ(hits.size(), 1u);
}

// Monster 102 shoots: a bullet (speed 18, range 14) from its first fire point at "Event_Fire_1", 0.4 s into
// its attack, along its facing. Its fire point sits 0.5 above its centre; the bare player is a point.
TEST_F(MonsterTest, AShootingMonsterFiresFromItsFirePointAtTheFireEvent) {
  Monster* m = Spawn(102, {12, -0.5f, 0}, 100);
  ASSERT_NE(m, nullptr);
  Step();
  EXPECT_TRUE(Ai(m)->IsAttack());
  RunFor(0.3f);
  EXPECT_EQ(Ai(m)->GetProjectileManager()->Count(), 0u);
  RunFor(0.15f);
  EXPECT_EQ(Ai(m)->GetProjectileManager()->Count(), 1u);
  EXPECT_TRUE(hits.empty());
  RunFor(1.0f);  // 12 away at 18 a second
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_DOUBLE_EQ(hits.back(), player->GetMaxHP() - 10);
  Step();
  EXPECT_EQ(Ai(m)->GetProjectileManager()->Count(), 0u);  // given back after the hit
}

TEST_F(MonsterTest, ExactlyAtReachAttacksAtOnce) {
  Monster* m = Spawn(101, {9, 0, 0}, 100);  // 9 - 0.5 - 0 = 8.5
  Step();
  EXPECT_TRUE(Ai(m)->IsAttack());
  EXPECT_FALSE(m->GetMoveManager()->IsMoving());
  EXPECT_EQ(m->GetPosition(), (Vector3{9, 0, 0}));
}

// Its skeleton updates before the units do (a pooled model older than the stage controller), so the hit
// event of the frame after its death comes before the unit manager gives it back.
TEST_F(MonsterTest, AMonsterKilledDuringItsAttackLandsNothing) {
  Monster* m = Spawn(101, {9, 0, 0}, 100);
  driver->run = false;
  e.Create("LateDriver")->AddComponent<UnitDriver>()->units = units.get();
  Step();
  ASSERT_TRUE(Ai(m)->IsAttack());
  Step(25);  // the hit event comes with the next frame's animation step
  m->OnHit(100, false);
  Step();
  EXPECT_TRUE(hits.empty());
}

TEST_F(MonsterTest, WithoutALivingAllyItStandsStill) {
  player->OnHit(player->GetMaxHP(), false);  // dead
  Monster* m = Spawn(101, {20, 0, 0}, 100);
  RunFor(1.0f);
  EXPECT_EQ(Ai(m)->GetTarget(), nullptr);
  EXPECT_EQ(m->GetPosition(), (Vector3{20, 0, 0}));
  EXPECT_FALSE(Ai(m)->IsAttack());
}

TEST_F(MonsterTest, PausedItNeitherMovesNorCountsItsWait) {
  Monster* m = Spawn(101, {9, 0, 0}, 100);
  Step();
  float wait = Ai(m)->GetAttackWaitTime();
  units->OnPause(true);
  RunFor(1.0f);
  EXPECT_EQ(Ai(m)->GetAttackWaitTime(), wait);
  EXPECT_EQ(Ai(m)->IsAttack(), true);  // the attack animation stands still
  units->OnPause(false);
  RunFor(0.8f);  // the rest of the 0.8 s attack
  EXPECT_FALSE(Ai(m)->IsAttack());
  EXPECT_GT(Ai(m)->GetAttackWaitTime(), 0);
}

TEST_F(MonsterTest, AFireEventNamesItsFirePoint) {
  Boss* boss = units->CreateBoss(MonsterRow(151), 100, 10, {0, 9, 0}, {0, -1, 0});
  ASSERT_NE(boss, nullptr);
  MonsterAIManager* ai = boss->GetMonsterAIManager();
  size_t n = boss->GetModelInfo()->firePointCount();
  ASSERT_GE(n, 3u);
  struct Case {
    const char* name;
    size_t point;
  };
  for (Case c : {Case{"Event_Fire_3", 2}, Case{"Event_Fire_1", 0}, Case{"Event_Fire_0", 0}, Case{"Event_Fire", 0},
                 Case{"Event_Fire_x", 0}})
    EXPECT_EQ(ai->GetFirePoint(c.name), boss->GetModelInfo()->GetFirePoint(c.point)) << c.name;
  // A point the model lacks is a log line and no point.
  EXPECT_EQ(ai->GetFirePoint("Event_Fire_" + std::to_string(n + 1)), nullptr);
  EXPECT_TRUE(log.Contains("has no fire point"));
}

// Boss 151: speed 2, find distance 26. Anchors in a row; it heads for the nearest, then moves on to
// neighbours at most three times in a row before it attacks.
struct BossTest : MonsterTest {
  std::vector<engine::Ref<engine::Transform>> anchors;
  Boss* boss = nullptr;
  void SetUp() override {
    MonsterTest::SetUp();
    for (float x : {-8.0f, 0.0f, 8.0f}) {
      anchors.emplace_back(&e.Create("BossPos")->transform());
      anchors.back()->SetPosition({x, 10, 0});
    }
    boss = units->CreateBoss(MonsterRow(151), 1000, 10, {7, 14, 0}, {0, -1, 0});
    ASSERT_NE(boss, nullptr);
    boss->SetBossPos(anchors);
  }
};

TEST_F(BossTest, TakesItsAnchorsAndAttacks) {
  BossAIManager* ai = boss->GetBossAIManager();
  EXPECT_EQ(ai->GetMoveTarget(), anchors[2].get());
  EXPECT_EQ(ai->GetPattern(), BossAIManager::AIPattern::AP_Move);
  int attacks = 0, arrivals = 0;
  bool wasAttack = false;
  engine::Transform* target = ai->GetMoveTarget();
  for (int f = 0; f < 64 * 60; ++f) {
    bool moving = boss->GetMoveManager()->IsMoving();
    Step();
    EXPECT_LE(ai->GetMovePattenCount(), BossAIManager::kMaxMovesInARow);
    if (moving && !boss->GetMoveManager()->IsMoving()) {
      ++arrivals;
      EXPECT_LT(Vector3::Distance(boss->GetPosition(), target->position()), 1e-3f);
    }
    if (ai->GetMoveTarget() != target) {
      // Always a neighbour of the last anchor.
      size_t from = 0, to = 0;
      for (size_t i = 0; i < anchors.size(); ++i) {
        if (anchors[i].get() == target) from = i;
        if (anchors[i].get() == ai->GetMoveTarget()) to = i;
      }
      EXPECT_TRUE((from + 1) % 3 == to || (to + 1) % 3 == from);
      target = ai->GetMoveTarget();
    }
    if (ai->IsAttack() && !wasAttack) ++attacks;
    wasAttack = ai->IsAttack();
  }
  EXPECT_GE(arrivals, 3);
  EXPECT_GE(attacks, 2);
}

}  // namespace
}  // namespace battletest
