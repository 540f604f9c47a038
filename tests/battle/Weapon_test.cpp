#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/Weapon.h"
#include "battle/WeaponPoolManager.h"
#include "data/rtDataRows.h"
#include "player/ItemSkillInfo.h"
#include "player/WeaponItemInfo.h"

namespace battletest {
namespace {

using engine::Vector3;

// The weapon figures of a design row (rows themselves are not copied).
std::unique_ptr<rtDataWeapon> CopyRow(const rtDataWeapon& from) {
  auto r = std::make_unique<rtDataWeapon>(rtDataEnum::TABLE::Weapon, from.Index);
  r->m_eWeaponType = from.m_eWeaponType;
  r->m_eWeaponDetailType = from.m_eWeaponDetailType;
  r->m_fAttackDelay = from.m_fAttackDelay;
  r->m_fAttackDistance = from.m_fAttackDistance;
  r->m_fFindEnemyDistance = from.m_fFindEnemyDistance;
  r->m_fMoveSpeed = from.m_fMoveSpeed;
  r->m_eProjectileType = from.m_eProjectileType;
  r->m_fProjectileSpeed = from.m_fProjectileSpeed;
  r->m_fProjectileLaserTime = from.m_fProjectileLaserTime;
  r->m_strProjectileEffectName = from.m_strProjectileEffectName;
  r->m_strModelName = from.m_strModelName;
  return r;
}

struct Shot {
  ProjectileInfo* info;
  Vector3 pos;
};

// Weapons of rows made for the test (copies of a design row), mounted on the player from the weapon pool;
// every shot handed to the fire callback is recorded.
struct WeaponTest : BattleFixture {
  Player* player = nullptr;
  std::vector<std::unique_ptr<rtDataWeapon>> rows;
  std::vector<std::unique_ptr<WeaponItemInfo>> items;
  std::vector<Shot> shots;

  WeaponTest() {
    driver->run = false;
    player = MakePlayer();
  }
  WeaponItemInfo* Item(int designRow, float delay = -1) {
    rows.push_back(CopyRow(*Design().Get<rtDataWeapon>(designRow)));
    if (delay >= 0) rows.back()->m_fAttackDelay = delay;
    items.push_back(std::make_unique<WeaponItemInfo>());
    items.back()->m_rtWeaponItemData = rows.back().get();
    return items.back().get();
  }
  template <class W>
  W* Mount(WeaponItemInfo* item, WeaponType kind) {
    Weapon* w = WeaponPoolManager::Instance()->AddResource(kind, item->m_rtWeaponItemData->m_strModelName,
                                                           &player->transform());
    auto* weapon = dynamic_cast<W*>(w);
    if (!weapon) return nullptr;
    weapon->SetEvent([this](ProjectileInfo* info, Vector3 pos, Vector3) { shots.push_back({info, pos}); });
    weapon->SetInfo(player, item, 1);
    return weapon;
  }
  UserWeapon* User(int designRow = 3001, float delay = -1) { return Mount<UserWeapon>(Item(designRow, delay), WT_User); }
};

TEST_F(WeaponTest, ThePoolLendsIdleWeaponsOfTheSameModelOnly) {
  WeaponPoolManager* pool = WeaponPoolManager::Instance();
  UserWeapon* a = User(3001);
  pool->SubResource(a);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(User(3001), a);  // the very same object again
  UserWeapon* b = User(3001);
  EXPECT_NE(b, a);
  pool->SubResource(a);
  pool->SubResource(b);
  UserWeapon* c = User(3002);  // model B: a new copy, though two idle copies of A exist
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  WeaponPoolGroup* group = pool->GetPoolGroup(WT_User);
  EXPECT_EQ(group->unuseCount(), 2u);
  EXPECT_EQ(group->m_tranParent->gameObject().name(), "POOL_Weapon_WT_User");
  User(3001);
  User(3001);
  EXPECT_EQ(group->unuseCount(), 0u);
  EXPECT_EQ(group->useCount(), 3u);
  // No template: logged, nothing lent; a kind without a group lends nothing.
  EXPECT_EQ(pool->AddResource(WT_User, "Weapon_None", &player->transform()), nullptr);
  EXPECT_TRUE(log.Contains("UserWeaponPoolGroup.DoLoadFailed() - failed. name = Weapon_None"));
  EXPECT_EQ(pool->AddResource(WT_Monster, "Weapon_3001", &player->transform()), nullptr);
  pool->SubResource(nullptr);
}

// A lent weapon is its holder's child and is destroyed with it (a scene that ends takes the player): the
// pool forgets its entry instead of keeping it for ever.
TEST_F(WeaponTest, AWeaponDestroyedWithItsHolderLeavesThePool) {
  WeaponPoolManager* pool = WeaponPoolManager::Instance();
  User(3001);
  UserWeapon* idle = User(3001);
  pool->SubResource(idle);
  WeaponPoolGroup* group = pool->GetPoolGroup(WT_User);
  ASSERT_EQ(group->useCount(), 1u);
  e.Destroy(&player->gameObject());
  Step();
  player = MakePlayer();
  EXPECT_EQ(User(3001), idle);  // the idle copy, parked in the pool, is lent again
  EXPECT_EQ(group->useCount(), 1u);
  EXPECT_EQ(group->unuseCount(), 0u);
}

TEST_F(WeaponTest, TheAttackAnimationLastsTheDelayButNeverMoreThanASecond) {
  struct Case {
    float duration, delay, scale;
  };
  for (Case c : {Case{0.3f, 2, 0.3f}, Case{0.3f, 0.5f, 0.6f}, Case{1, 0.5f, 2}, Case{0.3f, 0, 1}, Case{0, 0, 1},
                 Case{0, 0.5f, 1}}) {
    SCOPED_TRACE(std::to_string(c.duration) + " / " + std::to_string(c.delay));
    EXPECT_FLOAT_EQ(PlayerWeapon::AttackTimeScale(c.duration, c.delay), c.scale);
  }
}

TEST_F(WeaponTest, HoldingTheTriggerAttacksAtTheDelayAndShootsAtTheFireEvents) {
  UserWeapon* w = User(3001, 0.25f);
  w->OnFire();
  EXPECT_TRUE(shots.empty());  // the shot waits for the animation's fire event
  for (int i = 0; i < 64; ++i) {
    w->OnFire();
    Step();
  }
  // Attacks at 0, 0.25, 0.5, 0.75 s, two muzzles each.
  EXPECT_EQ(shots.size(), 8u);
  EXPECT_EQ(shots[0].info, &w->m_ProjectileInfo);
  EXPECT_FLOAT_EQ(w->m_fAnimationTimeScale, 1.2f);
}

TEST_F(WeaponTest, AWeaponWithAZeroDelayFiresAtAFiniteSpeed) {
  UserWeapon* w = User(3001, 0);
  w->OnFire();
  EXPECT_FLOAT_EQ(w->m_fAnimationTimeScale, 1);
  Step(30);
  EXPECT_FALSE(shots.empty());
}

TEST_F(WeaponTest, InOrderModelsPlayAndFireTheirGroupsInTurn) {
  UserWeapon* w = User(3301, 0.25f);  // three groups, in order
  std::vector<std::string> played;
  std::vector<float> xs;
  for (int attack = 0; attack < 4; ++attack) {
    w->OnFire();
    played.push_back(w->m_bonelAni->state().GetCurrent(0)->animationName());
    Step(16);
  }
  EXPECT_EQ(played, (std::vector<std::string>{"Attack_1", "Attack_2", "Attack_3", "Attack_1"}));
  for (const Shot& s : shots) xs.push_back(s.pos.x - w->transform().position().x);
  ASSERT_EQ(xs.size(), 4u);
  EXPECT_NEAR(xs[0], 0, 1e-4f);
  EXPECT_NEAR(xs[1], -0.2f, 1e-4f);
  EXPECT_NEAR(xs[2], 0.2f, 1e-4f);
  EXPECT_NEAR(xs[3], 0, 1e-4f);
}

TEST_F(WeaponTest, AModelWithoutMuzzlesFiresNothingAndSaysSo) {
  std::string why;
  ASSERT_TRUE(BattleTemplates::Register(e.platform().resources, R"({"units": [
    {"kind": "weapon", "paths": ["Unit/Weapon/User/Weapon_Empty"], "animationSet": "Animation/Weapon/Weapon",
     "fireType": 3}]})", &why)) << why;
  for (int type : {WFT_All, WFT_FirePosOrder, WFT_Order, WFT_Random}) {
    SCOPED_TRACE(type);
    WeaponItemInfo* item = Item(3001, 0.25f);
    rows.back()->m_strModelName = "Weapon_Empty";
    UserWeapon* w = Mount<UserWeapon>(item, WT_User);
    ASSERT_NE(w, nullptr);
    w->GetWeaponModelInfo()->m_eFireType = static_cast<WeaponFireType>(type);
    for (int i = 0; i < 40; ++i) {
      w->OnFire();
      Step();
    }
    ItemSkillInfo dark;
    dark.SetInfo(ItemRow(904));
    w->OnUseSkill(&dark, w);
    w->OnDoneSkill(&dark);
    WeaponPoolManager::Instance()->SubResource(w);
  }
  EXPECT_TRUE(shots.empty());
  EXPECT_TRUE(log.Contains("no muzzles, the weapon fires nothing"));
}

TEST_F(WeaponTest, ALaserSkillFiresOnceFromTheMuzzleCentreAndBlocksAttacks) {
  UserWeapon* w = User(3001, 0.25f);
  ItemSkillInfo dark;
  dark.SetInfo(ItemRow(904));
  w->OnUseSkill(&dark, w);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].info, &w->m_DarkBombProjectileInfo);
  EXPECT_NEAR(shots[0].pos.x, w->transform().position().x, 1e-4f);  // between the two muzzles
  for (int i = 0; i < 32; ++i) {
    w->OnFire();
    Step();
  }
  EXPECT_EQ(shots.size(), 1u);
  w->OnDoneSkill(&dark);
  w->OnFire();
  Step(8);
  EXPECT_EQ(shots.size(), 3u);

  // A skill whose row links no laser weapon is skipped and blocks nothing.
  ItemSkillInfo electric;
  electric.SetInfo(ItemRow(903));
  const_cast<rtDataSkill*>(electric.m_dataSkill)->m_eSkillType = CommDefine::SkillType::ST_Laser;
  w->OnUseSkill(&electric, w);
  const_cast<rtDataSkill*>(electric.m_dataSkill)->m_eSkillType = CommDefine::SkillType::ST_ElectricBomb;
  EXPECT_FALSE(w->m_bLaseSkillFire);
  EXPECT_TRUE(log.Contains("the skill links no laser weapon"));
}

TEST_F(WeaponTest, PausedWeaponsFreezeAndResumeAtTheirLastAttacksScale) {
  UserWeapon* w = User(3001, 0.25f);
  w->OnFire();
  w->OnPause(true);
  EXPECT_EQ(w->m_bonelAni->timeScale, 0);
  float wait = w->m_fAttackWaitTime;
  Step(10);
  EXPECT_EQ(w->m_fAttackWaitTime, wait);
  EXPECT_TRUE(shots.empty());
  w->OnPause(false);
  EXPECT_FLOAT_EQ(w->m_bonelAni->timeScale, 1.2f);
}

struct AutoTest : WeaponTest {
  AutoWeapon* autoWeapon = nullptr;
  AutoTest() {
    player->SetStageStart(true);
    autoWeapon = Mount<AutoWeapon>(Item(3101, 1), WT_Auto);
    autoWeapon->SetEvent([this]() -> const UnitList& { return units->GetMonsters(); }, nullptr,
                         [this](ProjectileInfo* info, Vector3 pos, Vector3) { shots.push_back({info, pos}); });
    autoWeapon->SetOrgAngle(0);
  }
};

TEST_F(AutoTest, AnAutoWeaponsWaitRunsDownTwiceWhileItAims) {
  EXPECT_FLOAT_EQ(autoWeapon->m_fTargetCatchAngle, 30);
  // The shot leaves at the fire event, 1/6 s into the attack (time scale 0.3 for the 1 s delay).
  Spawn(101, {0, 6, 0});
  Step(20);
  ASSERT_EQ(shots.size(), 1u);
  Step(20);  // 0.625 s: the second attack began at 0.5 s
  EXPECT_EQ(shots.size(), 1u);
  Step(10);
  EXPECT_EQ(shots.size(), 2u);
}

TEST_F(AutoTest, TheConeComesFirstAndTheFindDistanceIsStrict) {
  Monster* inCone = Spawn(101, {0, 10, 0});
  Monster* nearer = Spawn(101, {6, 0, 0});
  autoWeapon->UpdateAutoTarget();
  EXPECT_EQ(autoWeapon->GetTarget(), inCone);
  inCone->OnHit(1e9, false);
  autoWeapon->UpdateAutoTarget();
  EXPECT_EQ(autoWeapon->GetTarget(), nearer);
  // Centre distance + the ship's radius exactly the find distance: not found.
  rows.back()->m_fFindEnemyDistance = 6 + player->GetColRadius();
  autoWeapon->UpdateAutoTarget();
  EXPECT_EQ(autoWeapon->GetTarget(), nullptr);
}

}  // namespace
}  // namespace battletest
