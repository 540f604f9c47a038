// The base of every mounted weapon: its owner, the owned weapon item whose design row supplies every
// number, the base attack for its level and the fire callback that hands one shot (description, world
// position, direction) to whoever adds the projectile.
#pragma once

#include <functional>
#include <string>

#include "battle/Unit.h"
#include "data/CommDefine.h"

class ProjectileInfo;
class WeaponItemInfo;
class rtDataWeapon;

using WeaponFireEvent = std::function<void(ProjectileInfo*, engine::Vector3, engine::Vector3)>;

class Weapon : public engine::Component {
 public:
  void Awake() override;

  virtual WeaponType GetWeaponType() const { return WT_None; }
  virtual void SetInfo(Unit* ownerUnit, WeaponItemInfo* weaponItemInfo);
  virtual void OnPause(bool bPause) { m_bPause = bPause; }
  // The attack of one shot; the kinds add the owner's bonuses.
  virtual double GetAttackValue() const { return m_dAttackValue; }

  void SetEvent(WeaponFireEvent fireEvent) { OnWeaponFireEvent = std::move(fireEvent); }
  // The item's design row; none before SetInfo.
  const rtDataWeapon* GetDataWeapon() const;
  CommDefine::WeaponType GetDataWeaponType() const;
  CommDefine::WeaponDetailType GetWeaponDetailType() const;
  const std::string& GetWeaponModelName() const;
  float GetWeaponAttackDistance() const;
  float GetSplashDamage() const;

  engine::Transform* m_tran = nullptr;
  Unit* m_UnitOwner = nullptr;
  WeaponItemInfo* m_getWeaponItemInfo = nullptr;
  double m_dAttackValue = 0;
  bool m_bPause = false;
  WeaponFireEvent OnWeaponFireEvent;
};
