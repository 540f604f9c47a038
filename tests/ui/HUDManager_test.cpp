/*
 * Checks how HUDManager lends HP gauges and critical markers to monsters, places them over their
 * units and takes them back. A test asks for a widget through SetHpGage or SetCritical, moves time
 * on with Step or RunFor, and then looks into the manager's lists. Placement happens in the
 * request itself, while later movement, hiding and release show up only after a step. Freed
 * widgets stay in the manager for reuse, so pointer identity and list size tell reuse from a new
 * widget.
 */
#include "ui/HUDManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "HudFixture.h"

namespace hudtest {
namespace {

using engine::Vector3;

// One world unit of the game is 36 UI units (see HudFixture); the units stand still unless `driver->run`.
struct Gauges : HudFixture {
  HUDManager* manager = nullptr;
  Gauges() {
    manager = HUDManager::Create(hud);
    manager->Init(gameCamera, uiCamera);
    // Standing units keep the positions a test gives them. The tests that kill a monster with
    // OnHit switch this back on.
    driver->run = false;
  }
  // A freed gauge stays in the list with a null unit, so it cannot match a live monster; a null
  // result means no gauge is bound to the unit.
  HUDViewUnitGage* GaugeOf(const Unit* u) const {
    for (HUDViewUnitGage* g : manager->m_listUnitGage)
      if (g->GetUnit() == u) return g;
    return nullptr;
  }
  // Where the follow point of a unit shows, in UI units: whole units, z 0, within one unit of the
  // projection's floor (float rounding on the way through two cameras).
  static bool At(const HUD* h, const Unit* u) {
    Vector3 p = h->transform().localPosition();
    Vector3 top = u->GetPosition() + Vector3::up() * u->GetColRadius();
    // Size 10 is half the camera's height, so 20 world units span 720 UI units: a monster at x = 5
    // must show at about 180.
    return p.x == std::floor(p.x) && p.y == std::floor(p.y) && p.z == 0 && std::fabs(p.x - top.x * 36) <= 1 &&
           std::fabs(p.y - top.y * 36) <= 1;
  }
};

TEST_F(Gauges, AMonsterGetsItsGaugeAtItsFirstHitSizedByItsKind) {
  Monster* small = Spawn(101, {5, 0, 0});
  Monster* medium = Spawn(103, {-5, 2, 0});
  Monster* large = Spawn(104, {0, -4, 0});
  Step();
  EXPECT_TRUE(manager->m_listUnitGage.empty()) << "no gauge before the first hit";

  struct Case {
    Monster* m;
    int width;
  } cases[] = {{small, 40}, {medium, 50}, {large, 60}};
  // No step runs between SetHpGage and the checks, so size, fill and position must already be
  // right when the call returns.
  for (const Case& c : cases) {
    manager->SetHpGage(c.m, 0.5f);
    HUDViewUnitGage* g = GaugeOf(c.m);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_HpProgress->width, c.width);
    EXPECT_EQ(g->m_HpProgressBG->width, c.width);
    EXPECT_TRUE(Shown(g->m_HpProgressBG));
    EXPECT_FLOAT_EQ(Fill(g->m_HpProgress), 0.5f);
    EXPECT_TRUE(At(g, c.m));
  }
  manager->SetHpGage(small, 0.25f);
  EXPECT_EQ(manager->m_listUnitGage.size(), 3u) << "a monster keeps its one gauge";
  EXPECT_FLOAT_EQ(Fill(GaugeOf(small)->m_HpProgress), 0.25f);
}

TEST_F(Gauges, AGaugeFollowsItsMonsterAndHidesOutsideTheView) {
  Monster* m = Spawn(101, {5.3f, 1.1f, 0});
  manager->SetHpGage(m, 1);
  HUDViewUnitGage* g = GaugeOf(m);
  m->transform().SetPosition({-7.77f, 3.33f, 0});
  Step();
  EXPECT_TRUE(At(g, m)) << "snapped to whole UI units, z 0";

  // Four times the camera's half height to the side, or 1440 UI units from the centre.
  m->transform().SetPosition({40, 0, 0});
  Step();
  EXPECT_FALSE(Shown(g)) << "outside the view";
  EXPECT_EQ(GaugeOf(m), g) << "but kept";
  // The hidden gauge is still bound, so coming back into view shows it again without another
  // SetHpGage.
  m->transform().SetPosition({1, 1, 0});
  Step();
  EXPECT_TRUE(Shown(g));
}

TEST_F(Gauges, ADeadMonstersGaugeIsFreedAndServesTheNextMonster) {
  driver->run = true;
  Monster* m = Spawn(101, {5, 0, 0}, 100);
  manager->SetHpGage(m, 0.9f);
  HUDViewUnitGage* g = GaugeOf(m);
  m->OnHit(1000, false);
  Step();
  EXPECT_EQ(manager->m_listText.size(), 0u);
  EXPECT_FALSE(Shown(g));
  EXPECT_EQ(g->GetUnit(), nullptr);

  Monster* other = Spawn(103, {-5, 0, 0});
  manager->SetHpGage(other, 0.5f);
  // The same pointer and a list still of size one prove that the freed gauge was reused.
  EXPECT_EQ(GaugeOf(other), g);
  EXPECT_EQ(manager->m_listUnitGage.size(), 1u);
}

TEST_F(Gauges, APooledMonsterLentAgainWithinOneFrameGetsAFreshGauge) {
  // Given back and lent again between two steps of the manager, without the manager seeing the death.
  Monster* m = Spawn(101, {5, 0, 0}, 100);
  manager->SetHpGage(m, 0.3f);
  HUDViewUnitGage* old = GaugeOf(m);
  Vector3 oldAt = old->transform().localPosition();
  Pool().SubUnitResource(m);
  Monster* again = Spawn(101, {-8, -3, 0}, 100);
  // The test rests on this: both lives share one address, so comparing unit pointers alone cannot
  // tell them apart.
  ASSERT_EQ(again, m);
  Step();
  EXPECT_EQ(old->GetUnit(), nullptr);
  EXPECT_FALSE(Shown(old));
  // Following the new life would have moved the gauge from x = 180 to x = -288.
  EXPECT_EQ(old->transform().localPosition(), oldAt) << "it never followed the new life";
  manager->SetHpGage(again, 0.6f);
  EXPECT_TRUE(At(GaugeOf(again), again));
}

TEST_F(Gauges, OnlyMonstersGetGaugesAndMarkers) {
  Player* p = MakePlayer();
  Boss* boss = units->CreateBoss(MonsterRow(151), 1000, 10, {0, 5, 0}, {0, -1, 0});
  manager->SetHpGage(p, 0.5f);
  manager->SetHpGage(boss, 0.5f);
  manager->SetCritical(boss);
  manager->SetHpGage(nullptr, 0.5f);
  manager->SetCritical(nullptr);
  Step();
  EXPECT_TRUE(manager->m_listText.empty());
  for (HUD* h : manager->m_listUnusedText) EXPECT_FALSE(Shown(h));
}

// Markers do not share a clock: at 0.75 s the first has ended while the second, started at 0.25 s,
// is only 0.5 s old.
TEST_F(Gauges, TwoCriticalHitsShowTwoMarkersEachForAboutSevenTenths) {
  Monster* m = Spawn(101, {5, 0, 0});
  manager->SetCritical(m);
  ASSERT_EQ(manager->m_listCritical.size(), 1u);
  HUDCritical* first = manager->m_listCritical[0];
  EXPECT_TRUE(Shown(first));
  EXPECT_TRUE(At(first, m));
  RunFor(0.25f);
  EXPECT_FLOAT_EQ(first->m_tranImg->localPosition().y, 25) << "the image has risen";
  EXPECT_FLOAT_EQ(first->m_tranImg->localScale().x, 1);
  manager->SetCritical(m);
  ASSERT_EQ(manager->m_listCritical.size(), 2u);
  HUDCritical* second = manager->m_listCritical[1];
  RunFor(0.5f);
  EXPECT_FALSE(Shown(first)) << "0.75 s after its hit";
  EXPECT_TRUE(Shown(second));
  RunFor(0.25f);
  EXPECT_FALSE(Shown(second));
  manager->SetCritical(m);
  EXPECT_EQ(manager->m_listCritical.size(), 2u) << "freed markers serve again";
}

TEST_F(Gauges, AMarkerWhoseMonsterDiesStaysWhereItWasAndPlaysToItsEnd) {
  driver->run = true;
  Monster* m = Spawn(101, {5, 0, 0}, 100);
  manager->SetCritical(m);
  HUDCritical* marker = manager->m_listCritical[0];
  Vector3 at = marker->transform().localPosition();
  m->OnHit(1000, false);
  Step(3);
  // A marker still tied to the object would now jump from x = 180 to x = -216.
  Spawn(101, {-6, 2, 0}, 100);  // the same object lent again
  Step();
  EXPECT_TRUE(Shown(marker));
  EXPECT_EQ(marker->transform().localPosition(), at);
  RunFor(0.7f);
  EXPECT_FALSE(Shown(marker));
}

TEST_F(Gauges, InitFreesEveryGaugeAndWithoutCamerasNothingMoves) {
  Monster* m = Spawn(101, {5, 0, 0});
  manager->SetHpGage(m, 0.5f);
  manager->Init(gameCamera, uiCamera);
  EXPECT_TRUE(manager->m_listText.empty());
  EXPECT_FALSE(Shown(manager->m_listUnitGage[0]));

  manager->Init(nullptr, uiCamera);
  manager->SetHpGage(m, 0.5f);
  HUDViewUnitGage* g = GaugeOf(m);
  // A position no projection produced, so any write by the manager would show.
  g->transform().SetLocalPosition({7, 7, 0});
  Step();
  EXPECT_EQ(g->transform().localPosition(), Vector3(7, 7, 0));
  // Without a game camera the calculation yields zero, and that zero must not be applied, or the
  // gauge would have jumped to the origin.
  EXPECT_EQ(g->CalcFollowPosition(&g->transform(), {1, 1, 0}), Vector3::zero());
}

}  // namespace
}  // namespace hudtest
