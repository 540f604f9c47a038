/*
 * Exercises the unit manager and its pools: creating units, listing them by role, updating,
 * pausing, killing and lending them again. A monster reports its death during the hit, but leaves
 * the lists and returns to its pool only in the next update pass, so tests call Step between a
 * kill and a check of the lists or a new spawn. The player differs: it reports two seconds after
 * dying and is kept for the next stage. Because a pooled unit is the same object in its next life,
 * many tests compare pointers. The last test checks that the design data and the templates agree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"
#include "battle/MoveManager.h"
#include "core/AudioManager.h"
#include "core/EffectPoolManager.h"
#include "core/ResourceManager.h"

namespace battletest {
namespace {

using engine::Vector3;

// Compares by address through the handles; an entry whose unit is gone reads null and so matches
// no existing unit.
bool Listed(const UnitList& list, const Unit* u) {
  for (const auto& r : list)
    if (r.get() == u) return true;
  return false;
}

struct ManagerTest : BattleFixture {
  std::vector<Unit*> dead;
  ManagerTest() {
    // Reports are appended in order, so a test can check the sequence of deaths and notice a unit
    // that reports twice.
    units->SetEvent([this](Unit* u) { dead.push_back(u); });
  }
};

TEST_F(ManagerTest, PlayerIsCreatedOnceAndListedAsTheOnlyAlly) {
  Player* p = MakePlayer(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->gameObject().name(), "Player");
  EXPECT_EQ(p->transform().parent(), &container->transform());
  // The second call asks for level 5 but gets the existing player, and the lists still hold one
  // entry.
  EXPECT_EQ(MakePlayer(5), p);
  EXPECT_EQ(units->GetActiveUnits().size(), 1u);
  EXPECT_EQ(units->GetAllys().size(), 1u);
  EXPECT_TRUE(units->GetMonsters().empty());
  EXPECT_EQ(p->GetUnitType(), UT_Player);
  EXPECT_TRUE(p->IsActive());
  EXPECT_DOUBLE_EQ(p->GetMaxHP(), 1000.0);  // "InGameSpaceShipHp" at level 1
  EXPECT_DOUBLE_EQ(p->GetCurHP(), p->GetMaxHP());
}

TEST_F(ManagerTest, APlayerMadeUnderAHiddenContainerIsSetUpAllTheSame) {
  // With the container inactive, the player's id, level, HP and move manager must not depend on
  // its object being active in the scene.
  container->SetActive(false);
  Player* p = MakePlayer(3);
  EXPECT_EQ(p->transform().parent(), &container->transform());
  EXPECT_GT(p->GetCUID(), 100);
  EXPECT_EQ(p->GetUnitInfo()->GetLevel(), 3);
  EXPECT_GT(p->GetMaxHP(), 1000.0);
  EXPECT_NE(p->GetMoveManager(), nullptr);
}

TEST_F(ManagerTest, EachKindEntersItsRoleLists) {
  Player* p = MakePlayer();
  Monster* m = Spawn(101);
  Boss* b = units->CreateBoss(MonsterRow(151), 500, 20, {0, 6, 0}, {0, -1, 0});
  SpecialItem* s = units->CreateSpecialItem(ItemRow(901), {2, 2, 0});
  ASSERT_TRUE(m && b && s);
  EXPECT_EQ(m->GetUnitType(), UT_Monster);
  EXPECT_EQ(b->GetUnitType(), UT_Boss);
  EXPECT_EQ(s->GetUnitType(), UT_SpecialItem);
  // Expected membership for each unit. Bosses and special items are also in the monster list, so
  // code that walks that list meets all three kinds.
  struct Row {
    const Unit* unit;
    bool active, ally, monster, boss, item;
  } rows[] = {{p, true, true, false, false, false},
              {m, true, false, true, false, false},
              {b, true, false, true, true, false},
              {s, true, false, true, false, true}};
  for (const Row& r : rows) {
    EXPECT_EQ(Listed(units->GetActiveUnits(), r.unit), r.active);
    EXPECT_EQ(Listed(units->GetAllys(), r.unit), r.ally);
    EXPECT_EQ(Listed(units->GetMonsters(), r.unit), r.monster);
    EXPECT_EQ(Listed(units->GetBoss(), r.unit), r.boss);
    EXPECT_EQ(Listed(units->GetSpecialItem(), r.unit), r.item);
  }
  // The special item flies straight away from the player, 30 units out.
  EXPECT_TRUE(Vector3::ApproxEqual(s->GetMoveBackPos(), Vector3{2, 2, 0}.normalized() * 30));
}

TEST_F(ManagerTest, IdsRiseByOneAndAPooledUnitKeepsItsIdForLife) {
  Monster* a = Spawn();
  Monster* b = Spawn();
  Monster* c = Spawn(103);
  EXPECT_EQ(b->GetCUID(), a->GetCUID() + 1);
  EXPECT_EQ(c->GetCUID(), b->GetCUID() + 1);
  int id = a->GetCUID();
  a->OnHit(1000, false);
  // The pass puts the dead unit back in its pool; before it, there would be no idle copy for the
  // next spawn to take.
  Step();
  Monster* again = Spawn();
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->GetCUID(), id);
  // The only idle copy of this model was lent out again and b is still alive, so a new one is
  // made. Its id follows c's directly, which shows that lending again used up no id.
  EXPECT_EQ(Spawn()->GetCUID(), c->GetCUID() + 1);  // a new copy draws the next id
}

TEST_F(ManagerTest, TheUpdatePassWalksFromTheBackAndRemovesAfterIt) {
  Monster* a = Spawn();
  Monster* b = Spawn();
  Monster* c = Spawn();
  for (Monster* m : {a, b, c}) m->OnHit(1000, false);
  // Dead at once, still listed until the pass.
  EXPECT_EQ(dead, (std::vector<Unit*>{a, b, c}));
  EXPECT_EQ(units->GetMonsters().size(), 3u);
  // A single pass must clear all three, although they die together and sit next to each other in
  // the lists.
  Step();
  EXPECT_TRUE(units->GetMonsters().empty());
  EXPECT_TRUE(units->GetActiveUnits().empty());
  // Given back c, b, a: the idle stack lends a first.
  EXPECT_EQ(Spawn(), a);
  EXPECT_EQ(Spawn(), b);
  EXPECT_EQ(Spawn(), c);
}

TEST_F(ManagerTest, ADeadUnitGoesBackToItsPoolExactlyOnce) {
  Monster* m = Spawn();
  UnitPoolGroup* group = Pool().GetUnitPoolGroup(UT_Monster, "Monster_101");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->parent()->gameObject().name(), "POOL_Unit_Monster_101");
  m->OnHit(1000, false);
  // Three passes rather than one, so a unit handed back again on a later pass would show up in the
  // counts.
  Step(3);
  EXPECT_EQ(group->useCount(), 0u);
  EXPECT_EQ(group->unuseCount(), 1u);
  EXPECT_FALSE(m->IsActive());
  EXPECT_FALSE(m->gameObject().activeSelf());
  EXPECT_EQ(m->transform().localPosition(), PoolGroup::kParkPosition);
  Pool().SubUnitResource(m);  // given back twice: parked once
  EXPECT_EQ(group->unuseCount(), 1u);
  EXPECT_EQ(dead.size(), 1u);
}

TEST_F(ManagerTest, HitsAndHealsKeepHpInsideItsRange) {
  Monster* m = Spawn(101, {5, 0, 0}, 50);
  int shakes = 0, criticals = 0, views = 0;
  m->SetUIEvent([&](Unit*) { ++views; }, [&](Unit*) { ++criticals; }, [&] { ++shakes; }, nullptr, nullptr);
  // Healing 500 at full HP stops at the maximum of 50.
  m->OnHeal(500);
  EXPECT_DOUBLE_EQ(m->GetCurHP(), 50);
  // 50 - 20 leaves 30, which the next hit takes exactly to 0.
  m->OnHit(20, true);
  EXPECT_DOUBLE_EQ(m->GetCurHP(), 30);
  EXPECT_EQ(criticals, 1);
  m->OnHit(30, true);  // equal to the HP: kills, still shakes and shows the critical
  EXPECT_TRUE(m->IsDead());
  EXPECT_DOUBLE_EQ(m->GetCurHP(), 0);
  EXPECT_EQ(shakes, 2);
  EXPECT_EQ(criticals, 2);
  m->OnHit(30, true);  // a dead unit ignores hits
  EXPECT_EQ(shakes, 2);
  EXPECT_EQ(dead.size(), 1u);
  Monster* n = Spawn(101, {5, 0, 0}, 50);
  n->OnHit(1e300, false);
  // Negative damage would raise the HP if it were applied; the unit is already dead, so it stays
  // at 0.
  n->OnHit(-1e300, false);
  EXPECT_DOUBLE_EQ(n->GetCurHP(), 0);
}

TEST_F(BattleFixture, AMonsterReportsItsDeathBeforeItsSoundAndExplosionAndItsGaugeHearsNoMore) {
  auto* audio = dynamic_cast<engine::HeadlessAudio*>(&e.platform().audio);
  ASSERT_NE(audio, nullptr);
  AudioManager::Instance();
  Step();
  Monster* m = Spawn(101, {5, 0, 0}, 10);
  int views = 0;
  // 99 is a count the test never expects, so a death callback that did not run would fail the
  // checks for 0.
  size_t soundsAtDeath = 99, explosionsAtDeath = 99;
  m->SetUIEvent([&](Unit*) { ++views; }, nullptr, nullptr, nullptr, nullptr);
  // Samples the sound and explosion counts at the moment of the report. The effect's group may not
  // exist before its first use, so a null group counts as none.
  units->SetEvent([&](Unit*) {
    soundsAtDeath = audio->PlayCount(Monster::kDieSound);
    PoolGroup* g = EffectPoolManager::Instance()->GetPoolGroup(Monster::kExplosionEffect);
    explosionsAtDeath = g ? g->useCount() : 0;
  });
  m->OnHit(10, false);
  EXPECT_EQ(soundsAtDeath, 0u);
  EXPECT_EQ(explosionsAtDeath, 0u);
  EXPECT_EQ(audio->PlayCount(Monster::kDieSound), 1u);
  BonelEffect* boom = nullptr;
  PoolGroup* g = EffectPoolManager::Instance()->GetPoolGroup(Monster::kExplosionEffect);
  ASSERT_EQ(g->useCount(), 1u);
  boom = g->m_listUseResource.front()->GetObject()->GetComponent<BonelEffect>();
  EXPECT_EQ(boom->transform().position(), (Vector3{5, 0, Monster::kEffectZ}));
  EXPECT_EQ(views, 1);  // the killing hit, then nothing
  // The gauge callback is still the one set above; the count staying at 1 shows that a dead
  // monster no longer calls it.
  m->OnHeal(5);
  EXPECT_EQ(views, 1);
}

TEST_F(ManagerTest, AUnitCreatedWhilePausedIsPausedBeforeItIsUpdated) {
  units->OnPause(true);
  Monster* m = Spawn(101, {5, 0, 0});
  m->GetMoveManager()->Move({-5, 0, 0}, 0);
  // Creation does not apply the pause; the update pass does, and before it moves the unit, so the
  // position below must still be exactly the starting point after ten steps.
  EXPECT_FALSE(m->IsPause());
  Step(10);
  EXPECT_TRUE(m->IsPause());
  EXPECT_EQ(m->GetPosition(), (Vector3{5, 0, 0}));
  units->OnPause(false);
  Step(10);
  // The move order given during the pause was kept and is carried out once the pause ends.
  EXPECT_LT(m->GetPosition().x, 5);
}

TEST_F(ManagerTest, AllDelUnitLeavesExactlyThePlayer) {
  Player* p = MakePlayer();
  Monster* m = Spawn();
  Boss* b = units->CreateBoss(MonsterRow(151), 500, 20, {0, 6, 0}, {0, -1, 0});
  SpecialItem* s = units->CreateSpecialItem(ItemRow(902), {2, 2, 0});
  units->AllDelUnit();
  EXPECT_EQ(units->GetActiveUnits().size(), 1u);
  EXPECT_EQ(units->GetActiveUnits()[0].get(), p);
  EXPECT_EQ(units->GetAllys().size(), 1u);
  EXPECT_TRUE(units->GetMonsters().empty() && units->GetBoss().empty() && units->GetSpecialItem().empty());
  for (Unit* u : {static_cast<Unit*>(m), static_cast<Unit*>(b), static_cast<Unit*>(s)}) {
    EXPECT_FALSE(u->IsActive());
    EXPECT_FALSE(u->gameObject().activeSelf());
  }
  // The boss went back to its own pool instead of being dropped, and clearing the units is not
  // reported as a death.
  EXPECT_EQ(Pool().GetUnitPoolGroup(UT_Boss, "Boss_151")->unuseCount(), 1u);
  EXPECT_TRUE(dead.empty());
}

TEST_F(ManagerTest, TheDeadPlayerLeavesTheListsAndReportsTwoSecondsLater) {
  Player* p = MakePlayer();
  // Far more than the player's 1000 HP, so one hit kills.
  p->OnHit(1e9, false);
  Step();
  EXPECT_TRUE(units->GetAllys().empty());
  EXPECT_TRUE(units->GetActiveUnits().empty());
  // The manager still knows the player after it has left both lists, which lets a later stage
  // bring it back.
  EXPECT_EQ(units->GetPlayer(), p);
  // Together with the step above this is just under two seconds; the next 0.2 s takes it past
  // them.
  RunFor(1.9f);
  EXPECT_TRUE(dead.empty());
  RunFor(0.2f);
  EXPECT_EQ(dead, std::vector<Unit*>{p});
  // Clearing the units lists the player again even though it had left; InitState then revives it
  // with full HP.
  units->AllDelUnit();
  EXPECT_EQ(units->GetAllys().size(), 1u);
  p->InitState();
  EXPECT_FALSE(p->IsDead());
  EXPECT_DOUBLE_EQ(p->GetCurHP(), p->GetMaxHP());
}

TEST_F(ManagerTest, ARevivedPlayerDoesNotReportTheDeathOfItsEarlierLife) {
  Player* p = MakePlayer();
  p->OnHit(1e9, false);
  // Half of the two seconds has passed when the player is revived. Waiting 2 s more goes beyond
  // the moment the old report was due, so a leftover timer would show in the list of deaths.
  RunFor(1.0f);
  units->AllDelUnit();
  p->InitState();  // the next stage starts within the two seconds
  RunFor(2.0f);
  EXPECT_TRUE(dead.empty());
  EXPECT_FALSE(p->IsDead());
}

TEST_F(ManagerTest, DestroyedUnitsAreSkippedAndDropped) {
  Monster* m = Spawn();
  Monster* keep = Spawn(103);
  // The object is destroyed behind the manager's back while still listed. The passes that follow
  // must get past the empty entry, drop it and keep the other monster.
  e.Destroy(&m->gameObject());
  Step(2);
  EXPECT_EQ(units->GetMonsters().size(), 1u);
  EXPECT_EQ(units->GetMonsters()[0].get(), keep);
  EXPECT_EQ(units->GetActiveUnits().size(), 1u);
}

TEST_F(ManagerTest, AHandleFromAnEarlierLifeReadsNull) {
  Monster* m = Spawn();
  // The handle is tied to the monster's present life and not just to its address, which stays the
  // same when the pool lends it again.
  UnitHandle h = m;
  Monster* follower = Spawn(103, {-5, 0, 0});
  // The follower starts at x = -5 and chases a target that is about to die and reappear far away
  // at (40, 40).
  follower->GetMoveManager()->Move(m);
  EXPECT_EQ(h.get(), m);
  m->OnHit(1000, false);
  Step();
  Monster* again = Spawn(101, {40, 40, 0});
  ASSERT_EQ(again, m);  // the same object, lent again
  EXPECT_EQ(h.get(), nullptr);
  EXPECT_EQ(follower->GetMoveManager()->GetFollowTarget(), nullptr);
  // The follower walks to the last point of the earlier life, not to the new one.
  RunFor(5);
  // Heading for the new life would carry the follower towards x = 40; it must end within 2 units
  // of (5, 0, 0), where the target died.
  EXPECT_LT(follower->GetPosition().x, 10);
  EXPECT_LT(Vector3::Distance(follower->GetPosition(), {5, 0, 0}), 2);
}

TEST_F(ManagerTest, AMissingTemplateIsALogLineAndNoUnit) {
  rtDataMonster ghost(rtDataMonster::kTable, 7777);
  ghost.m_strModelName = "Monster_Missing";
  ghost.m_eMonsterType = CommDefine::MonsterType::MT_Small;
  EXPECT_EQ(units->CreateMonster(&ghost, 10, 1, {}, {1, 0, 0}), nullptr);
  EXPECT_TRUE(log.Contains("ResourcePool.DoLoadFailed() - failed. name = Monster_Missing"));
  EXPECT_TRUE(units->GetActiveUnits().empty());
  EXPECT_EQ(units->CreateMonster(nullptr, 10, 1, {}, {1, 0, 0}), nullptr);
  // A pass after the two failed creations shows that they left nothing behind for it to trip over.
  Step();
}

TEST_F(ManagerTest, OneModelNameForTwoKindsKeepsTheirPoolsApart) {
  // A monster row that uses a boss model.
  rtDataMonster twin(rtDataMonster::kTable, 7778);
  twin.m_strModelName = "Boss_151";
  Monster* m = units->CreateMonster(&twin, 10, 1, {}, {1, 0, 0});
  ASSERT_NE(m, nullptr);
  m->OnHit(100, false);
  // Parks the monster under the name "Boss_151", so an idle copy with that name exists when the
  // boss is requested.
  Step();
  Boss* b = units->CreateBoss(MonsterRow(151), 500, 20, {0, 6, 0}, {0, -1, 0});
  ASSERT_NE(b, nullptr);
  EXPECT_NE(static_cast<Unit*>(b), static_cast<Unit*>(m));
  EXPECT_EQ(b->GetUnitType(), UT_Boss);
  // The monster's idle copy was not used for the boss, so it is still there for the next monster
  // of this row.
  EXPECT_EQ(units->CreateMonster(&twin, 10, 1, {}, {1, 0, 0}), m);
  EXPECT_NE(Pool().GetUnitPoolGroup(UT_Monster, "Boss_151"), Pool().GetUnitPoolGroup(UT_Boss, "Boss_151"));
}

TEST_F(ManagerTest, ALentUnitArrivesReadyAtItsPlace) {
  Monster* m = Spawn(101, {3, 4, 0}, 80);
  // A move order, a pause and a fatal hit leave the unit in a state that differs from a new one in
  // each respect; lending it again must clear them all.
  m->GetMoveManager()->Move({-3, 0, 0}, 0);
  m->OnPause(true);
  m->OnHit(100, false);
  Step();
  Monster* again = units->CreateMonster(MonsterRow(101), 60, 5, {-2, 7, 0}, {0, 1, 0});
  ASSERT_EQ(again, m);
  EXPECT_TRUE(again->IsActive());
  EXPECT_FALSE(again->IsDead());
  EXPECT_FALSE(again->IsPause());
  // HP and maximum come from the new call's 60, not from the 80 of the earlier life.
  EXPECT_DOUBLE_EQ(again->GetCurHP(), 60);
  EXPECT_DOUBLE_EQ(again->GetMaxHP(), 60);
  EXPECT_DOUBLE_EQ(again->GetAttackValue(), 5);
  EXPECT_EQ(again->GetPosition(), (Vector3{-2, 7, 0}));
  EXPECT_TRUE(Vector3::ApproxEqual(again->GetDirection(), {0, 1, 0}));
  EXPECT_FALSE(again->GetMoveManager()->IsMoving());
  EXPECT_EQ(again->transform().parent(), Pool().GetUnitPoolGroup(UT_Monster, "Monster_101")->parent());
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

// Goes through the monster, special item, spaceship and character rows, so a model name added to
// one of these tables without a template fails here, with the name in the message.
TEST_F(BattleFixture, EveryModelTheDesignNamesHasATemplate) {
  ResourceManager& rm = *ResourceManager::Instance();
  for (const rtDataMonster* row : Design().Rows<rtDataMonster>())
    EXPECT_NE(rm.GetUnitPrefab(row->m_strModelName), nullptr) << row->m_strModelName;
  for (const rtDataSpecialItem* row : Design().Rows<rtDataSpecialItem>())
    EXPECT_NE(rm.GetUnitPrefab(row->m_strModelName), nullptr) << row->m_strModelName;
  for (const rtDataSpaceShip* row : Design().Rows<rtDataSpaceShip>())
    EXPECT_NE(rm.GetUnitPrefab(row->m_strModelName), nullptr) << row->m_strModelName;
  for (const rtDataCharacter* row : Design().Rows<rtDataCharacter>())
    EXPECT_NE(rm.GetUnitPrefab(row->m_strModelName), nullptr) << row->m_strModelName;
  // Looking up the templates must not have logged a missing animation set either; a template that
  // was found could still lack one.
  EXPECT_FALSE(log.Contains("no animation set"));
}

}  // namespace
}  // namespace battletest
