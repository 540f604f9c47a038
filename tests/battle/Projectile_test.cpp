#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/AIManager.h"
#include "battle/Projectile.h"
#include "battle/ProjectileInfo.h"
#include "battle/ProjectileManager.h"
#include "core/EffectPoolManager.h"
#include "data/rtDataRows.h"
#include "player/ItemSkillInfo.h"

namespace battletest {
namespace {

using engine::Vector3;
using PT = CommDefine::ProjectileType;
using WDT = CommDefine::WeaponDetailType;

// A shot of a row made for the test, fired by the player at the monster list. The units stand still (the
// unit manager is not stepped), so only projectiles act; every hit is recorded in order through the
// units' UI callback.
struct ShotTest : BattleFixture {
  Player* player = nullptr;
  ProjectileManager shots;
  rtDataWeapon row{rtDataEnum::TABLE::Weapon, 1};
  MonsterProjectileInfo info;
  std::vector<Unit*> hits;

  ShotTest() {
    driver->run = false;
    player = MakePlayer();
    shots.SetEvent([this]() -> const UnitList& { return units->GetMonsters(); });
    Shape(PT::PT_Bullet, "Projectile_Vulcan", 40, 30);
    info.SetInfo(player, &row, 1, &player->transform());
  }
  void Shape(PT type, const char* effect, float speed, float range) {
    row.m_eProjectileType = type;
    row.m_strProjectileEffectName = effect;
    row.m_fProjectileSpeed = speed;
    row.m_fAttackDistance = range;
  }
  void Record(Unit* u) {
    u->SetUIEvent([this](Unit* hit) { hits.push_back(hit); }, nullptr, nullptr, nullptr, nullptr);
  }
  Monster* Target(Vector3 pos) {
    Monster* m = Spawn(101, pos, 1e6);
    Record(m);
    return m;
  }
  // Hits count from the shot on (a unit also reports when it is set up).
  Projectile* Fire(Vector3 from = {0, 0, 0}, Vector3 dir = {0, 1, 0}) {
    hits.clear();
    return shots.AddProjectile(&info, from, dir);
  }
  // Frames with the owner's post-update after each, as the unit manager runs it.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Step();
      shots.OnUpdate();
    }
  }
  static PoolGroup* Group(const char* name) { return EffectPoolManager::Instance()->GetPoolGroup(name); }
  static void ExpectAllBack(const char* name, size_t made) {
    ASSERT_NE(Group(name), nullptr);
    EXPECT_EQ(Group(name)->useCount(), 0u);
    EXPECT_EQ(Group(name)->unuseCount(), made);
  }
  size_t HitsOn(const Unit* u) const { return static_cast<size_t>(std::count(hits.begin(), hits.end(), u)); }
};

TEST_F(ShotTest, BulletsHitTheNearestOnTheirWholeSegmentAndGoBackOnce) {
  struct Case {
    const char* name;
    float speed;
    std::vector<Vector3> monsters;
    int expectFirst;  // index of the monster hit, or -1
  };
  const std::vector<Case> cases = {
      // 31 units a frame: the monster at 10 lies wholly inside one frame's step.
      {"fast bullet", 2000, {{0, 10, 0}}, 0},
      {"two on the path: the nearer centre wins", 40, {{0, 8, 0}, {0, 5, 0}}, 1},
      // Equal measures: the earlier in the list wins.
      {"tie keeps list order", 2000, {{-0.2f, 5, 0}, {0.2f, 5, 0}}, 0},
      {"off the path", 2000, {{3, 5, 0}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    units->AllDelUnit();
    hits.clear();
    std::vector<Monster*> ms;
    for (Vector3 p : c.monsters) ms.push_back(Target(p));
    row.m_fProjectileSpeed = c.speed;
    Fire();
    Frames(64);
    if (c.expectFirst < 0) {
      EXPECT_TRUE(hits.empty());
    } else {
      ASSERT_EQ(hits.size(), 1u);
      EXPECT_EQ(hits[0], ms[static_cast<size_t>(c.expectFirst)]);
    }
    EXPECT_EQ(shots.Count(), 0u);
  }
  ExpectAllBack("Projectile_Vulcan", 1);
}

TEST_F(ShotTest, ASphereUnitIsMeasuredFromTheSegmentStartAnotherByItsCentre) {
  // The boss's upper sphere is crossed 5.6 from the start; the monster further on lies on the path (centre
  // distance 0), so the monster wins although the boss is nearer.
  Boss* boss = units->CreateBoss(MonsterRow(151), 1e6, 1, {0, 5, 0}, {0, -1, 0});
  Record(boss);
  Monster* m = Target({0, 12, 0});
  row.m_fProjectileSpeed = 20 * 64;
  Fire();
  Frames(2);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], m);
}

TEST_F(ShotTest, ABulletHittingAtTheEndOfItsRangeIsGivenBackOnce) {
  row.m_fAttackDistance = 4.4f;
  Monster* m = Target({0, 5, 0});  // contact at 4.4 = 5 - radius 0.5 - bullet 0.1
  row.m_fProjectileSpeed = 5 * 64;
  Fire();
  Frames(3);
  EXPECT_EQ(HitsOn(m), 1u);
  ExpectAllBack("Projectile_Vulcan", 1);
}

TEST_F(ShotTest, SplashHitsTheDirectTargetASecondTime) {
  row.m_fSplashDamageDistance = 2;
  Monster* direct = Target({0, 5, 0});
  Monster* near = Target({1.5f, 5, 0});
  Monster* far = Target({3, 5, 0});
  Fire();
  Frames(20);
  EXPECT_EQ(HitsOn(direct), 2u);
  EXPECT_EQ(HitsOn(near), 1u);
  EXPECT_EQ(HitsOn(far), 0u);
}

TEST_F(ShotTest, OnlyTheMainWeaponsShotsStopAtSpecialItems) {
  // The item opens only after several hits; whether the monster behind it is reached tells the story.
  SpecialItem* item = units->CreateSpecialItem(ItemRow(901), {0, 4, 0});
  Monster* m = Target({0, 8, 0});
  for (WDT owner : {WDT::WDT_Auto, WDT::WDT_Normal, WDT::WDT_User}) {
    SCOPED_TRACE(static_cast<int>(owner));
    info.ProjectileInfo::SetInfo(player, owner);
    Fire();
    Frames(30);
    EXPECT_EQ(HitsOn(m), owner == WDT::WDT_User ? 0u : 1u);
    EXPECT_EQ(shots.Count(), 0u);
  }
  EXPECT_FALSE(item->IsDead());
}

TEST_F(ShotTest, ABeamHitsEachUnitOnceAndFliesOn) {
  Shape(PT::PT_Beam, "Projectile_Beam", 40, 30);
  row.m_fProjectileBeamDistance = 6;
  Monster* a = Target({0, 3, 0});
  Monster* b = Target({0.3f, 9, 0});
  Projectile* beam = Fire();
  ASSERT_NE(dynamic_cast<Beam*>(beam), nullptr);
  Frames(64);
  EXPECT_EQ(HitsOn(a), 1u);
  EXPECT_EQ(HitsOn(b), 1u);
  EXPECT_EQ(shots.Count(), 0u);
  ExpectAllBack("Projectile_Beam", 1);
}

struct LaserTest : ShotTest {
  engine::GameObject* gun = nullptr;
  LaserTest() {
    gun = e.Create("Gun");
    Shape(PT::PT_Lazer, "Projectile_Laser", 60, 10);
    row.m_fProjectileLaserTime = 1;
    row.m_fProjectileLaserDotDamageTime = 0.2f;
    info.SetWeaponTranform(&gun->transform());
  }
};

TEST_F(LaserTest, ATouchingUnitIsHitOncePerDotInterval) {
  Monster* m = Target({0, 2, 0});
  Projectile* laser = Fire();
  ASSERT_NE(dynamic_cast<Laser*>(laser), nullptr);
  EXPECT_EQ(laser->transform().parent(), &gun->transform());
  Frames(64);
  EXPECT_GE(HitsOn(m), 4u);
  EXPECT_LE(HitsOn(m), 5u);
  EXPECT_EQ(shots.Count(), 0u);
  ExpectAllBack("Projectile_Laser", 1);
}

TEST_F(LaserTest, LeavingAndComingBackWithinTheIntervalGivesNoEarlyHit) {
  Monster* m = Target({0, 2, 0});
  Fire();
  while (hits.empty()) Frames();
  m->GetTransform()->SetPosition({5, 2, 0});
  Frames(3);
  m->GetTransform()->SetPosition({0, 2, 0});
  Frames(5);  // 8 frames = 0.125 s < 0.2 s
  EXPECT_EQ(HitsOn(m), 1u);
  Frames(6);
  EXPECT_EQ(HitsOn(m), 2u);
}

// A laser whose shooter has died hits nothing more. Fired through the shooter's own projectiles, it goes
// back with them at the death; held elsewhere, it runs out its time without a hit and goes back then.
TEST_F(LaserTest, ADeadShootersLaserStopsHittingAndGoesBackWithItsProjectiles) {
  for (bool own : {true, false}) {
    SCOPED_TRACE(own ? "the shooter's own" : "held elsewhere");
    Monster* shooter = Spawn(101, {-5, 0, 0}, 10);
    ASSERT_NE(shooter->GetAIManager(), nullptr);
    ProjectileManager& fired = own ? *shooter->GetAIManager()->GetProjectileManager() : shots;
    info.SetInfo(shooter, &row, 1, &gun->transform());
    fired.SetEvent([this]() -> const UnitList& { return units->GetAllys(); });
    Record(player);
    hits.clear();
    ASSERT_NE(fired.AddProjectile(&info, {0, -3, 0}, {0, 1, 0}), nullptr);
    for (int frame = 0; frame < 32 && hits.empty(); ++frame) {
      Frames();
      fired.OnUpdate();
    }
    ASSERT_EQ(hits.size(), 1u) << "the laser never reached the player";
    shooter->OnHit(1e9, false);
    ASSERT_TRUE(shooter->IsDead());
    EXPECT_EQ(fired.Count(), own ? 0u : 1u);
    for (int frame = 0; frame < 64 + 8; ++frame) {  // past the laser's time of 1 s
      Frames();
      fired.OnUpdate();
    }
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_EQ(fired.Count(), 0u);
    ExpectAllBack("Projectile_Laser", 1);
    units->AllDelUnit();
  }
}

TEST_F(LaserTest, ALaserTemplateWithoutItsSpriteViewIsRefused) {
  row.m_strProjectileEffectName = "Projectile_Energy";
  EXPECT_EQ(Fire(), nullptr);
  EXPECT_TRUE(log.Contains("laser without a sprite view"));
  ExpectAllBack("Projectile_Energy", 1);
}

// A laser of a skill: the skill index is what the manager removes by.
struct SkillShot : MonsterProjectileInfo {
  int index = 0;
  int GetSkillIndex() const override { return index; }
};

TEST_F(LaserTest, TheEndOfASkillRemovesEveryLaserOfThatSkillAndOnlyThose) {
  SkillShot skill;
  skill.SetInfo(player, &row, 1, &gun->transform());
  skill.index = 8;
  shots.AddProjectile(&skill, {0, 0, 0}, {0, 1, 0});
  shots.AddProjectile(&skill, {1, 0, 0}, {0, 1, 0});
  Fire();  // an ordinary laser
  ItemSkillInfo item;
  item.SetInfo(Design().Get<rtDataSpecialItem>(904));
  ASSERT_EQ(item.GetSkillIndex(), 8);
  shots.DelProjectile(&item);
  ASSERT_EQ(shots.Count(), 1u);
  EXPECT_EQ(shots.GetProjectiles()[0]->GetSkillIndex(), 0);
}

TEST_F(ShotTest, AnotherTypeGetsTheTemplatesOwnComponent) {
  // The missile template carries a bullet: missiles fly, hit and finish as bullets.
  Shape(PT::PT_Missile, "Projectile_Missile", 30, 20);
  Monster* m = Target({0, 3, 0});
  Projectile* p = Fire();
  EXPECT_NE(dynamic_cast<Bullet*>(p), nullptr);
  Frames(64);
  EXPECT_EQ(HitsOn(m), 1u);
  ExpectAllBack("Projectile_Missile", 1);
  // A template without one gives a projectile that never finishes until its shooter's are cleared.
  e.platform().resources.RegisterTemplate("Effect/Projectile_Plain", [](engine::GameObject&) {});
  Shape(PT::PT_None, "Projectile_Plain", 30, 20);
  p = Fire();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(dynamic_cast<Bullet*>(p), nullptr);
  Frames(200);
  EXPECT_EQ(HitsOn(m), 0u);
  EXPECT_EQ(shots.Count(), 1u);
  shots.DelAllProjectile();
  ExpectAllBack("Projectile_Plain", 1);
}

TEST_F(ShotTest, PausedProjectilesNeitherMoveNorHit) {
  Monster* m = Target({0, 3, 0});
  Projectile* p = Fire();
  shots.OnPause(true);
  Frames(64);
  EXPECT_EQ(HitsOn(m), 0u);
  EXPECT_EQ(p->transform().position(), Vector3::zero());
  shots.OnPause(false);
  Frames(64);
  EXPECT_EQ(HitsOn(m), 1u);
}

}  // namespace
}  // namespace battletest
