/*
 * Binds an owned weapon's design row to its player record and keeps the enchant abilities in step
 * with the level and the equipped flag. SetData has to come first, since it fills the pointers
 * that the getters and CalAbility read; SetLevel and SetEquiped each change one input and then
 * recompute. The user and auto variants run the base SetData, then keep a pointer to the same
 * record as their own record type.
 */
#include "player/WeaponItemInfo.h"

#include "data/rtDataRows.h"
#include "engine/log.h"

void WeaponItemInfo::SetData(const rtDataItem* row, CItemInfoPtr record) {
  const auto* weapon = dynamic_cast<const rtDataWeapon*>(row);
  // A null row or a row of another kind is refused here, before any field has changed.
  if (!weapon) {
    engine::LogError("WeaponItemInfo::SetData: the row is not a weapon row");
    return;
  }
  // Taken before the next statement moves the record away. It is null when the record is not a
  // weapon record, which the slot functions below allow for.
  m_WeaponItemInfo = dynamic_cast<CWeaponItemInfo*>(record.get());
  ItemInfo::SetData(row, std::move(record));
  m_rtWeaponItemData = weapon;
  // Needs the row assigned just above, because the enchant lookup starts from it.
  CalAbility();
}

const rtDataEnchant* WeaponItemInfo::GetDataEnchant(int level) const {
  if (!m_rtWeaponItemData) return nullptr;
  for (const rtDataWeaponEnchant* row : m_rtWeaponItemData->listWeaponEnchant.ToList())
    if (row && row->m_nLevel == level) return row;
  return nullptr;
}

void WeaponItemInfo::CalAbility() {
  // Init runs before the equipped test, so a weapon that is unequipped or has no enchant row for
  // its level ends with freshly initialised abilities.
  m_AbilityInfo.Init();
  const rtDataEnchant* row = GetDataWeaponEnchant();
  if (row && m_bEquip) m_AbilityInfo.AddAbilityInfo(row->m_arrayAbilityType, row->m_arrayAbilityValue);
}

void WeaponItemInfo::SetLevel(int level) {
  if (m_ItemInfo) m_ItemInfo->m_nLevel = level;
  CalAbility();
}

void WeaponItemInfo::SetEquiped(bool equipped) {
  m_bEquip = equipped;
  CalAbility();
}

void WeaponItemInfo::SetSlotInfo(CSlotInfo*) {}

void WeaponItemInfo::SetSlotPos(int pos) {
  if (m_WeaponItemInfo) m_WeaponItemInfo->m_nSlotPos = pos;
}

int32_t WeaponItemInfo::GetSlotPos() const { return m_WeaponItemInfo ? m_WeaponItemInfo->m_nSlotPos : -1; }

bool WeaponItemInfo::IsBaseWeapon() const { return m_WeaponItemInfo && m_WeaponItemInfo->m_bBaseWeapon; }

// Without a row a getter returns the value-initialised type: 0 for a float, an empty string, or
// the enum's value 0.
#define WEAPON_FIELD(Type, Name, Field) \
  Type WeaponItemInfo::Name() const { return m_rtWeaponItemData ? m_rtWeaponItemData->Field : Type{}; }

WEAPON_FIELD(CommDefine::WeaponType, GetWeaponType, m_eWeaponType)
WEAPON_FIELD(CommDefine::WeaponDetailType, GetWeaponDetailType, m_eWeaponDetailType)
WEAPON_FIELD(CommDefine::WeaponKindType, GetWeaponKindType, m_eWeaponKindType)
WEAPON_FIELD(CommDefine::WeaponGrade, GetWeaponGrade, m_eWeaponGrade)
WEAPON_FIELD(std::string, GetWeaponModelName, m_strModelName)
WEAPON_FIELD(std::string, GetViewFeature, m_strViewFeature)
WEAPON_FIELD(float, GetWeaponMoveSpeed, m_fMoveSpeed)
WEAPON_FIELD(float, GetWeaponAttackDelay, m_fAttackDelay)
WEAPON_FIELD(float, GetFindEnemyDistance, m_fFindEnemyDistance)
WEAPON_FIELD(float, GetWeaponAttackDistance, m_fAttackDistance)
WEAPON_FIELD(float, GetProjectileLaserTime, m_fProjectileLaserTime)
WEAPON_FIELD(CommDefine::ProjectileType, GetProjectileType, m_eProjectileType)
WEAPON_FIELD(std::string, GetProjectileEffectName, m_strProjectileEffectName)
WEAPON_FIELD(std::string, GetAttackSoundName, m_strAttackSoundName)
WEAPON_FIELD(float, GetProjectileSpeed, m_fProjectileSpeed)
WEAPON_FIELD(float, GetProjectileBeamDistance, m_fProjectileBeamDistance)
WEAPON_FIELD(float, GetProjectileLaserDotDamageTime, m_fProjectileLaserDotDamageTime)
WEAPON_FIELD(float, GetSplashDamageValue, m_fSplashDamageDistance)

#undef WEAPON_FIELD

void UserWeaponItemInfo::SetData(const rtDataItem* row, CItemInfoPtr record) {
  // The base gets its own copy of the pointer and moves that one on, so record is still filled for
  // the cast below.
  WeaponItemInfo::SetData(row, record);
  if (m_rtWeaponItemData) m_UserWeaponItemInfo = dynamic_cast<CUserWeaponItemInfo*>(record.get());
}

void AutoWeaponItemInfo::SetData(const rtDataItem* row, CItemInfoPtr record) {
  WeaponItemInfo::SetData(row, record);
  if (m_rtWeaponItemData) m_AutoWeaponItemInfo = dynamic_cast<CAutoWeaponItemInfo*>(record.get());
}

void AutoWeaponItemInfo::SetEquiped(bool equipped) {
  WeaponItemInfo::SetEquiped(equipped);
  // From here IsSlotOpen gives false and GetSlotLevel gives 0, until SetSlotInfo supplies a slot
  // again.
  if (!equipped) m_SlotInfo = nullptr;
}
