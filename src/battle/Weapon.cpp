/*
 * Answers questions about a weapon from its item's design row, with neutral defaults when there is
 * no item or row, and picks which muzzle group of a model fires next.
 */
#include "battle/Weapon.h"

#include "data/rtDataRows.h"
#include "player/WeaponItemInfo.h"

namespace {
// Lives at file scope because GetWeaponModelName returns a reference to it.
const rtDataText kNoName;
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

const rtDataText& Weapon::GetWeaponModelName() const {
  const rtDataWeapon* row = GetDataWeapon();
  return row ? row->m_strModelName : kNoName;
}

float Weapon::GetWeaponAttackDistance() const {
  const rtDataWeapon* row = GetDataWeapon();
  return row ? row->m_fAttackDistance : 0;
}

float Weapon::GetSplashDamage() const {
  const rtDataWeapon* row = GetDataWeapon();
  // This is the row's splash distance, not an amount of damage.
  return row ? row->m_fSplashDamageDistance : 0;
}

// ---- WeaponModelInfo ----

int WeaponModelInfo::OnNextFireOrder() {
  // Starting from -1, three groups give 0, 1, 2, 0. The check avoids a remainder by zero.
  if (!m_arrayFire.empty()) m_nFireOrder = (m_nFireOrder + 1) % GroupCount();
  return m_nFireOrder;
}

int WeaponModelInfo::OnRandomFireOrder() {
  // Without groups the order is reset to -1, whereas OnNextFireOrder leaves it as it was.
  m_nFireOrder = m_arrayFire.empty() ? -1 : engine::CurrentEngine().platform().random.Range(0, GroupCount());
  return m_nFireOrder;
}

size_t WeaponModelInfo::MuzzleCount() const {
  size_t n = 0;
  for (const stFirePos& g : m_arrayFire) n += g.m_arrayTranFire.size();
  return n;
}
