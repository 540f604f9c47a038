/*
 * Takes one special item through its life: hits that open it, a timed wait, then a flight off
 * screen that ends it. The fixture collects every unit the manager reports as dead, so the tests
 * can tell an item opened by hits from one that merely left. The wait counts from the item's
 * creation in the fixture, so the seconds passed to RunFor in a test add up from there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"
#include "battle/MoveManager.h"

namespace battletest {
namespace {

using engine::Vector3;

// "InGameSpecialItemWaitTime" is 5 s; the item's row has base HP 1.
struct ItemTest : BattleFixture {
  std::vector<Unit*> dead;
  engine::Camera* camera = nullptr;
  SpecialItem* item = nullptr;
  ItemTest() {
    units->SetEvent([this](Unit* u) { dead.push_back(u); });
    camera = e.Create("GameCamera")->AddComponent<engine::Camera>();
    camera->orthographicSize = 10;
    camera->transform().SetPosition({0, 0, -10});
    MakePlayer();
    item = units->CreateSpecialItem(ItemRow(901), {1, 0, 0});
    item->SetGameCamera(camera);
  }
};

TEST_F(ItemTest, OnlyTheFifthHitLands) {
  int views = 0, shakes = 0;
  item->SetUIEvent([&](Unit*) { ++views; }, nullptr, [&] { ++shakes; }, nullptr, nullptr);
  // The item has 1 HP and each hit deals 1000, so surviving four of them shows that hits are
  // counted and damage is not.
  for (int i = 0; i < 4; ++i) item->OnHit(1000, false);
  EXPECT_FALSE(item->IsDead());
  EXPECT_EQ(views + shakes, 0);
  item->OnHit(1000, false);
  EXPECT_TRUE(item->IsDead());
  EXPECT_EQ(dead, std::vector<Unit*>{item});
  EXPECT_EQ(item->GetItemSkillIndex(), ItemRow(901)->linkSkill.GetDataIndex());
  item->OnHit(1000, false);  // no hits left
  EXPECT_EQ(dead.size(), 1u);
}

TEST_F(ItemTest, AnOpenedItemStaysListedUntilItsExplosionEnds) {
  for (int i = 0; i < 5; ++i) item->OnHit(1000, false);
  Step();
  // The opened item is already dead here, but the pass keeps it while its explosion plays.
  EXPECT_EQ(units->GetSpecialItem().size(), 1u);
  RunFor(0.5f);
  EXPECT_EQ(units->GetSpecialItem().size(), 1u);
  RunFor(0.2f);  // the 0.6 s explosion has ended
  EXPECT_TRUE(units->GetSpecialItem().empty());
  EXPECT_TRUE(units->GetMonsters().empty());
}

TEST_F(ItemTest, ItWaitsThenFliesOffAndEndsQuietlyOffScreen) {
  // 4.9 s is just short of the 5 s wait; the next 0.2 s brings the total to 5.1 s and starts the
  // flight.
  RunFor(4.9f);
  EXPECT_FALSE(item->IsGoBack());
  EXPECT_EQ(item->GetPosition(), (Vector3{1, 0, 0}));
  RunFor(0.2f);
  EXPECT_TRUE(item->IsGoBack());
  EXPECT_TRUE(item->GetMoveManager()->IsMoving());
  RunFor(10);
  EXPECT_TRUE(units->GetSpecialItem().empty());
  EXPECT_TRUE(dead.empty());  // no item skill, no explosion
  EXPECT_FALSE(item->gameObject().activeSelf());
}

TEST_F(ItemTest, TheScreenIsNotTestedWhileItWaits) {
  // x = 500 is far outside a view of orthographic size 10, so a screen test during the wait would
  // end the item; 4 s stays inside the wait.
  item->SetInitMoveInfo({500, 0, 0}, {0, 0, 1});
  RunFor(4);
  EXPECT_FALSE(item->IsDead());
  EXPECT_EQ(units->GetSpecialItem().size(), 1u);
}

TEST_F(ItemTest, WithoutACameraItEndsWhereItFliesTo) {
  item->SetGameCamera(nullptr);
  // The wait with a small margin, then the time to cover the 30 units of the way back, then half a
  // second to spare.
  RunFor(5.1f + 30 / item->GetMoveSpeed() + 0.5f);
  EXPECT_TRUE(units->GetSpecialItem().empty());
  EXPECT_TRUE(dead.empty());
}

TEST_F(ItemTest, PauseStopsTheWaitTheFlightAndTheAnimation) {
  units->OnPause(true);
  RunFor(8);
  EXPECT_FALSE(item->IsGoBack());
  EXPECT_FLOAT_EQ(item->m_SpeicalItemModelInfo->m_bonelAni->timeScale, 0);
  units->OnPause(false);
  RunFor(5.1f);
  EXPECT_TRUE(item->IsGoBack());
}

}  // namespace
}  // namespace battletest
