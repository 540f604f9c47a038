#include "battle/Weapon.h"

#include "data/rtDataRows.h"
#include "player/WeaponItemInfo.h"

namespace {
const std::string kNoName;
}

void Weapon::Awake() { m_tran = &transform(); }

void Weapon::SetInfo(Unit* ownerUnit, WeaponItemInfo* weaponItemInfo) {
  m_UnitOwner = ownerUnit;
  m_getWeaponItemInfo = weaponItemInfo;
}

const rtDataWeapon* Weapon::GetDataWeapon() const {
  return m_getWeaponItemInfo ? m_getWeaponItemInfo->m_rtWeaponItemData : nullptr;
}

CommDefine::WeaponType Weapon::GetDataWeaponType() const {
  const rtDataWeapon* row = GetDataWeapon();
  return row ? row->m_eWeaponType : CommDefine::WeaponType::WT_None;
}

CommDefine::WeaponDetailType Weapon::GetWeaponDetailType() const {
  const rtDataWeapon* row = GetDataWeapon();
  return row ? row->m_eWeaponDetailType : CommDefine::WeaponDetailType::WDT_Normal;
}

const std::string& Weapon::GetWeaponModelName() const {
  const rtDataWeapon* row = GetDataWeapon();
  return row ? row->m_strModelName : kNoName;
}

float Weapon::GetWeaponAttackDistance() const {
  const rtDataWeapon* row = GetDataWeapon();
  return row ? row->m_fAttackDistance : 0;
}

float Weapon::GetSplashDamage() const {
  const rtDataWeapon* row = GetDataWeapon();
  return row ? row->m_fSplashDamageDistance : 0;
}
