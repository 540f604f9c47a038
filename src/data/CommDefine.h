// The game's enumerations used by design rows and game code. In table files every value is an int32.
#pragma once

#include <cstdint>

#include "data/rtDataEnumInfo.h"

// Fixes the numeric codes that table data and game logic share. Each list is declared through
// RTDATA_ENUM with an explicit underlying type and explicit numbers, so inserting or reordering a
// member does not shift the others, while changing a number gives existing table data another
// meaning. dataStringToenum can turn text into these values by member name, which makes the
// spelling of a name part of the data format too: bt_sc_fever resolves to 2 because case is
// ignored. The numbering starts at 1 in some lists, such as ItemType and QuestType, where a
// zero-filled field therefore matches no named member.
struct CommDefine {
  // The underlying type sets the range that number text may take. With int32_t here, the text 7
  // passes dataStringToenum's range check and becomes a ViewType although no member has that
  // value; in a uint8_t list such as ItemType, 300 is refused. Code that switches on a value has
  // to allow for unnamed numbers.
  RTDATA_ENUM(ViewType, int32_t, VT_Top = 0, VT_Side = 1)
  RTDATA_ENUM(MonsterType, int32_t, MT_Small = 0, MT_Medium = 1, MT_Large = 2, MT_Boss = 3)
  RTDATA_ENUM(SpecialItemType, int32_t, SIT_Fire = 1, SIT_Ice = 2, SIT_Electric = 3, SIT_Dark = 4)
  RTDATA_ENUM(StringFilter, uint8_t, None = 0, SlangWord = 1, BanWord = 2, SpecialWord = 3)
  RTDATA_ENUM(WavePatternType, int32_t, WPT_Normal = 0)
  RTDATA_ENUM(ItemType, uint8_t, IT_Cash = 1, IT_Ads = 2, IT_Goods = 3, IT_Character = 4, IT_SpaceShip = 5,
              IT_Weapon = 6, IT_RandomBox = 7, IT_Artifact = 8)
  RTDATA_ENUM(GoodsType, uint8_t, GT_Gem = 1, GT_Coin = 2, GT_RebirthPoint = 3)
  RTDATA_ENUM(WeaponType, uint8_t, WT_None = 0, WT_Small = 1, WT_Medium = 2, WT_Larger = 3)
  RTDATA_ENUM(WeaponDetailType, uint8_t, WDT_Normal = 0, WDT_User = 1, WDT_Auto = 2)
  RTDATA_ENUM(WeaponAttackType, uint8_t, WAT_None = 0, WAT_Melee = 1, WAT_Projectile = 2)
  RTDATA_ENUM(WeaponGrade, uint8_t, WG_D = 0, WG_C = 1, WG_B = 2, WG_A = 3, WG_S = 4)
  RTDATA_ENUM(AutoWeaponOpenConditionType, uint8_t, AWOCT_Level = 0, AWOCT_Rebirth = 1)
  RTDATA_ENUM(ArtifactGrade, uint8_t, AG_D = 0, AG_C = 1, AG_B = 2, AG_A = 3, AG_S = 4)
  RTDATA_ENUM(WeaponKindType, uint8_t, WKT_Vulcan = 0, WKT_Gatling = 1, WKT_Cannon = 2, WKT_Missile = 3,
              WKT_Energy = 4, WKT_Beam = 5, WKT_Laser = 6)
  RTDATA_ENUM(ProjectileType, uint8_t, PT_None = 0, PT_Bullet = 1, PT_Missile = 2, PT_Beam = 3, PT_Lazer = 4)
  RTDATA_ENUM(SkillType, uint8_t, ST_None = 0, ST_Laser = 1, ST_VolleyFire = 2, ST_DamageUp = 3, ST_Heal = 4,
              ST_FireBomb = 5, ST_IceBomb = 6, ST_ElectricBomb = 7, ST_DarkBomb = 8)
  RTDATA_ENUM(BuffType, uint8_t, BT_SC_None = 0, BT_SC_AdsBuff = 1, BT_SC_Fever = 2)
  RTDATA_ENUM(AbilityType, uint8_t, AT_None = 0, AT_UserDamage = 1, AT_CriticalDamage = 2, AT_CriticalRate = 3,
              AT_AllDamage = 4, AT_GetGold = 5, AT_BossDamage = 6, AT_NormalMonsterDamage = 7,
              AT_SmallWeaponDamage = 8, AT_MediumWeaponDamage = 9, AT_LargeWeaponDamage = 10,
              AT_AutoWeaponDamage = 11, AT_ThisWeaponDamage = 12, AT_SkillCoolTimeDown = 13,
              AT_VolleyFireSkillEffect = 14, AT_LaserBeamSkillEffect = 15, AT_DamageSkillEffect = 16,
              AT_HealSkillEffect = 17, AT_AllSkillEffect = 18, AT_Heal = 19, AT_AllWeaponFireSpeedUp = 20,
              AT_SpaeceShipHPUp = 21, AT_SmallMonsterDamage = 22, AT_MediumMonsterDamage = 23,
              AT_LargeMonsterDamage = 24)
  RTDATA_ENUM(QuestType, uint8_t, QT_Monster = 1, QT_ItemCollection = 2, QT_ItemEnchant = 3, QT_UserLevel = 4,
              QT_WeaponLevel = 5, QT_StageClear = 6, QT_Rebirth = 7, QT_UserWeaponFire = 8, QT_ShowADS = 9,
              QT_UseSkill = 10, QT_ShopBuy = 11, QT_CriticalDamage = 12)
  RTDATA_ENUM(SpecialContentsType, uint8_t, SCT_GoldExchange = 1, SCT_AdsBuff = 2, SCT_GetGem = 3,
              SCT_InitSkillCoolTIme = 4)
  RTDATA_ENUM(ShopCategoryType, uint8_t, SCT_Gem = 1, SCT_Character = 2, SCT_SpaceShip = 3, SCT_RandomBox = 4)
  RTDATA_ENUM(ShopTagType, uint8_t, STT_None = 0, STT_Hot = 1)
  RTDATA_ENUM(ShopMarketID, int32_t, SMI_All = 0, SMI_Aos = 1, SMI_Ios = 2, SMI_OneStore = 3)
};
