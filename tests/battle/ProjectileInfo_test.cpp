/*
 * Checks what the different kinds of shot description answer when asked for effect name, type,
 * speed, attack value and laser time. The fixture builds one weapon from a hand-filled row and
 * lets the player carry it; the tests then change the weapon or the skill after a shot is set up,
 * to tell values read at each ask from values fixed at the start.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BattleFixture.h"
#include "battle/ProjectileInfo.h"
#include "battle/Weapon.h"
#include "data/rtDataRows.h"
#include "player/ItemSkillInfo.h"
#include "player/WeaponItemInfo.h"

namespace battletest {
namespace {

using PT = CommDefine::ProjectileType;

// A weapon of a row made for the test, carried by the player.
struct InfoTest : BattleFixture {
  Player* player = nullptr;
  // The item keeps a pointer to this row, so the row has to live as long as the item and the
  // weapon using it.
  rtDataWeapon row{rtDataEnum::TABLE::Weapon, 1};
  WeaponItemInfo item;
  Weapon* weapon = nullptr;

  InfoTest() {
    player = MakePlayer();
    row.m_strProjectileEffectName = "Projectile_Beam";
    row.m_eProjectileType = PT::PT_Beam;
    row.m_fProjectileSpeed = 40;
    item.m_rtWeaponItemData = &row;
    weapon = e.Create("Weapon")->AddComponent<Weapon>();
    weapon->SetInfo(player, &item);
    // Set after SetInfo, so that nothing done there can replace the 50 the tests count on.
    weapon->m_dAttackValue = 50;
  }
};

TEST_F(InfoTest, AShotWithoutAShooterCountsAsThePlayersAndInactive) {
  MonsterProjectileInfo info;
  EXPECT_EQ(info.GetAttackUnitType(), UT_Player);
  EXPECT_FALSE(info.IsAttackerActive());
  EXPECT_EQ(info.GetProjectileEffectName(), "");
  EXPECT_EQ(info.GetProjectileSpeed(), 0);
  info.SetInfo(player, &row, 3, nullptr);
  EXPECT_TRUE(info.IsAttackerActive());
  EXPECT_EQ(info.GetOwnerWeaponDetailType(), CommDefine::WeaponDetailType::WDT_Normal);
}

TEST_F(InfoTest, APlayerShotNamesItsEffectByGroupAndAsksItsWeaponAtEachHit) {
  PlayerProjectileInfo info;
  info.SetInfo(player, weapon, &weapon->transform(), CommDefine::WeaponDetailType::WDT_User);
  EXPECT_EQ(info.GetProjectileEffectName(), "Projectile_Beam");
  info.m_nProjectilEffectIndex = 3;
  EXPECT_EQ(info.GetProjectileEffectName(), "Projectile_Beam_3");
  EXPECT_EQ(info.GetProjectileType(), PT::PT_Beam);
  EXPECT_EQ(info.GetAttackValue(), 50);
  // Changed after the shot was set up: getting 70 below shows that the shot keeps no copy of the
  // earlier 50.
  weapon->m_dAttackValue = 70;
  bool critical = false;
  // Against the player's own ship the value passes unchanged and is never critical.
  EXPECT_EQ(info.GetAttackValue(player, critical), 70);
  EXPECT_FALSE(critical);
}

TEST_F(InfoTest, LaserAndDarkBombShotsReadTheSkillsLaserWeapon) {
  ItemSkillInfo dark;
  dark.SetInfo(ItemRow(904));
  dark.OnUseSkill();
  DarkBombProjectileInfo bomb;
  ASSERT_TRUE(bomb.SetInfo(player, &dark, weapon, &weapon->transform(), CommDefine::WeaponDetailType::WDT_User));
  // The carried weapon's row says beam, so a laser type here can only come from the skill's own
  // weapon row.
  EXPECT_EQ(bomb.GetProjectileType(), PT::PT_Lazer);
  EXPECT_EQ(bomb.GetDataWeapon(), dark.GetDataLaserSkillWeapon());
  EXPECT_EQ(bomb.GetProjectileLaserTime(), dark.GetSkillMaxTime());
  EXPECT_EQ(bomb.GetProjectileBeamDistance(), 0);
  EXPECT_EQ(bomb.GetSkillIndex(), 8);
  // 50 is the weapon's attack at the moment SetInfo ran, scaled by the skill's damage rate.
  double fixed = 50.0 * dark.GetDamageRate();
  EXPECT_DOUBLE_EQ(bomb.GetAttackValue(), fixed);
  weapon->m_dAttackValue = 500;  // the bomb keeps the attack of its start
  EXPECT_DOUBLE_EQ(bomb.GetAttackValue(), fixed);

  // A skill whose row links no laser weapon is refused (and reads no row).
  ItemSkillInfo electric;
  electric.SetInfo(ItemRow(903));
  LaserSkillProjectileInfo laser;
  EXPECT_FALSE(laser.SetInfo(player, &electric, weapon, nullptr, CommDefine::WeaponDetailType::WDT_User));
  EXPECT_EQ(laser.GetDataWeapon(), nullptr);
  EXPECT_EQ(laser.GetProjectileEffectName(), "");
}

TEST_F(InfoTest, IceShardsDrawOneOfThreeEffectsAtEachAsk) {
  SkillProjectileInfo ice;
  std::set<std::string> names;
  // With even draws, the chance that 60 asks miss one of the three names is about 3 * (2/3)^60,
  // under one in a billion.
  for (int i = 0; i < 60; ++i) names.insert(std::string(ice.GetProjectileEffectName()));
  EXPECT_EQ(names, (std::set<std::string>{"Ice_01", "Ice_02", "Ice_03"}));
}

}  // namespace
}  // namespace battletest
