// Shot descriptions: what a projectile needs to know about its shot (who fired it, which weapon row governs
// it, how hard it hits). Each shooter owns one description per kind and reuses it for every shot; a
// projectile keeps a pointer to it and asks again at each hit, so damage follows the shooter's current
// bonuses.
//
// The kinds differ in the row they read and in a few answers (see each override); the base answers every
// row getter from GetDataWeapon(), and 0 or empty without a row.
#pragma once

#include <string>

#include "battle/Unit.h"
#include "data/CommDefine.h"

class rtDataWeapon;
class SkillInfo;
class Weapon;

class ProjectileInfo {
 public:
  virtual ~ProjectileInfo() = default;

  // The weapon row the getters read; none for a description not yet filled.
  virtual const rtDataWeapon* GetDataWeapon() const = 0;
  virtual CommDefine::WeaponType GetDataWeaponType() const;
  virtual CommDefine::WeaponDetailType GetWeaponDetailType() const;
  virtual CommDefine::ProjectileType GetProjectileType() const;
  virtual std::string_view GetProjectileEffectName() const;
  virtual std::string_view GetAttackSoundName() const;
  virtual float GetProjectileSpeed() const;
  virtual float GetProjectileBeamDistance() const;
  virtual float GetProjectileLaserTime() const;
  virtual float GetProjectileLaserDotDamageTime() const;
  virtual float GetSplashDamageDistance() const;
  virtual float GetWeaponAttackDistance() const;
  virtual double GetAttackValue() const = 0;
  virtual int GetSkillIndex() const { return 0; }

  void SetInfo(Unit* unitAttacker, CommDefine::WeaponDetailType eOwnerWeaponDetailType);
  void SetWeaponTranform(engine::Transform* tran) { m_tranWeapon = tran; }
  engine::Transform* GetWeaponTransform() const { return m_tranWeapon.get(); }
  CommDefine::WeaponDetailType GetOwnerWeaponDetailType() const { return m_eOwnerWeaponDetailType; }
  // The hit value against one target, with the size and boss bonuses and the critical roll of the
  // damage rule.
  double GetAttackValue(Unit* targetUnit, bool& bCritical) const;
  // The shooter's unit type; UT_Player without a shooter.
  UnitType GetAttackUnitType() const;
  bool IsAttackerActive() const;
  Unit* GetAttacker() const { return m_unitAttacker.get(); }

  engine::Ref<engine::Transform> m_tranWeapon;
  UnitHandle m_unitAttacker;
  CommDefine::WeaponDetailType m_eOwnerWeaponDetailType = CommDefine::WeaponDetailType::WDT_Normal;
};

// A player weapon's ordinary shot: the firing weapon's row and attack.
class PlayerProjectileInfo : public ProjectileInfo {
 public:
  const rtDataWeapon* GetDataWeapon() const override;
  // The row's effect name, or that name + "_" + the effect index when the index is above 0.
  std::string_view GetProjectileEffectName() const override;
  using ProjectileInfo::GetAttackValue;
  double GetAttackValue() const override;

  void SetInfo(Unit* unitAttacker, Weapon* weapon, engine::Transform* tranWeapon,
               CommDefine::WeaponDetailType eOwnerWeaponDetailType);

  Weapon* m_getWeapon = nullptr;
  int m_nProjectilEffectIndex = 0;

 private:
  mutable std::string m_strEffectName;
};

// A laser skill's shot through one player weapon: the skill row's laser weapon.
class LaserSkillProjectileInfo : public ProjectileInfo {
 public:
  const rtDataWeapon* GetDataWeapon() const override { return m_dataWeapon; }
  CommDefine::WeaponType GetDataWeaponType() const override { return CommDefine::WeaponType::WT_None; }
  CommDefine::WeaponDetailType GetWeaponDetailType() const override {
    return CommDefine::WeaponDetailType::WDT_Normal;
  }
  CommDefine::ProjectileType GetProjectileType() const override { return CommDefine::ProjectileType::PT_Lazer; }
  float GetProjectileBeamDistance() const override { return 0; }
  // The skill's full run time.
  float GetProjectileLaserTime() const override;
  float GetSplashDamageDistance() const override { return 0; }
  // Main weapon's attack × the level's user damage × (1 + laser and all-skill bonuses).
  using ProjectileInfo::GetAttackValue;
  double GetAttackValue() const override;
  int GetSkillIndex() const override;

  // False (nothing filled but the shooter) when the skill row links no laser weapon.
  virtual bool SetInfo(Unit* unitAttacker, const SkillInfo* skillInfo, Weapon* userWeapon,
                       engine::Transform* tranWeapon, CommDefine::WeaponDetailType eOwnerWeaponDetailType);

  const SkillInfo* m_SkillInfo = nullptr;
  const rtDataWeapon* m_dataWeapon = nullptr;  // owned by the design store
  Weapon* m_getUserWeapon  /* the main weapon */ = nullptr;
};

// A dark bomb's laser: the attack is fixed when the skill starts.
class DarkBombProjectileInfo : public LaserSkillProjectileInfo {
 public:
  using ProjectileInfo::GetAttackValue;
  double GetAttackValue() const override { return m_dAttackValue; }
  // The laser filling, then the main weapon's attack × the special item's damage rate.
  bool SetInfo(Unit* unitAttacker, const SkillInfo* skillInfo, Weapon* userWeapon,
               engine::Transform* tranWeapon, CommDefine::WeaponDetailType eOwnerWeaponDetailType) override;

  double m_dAttackValue = 0;
};

// A monster's shot: its weapon row and a fixed attack.
class MonsterProjectileInfo : public ProjectileInfo {
 public:
  const rtDataWeapon* GetDataWeapon() const override { return m_dataWeapon; }
  using ProjectileInfo::GetAttackValue;
  double GetAttackValue() const override { return m_dAttackValue; }

  void SetInfo(Unit* unitAttacker, const rtDataWeapon* dataWeapon, double dAttackValue, engine::Transform* tranWeapon);

  const rtDataWeapon* m_dataWeapon = nullptr;  // owned by the design store
  double m_dAttackValue = 0;
};

// An ice shard: as a monster's shot, with one of three effect templates drawn at every ask.
class SkillProjectileInfo : public MonsterProjectileInfo {
 public:
  // "Ice_0" + a uniform digit 1 to 3.
  std::string_view GetProjectileEffectName() const override;

 private:
  mutable std::string m_strEffectName;
};
