/*
 * Steps a small battle frame by frame to check how a unit travels, turns and reports its collision
 * size. The monster tests share one walker spawned at the origin: a move is ordered through its
 * move manager, frames are run, and the position or direction is compared with what speed and
 * radii give. The ship tests swap the ship item a player carries and read the radius again after
 * each change.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/MoveManager.h"
#include "core/PlayerPoolManager.h"
#include "core/ResourceManager.h"
#include "player/ItemInfo.h"

namespace battletest {
namespace {

using engine::Quaternion;
using engine::Vector3;

struct MoveTest : BattleFixture {
  // Monster_101 has radius 0.5, Monster_103 radius 0.7 (models.json); row 101 moves 5.5 units/s.
  Monster* walker = nullptr;
  MoveTest() { walker = Spawn(101, {0, 0, 0}); }
  MoveManager& move() { return *walker->GetMoveManager(); }
};

TEST_F(MoveTest, AStepThatCanReachTheTargetLandsOnItAndEndsTheMove) {
  float speed = walker->GetMoveSpeed();
  ASSERT_GT(speed, 0);
  // Ten and a half frames of travel: after ten the walker is half a step short and still moving,
  // and the eleventh would overshoot if it were not cut to the remaining distance.
  Vector3 target{speed * kDt * 10.5f, 0, 0};
  move().Move(target, 0);
  Step(10);
  EXPECT_TRUE(move().IsMoving());
  EXPECT_NEAR(walker->GetPosition().x, speed * kDt * 10, 1e-4);
  Step();
  EXPECT_FALSE(move().IsMoving());
  // Compared exactly, since the last step must put the unit on the target itself and not merely
  // near it.
  EXPECT_EQ(walker->GetPosition(), target);
  Step(5);
  EXPECT_EQ(walker->GetPosition(), target);
}

TEST_F(MoveTest, AFollowerStopsAtBothRadiiAndTheOffset) {
  Monster* leader = Spawn(103, {10, 0, 0});
  EXPECT_FLOAT_EQ(walker->GetColRadius(), 0.5f);
  EXPECT_FLOAT_EQ(leader->GetColRadius(), 0.7f);
  move().Move(leader);
  // Even without the offset the way is only 10 - 1.2 = 8.8 units, about 1.6 s at 5.5 units/s, so
  // four seconds are ample.
  RunFor(4);
  EXPECT_FALSE(move().IsMoving());
  EXPECT_NEAR(walker->GetPosition().x, 10 - (0.5f + 0.7f + MoveManager::kInitOffsetDistance), 1e-4);
}

TEST_F(MoveTest, TheUnitTurnsTowardsItsTravelOnlyWhileMoving) {
  walker->SetInitMoveInfo({0, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(Vector3::ApproxEqual(walker->GetDirection(), {1, 0, 0}));
  // The target lies at a right angle to the facing, so a half-finished turn shows in both x and y.
  // The 20 units take about 3.6 s, which keeps the unit travelling during the checks after one
  // second.
  move().Move({0, 20, 0}, 0);
  Step();
  Vector3 d1 = walker->GetDirection();
  EXPECT_GT(d1.y, 0);  // turning, not yet there
  EXPECT_GT(d1.x, 0);
  RunFor(1);
  EXPECT_NEAR(walker->GetDirection().y, 1, 1e-2);
  move().Move({0, 20, 0}, 0);
  RunFor(4);  // arrived
  Quaternion q = walker->transform().rotation();
  move().OnLooAt(Spawn(103, {-10, 0, 0}), true);
  Step(10);
  EXPECT_EQ(walker->transform().rotation(), q);  // no move, no turn
}

TEST_F(MoveTest, AMoveOntoItsOwnPositionKeepsThePreviousDirection) {
  walker->SetInitMoveInfo({1, 1, 0}, {0, -1, 0});
  // The target equals the position, so the travel has no length to take a direction from.
  move().Move({1, 1, 0}, 0);
  Step();
  EXPECT_FALSE(move().IsMoving());
  EXPECT_EQ(move().GetMoveDirection(), (Vector3{0, -1, 0}));
  EXPECT_TRUE(Vector3::ApproxEqual(walker->GetDirection(), {0, -1, 0}));
}

TEST_F(MoveTest, NothingMovesWhileTheUnitIsPausedOrDead) {
  move().Move({10, 0, 0}, 0);
  walker->OnPause(true);
  units->OnPause(true);
  Step(5);
  EXPECT_EQ(walker->GetPosition(), Vector3::zero());
  units->OnPause(false);
  walker->OnHit(1e9, false);
  // Called directly, so the move manager itself has to refuse a dead unit, whether or not the unit
  // manager would still update it.
  walker->GetMoveManager()->OnUpdate();
  EXPECT_EQ(walker->GetPosition(), Vector3::zero());
}

TEST_F(MoveTest, ExtraSpheresServeTheSegmentTestAndTheMainOneNever) {
  EXPECT_FALSE(walker->IsSphereCol());
  Vector3 contact;
  // The segment runs straight through the walker's centre, yet a unit with only its main sphere
  // reports no contact.
  EXPECT_FALSE(walker->SphereColTest({-5, 0, 0}, {5, 0, 0}, 0.1f, contact));
  Boss* boss = units->CreateBoss(MonsterRow(151), 500, 20, {0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(boss->IsSphereCol());
  EXPECT_FLOAT_EQ(boss->GetColRadius(), 1.6f);
  // The upper sphere (centre (0, 10.6), radius 1) is crossed; the contact is its centre's nearest point.
  ASSERT_TRUE(boss->SphereColTest({-5, 10.6f, 0}, {5, 10.6f, 0}, 0.1f, contact));
  EXPECT_TRUE(Vector3::ApproxEqual(contact, {0, 10.6f, 0}));
  // Inside the main radius but outside every extra sphere: no contact.
  EXPECT_FALSE(boss->SphereColTest({-5, 8.5f, 0}, {-1.9f, 8.5f, 0}, 0.05f, contact));
  // The variable still held (0, 10.6, 0) from the hit above, so a miss has to reset it.
  EXPECT_EQ(contact, Vector3::zero());
}

TEST_F(MoveTest, TheCollisionRadiusFollowsTheColliderScale) {
  walker->OnHit(1e9, false);
  Step();
  ResourceManager& rm = *ResourceManager::Instance();
  engine::Template* t = rm.GetUnitPrefab("Monster_102");
  ASSERT_NE(t, nullptr);
  // A copy scaled twice as wide measures twice the radius.
  engine::GameObject* copy = e.Instantiate(*t);
  copy->transform().SetLocalScale({2, 2, 2});
  Monster* big = copy->AddComponent<Monster>();
  EXPECT_FLOAT_EQ(big->GetColRadius(), 1.0f);
}

struct ShipMoveTest : BattleFixture {
  // The fixture owns the items, because the player is handed only raw pointers to them.
  std::unique_ptr<SpaceShipItemInfo> ship1, ship2;
  ShipMoveTest() {
    ship1 = MakeShip(2001);
    ship2 = MakeShip(2002);
  }
  std::unique_ptr<SpaceShipItemInfo> MakeShip(int index) {
    auto item = std::make_unique<SpaceShipItemInfo>();
    auto record = std::make_shared<CItemInfo>();
    record->m_nDataIndex = index;
    item->SetData(Design().GetItem(index), record);
    return item;
  }
};

TEST_F(ShipMoveTest, TheRadiusComesFromTheShipTheUnitCarriesNow) {
  Player* p = MakePlayer();
  EXPECT_FLOAT_EQ(p->GetColRadius(), 0);
  p->OnChangeSpaceShip(ship1.get());
  EXPECT_FLOAT_EQ(p->GetColRadius(), 1.2f);
  engine::SphereCollider* first = p->GetSphereCollider();
  ASSERT_NE(first, nullptr);
  first->radius = 3;  // the first ship's collider changes after it has gone back
  p->OnChangeSpaceShip(ship2.get());
  EXPECT_NE(p->GetSphereCollider(), first);
  // Both ships measure 1.2, so a unit still reading the first collider would give itself away with
  // the 3 written there.
  EXPECT_FLOAT_EQ(p->GetColRadius(), 1.2f);
}

}  // namespace
}  // namespace battletest
