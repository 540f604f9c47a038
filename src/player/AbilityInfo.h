// Ability totals: 23 float bonuses, one per ability kind, summed from ships, characters, weapons, slots,
// artifacts, skills and buffs. A plain value: copies share only the reusable pair list, as a list held by
// reference would.
//
// Also the small shared value types of the player side that battle uses: stItemInfo, WeaponType, UnitType
// and StateType.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "data/CommDefine.h"

using AbilityType = CommDefine::AbilityType;

struct stAbilityInfo {
  AbilityType m_eAbilityType = AbilityType::AT_None;
  float m_fValue = 0;
};

class AbilityInfo {
 public:
  float m_fUserDamage = 0;             // AT_UserDamage 1
  float m_fCriticalDamage = 0;         // AT_CriticalDamage 2
  float m_fCriticalRate = 0;           // AT_CriticalRate 3
  float m_fAllDamage = 0;              // AT_AllDamage 4
  float m_fGetGold = 0;                // AT_GetGold 5
  float m_fBossDamage = 0;             // AT_BossDamage 6
  float m_fNormalMonsterDamage = 0;    // AT_NormalMonsterDamage 7
  float m_fSmallWeaponDamage = 0;      // AT_SmallWeaponDamage 8
  float m_fMediumWeaponDamage = 0;     // AT_MediumWeaponDamage 9
  float m_fLargeWeaponDamage = 0;      // AT_LargeWeaponDamage 10
  float m_fAutoWeaponDamage = 0;       // AT_AutoWeaponDamage 11
  float m_fSkillCoolTimeDown = 0;      // AT_SkillCoolTimeDown 13
  float m_fVolleyFireSkillEffect = 0;  // AT_VolleyFireSkillEffect 14
  float m_fLaserBeamSkillEffect = 0;   // AT_LaserBeamSkillEffect 15
  float m_fDamageSkillEffect = 0;      // AT_DamageSkillEffect 16
  float m_fHealSkillEffect = 0;        // AT_HealSkillEffect 17
  float m_fAllSkillEffect = 0;         // AT_AllSkillEffect 18
  float m_fHeal = 0;                   // AT_Heal 19
  float m_fAllWeaponFireSpeed = 0;     // AT_AllWeaponFireSpeedUp 20
  float m_fSpaceShipUpHp = 0;          // AT_SpaeceShipHPUp 21
  float m_fSmallMonsterDamage = 0;     // AT_SmallMonsterDamage 22
  float m_fMediumMonsterDamage = 0;    // AT_MediumMonsterDamage 23
  float m_fLargeMonsterDamage = 0;     // AT_LargeMonsterDamage 24
  // The reusable result of GetAbilityInfoList; absent until Init or GetAbilityInfoList makes it.
  std::shared_ptr<std::vector<stAbilityInfo>> m_listAbilityInfo;

  // Every total 0; the pair list made when absent and otherwise kept with its content.
  void Init();

  // Kinds 0, 12 and above 24 are ignored.
  void AddAbilityInfo(const stAbilityInfo& pair) { AddAbilityInfo(pair.m_eAbilityType, pair.m_fValue); }
  void AddAbilityInfo(AbilityType kind, float value);
  // Pairs up to the shorter of the two arrays.
  void AddAbilityInfo(std::span<const AbilityType> kinds, std::span<const float> values);
  // Each value times the level first.
  void AddArtifactItemAbilityInfo(std::span<const AbilityType> kinds, std::span<const float> values, int level);

  // (kind, total) for every total that is not 0, kinds 1 to 24 in order; the record's own list, emptied
  // again by the next call.
  std::vector<stAbilityInfo>& GetAbilityInfoList();

  // The total of a kind (0 for kinds without one).
  float Get(AbilityType kind) const;

  // Per-total sums, differences and scaling; the result has no pair list.
  friend AbilityInfo operator+(const AbilityInfo& a, const AbilityInfo& b);
  friend AbilityInfo operator-(const AbilityInfo& a, const AbilityInfo& b);
  friend AbilityInfo operator*(const AbilityInfo& a, float rate);

 private:
  static float AbilityInfo::*MemberOf(AbilityType kind);
  template <class F>
  static AbilityInfo Combine(const AbilityInfo& a, const AbilityInfo& b, F f);
};

// One goods amount: an item's design-row index in group Item and a count.
struct stItemInfo {
  int32_t nItemIndex = 0;
  double dItemCount = 0;
};

// Who fires a weapon object (not the design rows' size class CommDefine::WeaponType).
enum WeaponType : int32_t { WT_None = 0, WT_User = 1, WT_Auto = 2, WT_Monster = 3 };

// The kinds of in-stage actor.
enum UnitType : int32_t { UT_Player = 0, UT_Monster = 1, UT_Boss = 2, UT_SpecialItem = 3 };

// The behaviour states of battle's unit state machines.
enum StateType : int32_t { ST_None = 0, ST_Wait = 1, ST_Move = 2, ST_Attack = 3 };
