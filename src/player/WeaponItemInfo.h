// Owned weapons: what every weapon shares (the weapon row, the equipped flag, the weapon-enchant abilities),
// the hand-fired user weapon and the auto weapons that fire from the ship's numbered slots.
//
// Placing an auto weapon in a slot: SetSlotPos(pos), SetEquiped(true), SetSlotInfo(slot); removing it:
// SetSlotPos(-1) then SetEquiped(false) (which also drops the slot record). A user weapon is equipped with
// SetEquiped(true) alone.
#pragma once

#include <string>

#include "player/GameData.h"
#include "player/ItemInfo.h"

class rtDataWeapon;

enum EnchantChoiceType : int32_t { ECT_None = 0, ECT_Left = 1, ECT_Right = 2 };

class WeaponItemInfo : public AbilityItemInfo {
 public:
  void SetData(const rtDataItem* row, CItemInfoPtr record) override;
  // The first row of listWeaponEnchant, in link order, of that level.
  const rtDataEnchant* GetDataEnchant(int level) const override;
  // The enchant abilities of the record's level, only while the weapon is equipped.
  void CalAbility() override;
  // Writes the record's level, recomputes.
  virtual void SetLevel(int level);
  // Sets the equipped flag, recomputes.
  virtual void SetEquiped(bool equipped);
  virtual void SetSlotInfo(CSlotInfo* slot);
  virtual bool IsSlotOpen() const { return false; }
  virtual int32_t GetSlotLevel() const { return 1; }
  virtual int32_t GetSkillIndex() const { return 0; }

  // The record's slot position (-1 for none, and for a record without weapon keys).
  void SetSlotPos(int pos);
  int32_t GetSlotPos() const;
  void SetEnchantChoiceType(EnchantChoiceType type) { m_eEnchantChoiceType = type; }
  EnchantChoiceType GetEnchantChoiceType() const { return m_eEnchantChoiceType; }
  bool IsEquiped() const { return m_bEquip; }
  bool IsBaseWeapon() const;
  // The enchant row of the current level, or none.
  const rtDataEnchant* GetDataWeaponEnchant() const { return GetDataEnchant(GetItemLevel()); }

  CommDefine::WeaponType GetWeaponType() const;
  CommDefine::WeaponDetailType GetWeaponDetailType() const;
  CommDefine::WeaponKindType GetWeaponKindType() const;
  CommDefine::WeaponGrade GetWeaponGrade() const;
  std::string GetWeaponModelName() const;
  std::string GetViewFeature() const;
  float GetWeaponMoveSpeed() const;
  float GetWeaponAttackDelay() const;
  float GetFindEnemyDistance() const;
  float GetWeaponAttackDistance() const;
  float GetProjectileLaserTime() const;
  CommDefine::ProjectileType GetProjectileType() const;
  std::string GetProjectileEffectName() const;
  std::string GetAttackSoundName() const;
  float GetProjectileSpeed() const;
  float GetProjectileBeamDistance() const;
  float GetProjectileLaserDotDamageTime() const;
  float GetSplashDamageValue() const;

  const rtDataWeapon* m_rtWeaponItemData = nullptr;
  CWeaponItemInfo* m_WeaponItemInfo = nullptr;  // the item's record as a weapon record, none for a plain one
  bool m_bEquip = false;
  EnchantChoiceType m_eEnchantChoiceType = ECT_None;  // run time only
};

class UserWeaponItemInfo : public WeaponItemInfo {
 public:
  void SetData(const rtDataItem* row, CItemInfoPtr record) override;
  bool IsSlotOpen() const override { return true; }

  CUserWeaponItemInfo* m_UserWeaponItemInfo = nullptr;
};

class AutoWeaponItemInfo : public WeaponItemInfo {
 public:
  void SetData(const rtDataItem* row, CItemInfoPtr record) override;
  // Unequipping also drops the slot record.
  void SetEquiped(bool equipped) override;
  void SetSlotInfo(CSlotInfo* slot) override { m_SlotInfo = slot; }
  // Read from the slot record; asked only of equipped auto weapons, which have one.
  bool IsSlotOpen() const override { return m_SlotInfo && m_SlotInfo->m_bOpened; }
  int32_t GetSlotLevel() const override { return m_SlotInfo ? m_SlotInfo->m_nSlotLevel : 0; }
  int32_t GetSkillIndex() const override { return m_SlotInfo ? m_SlotInfo->m_nSkillIndex : 0; }

  CAutoWeaponItemInfo* m_AutoWeaponItemInfo = nullptr;
  CSlotInfo* m_SlotInfo = nullptr;  // the slot the weapon is equipped in; owned by the player record
};
