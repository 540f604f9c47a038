/*
 * Reaches the ability totals by kind through one table of member pointers, so adding, listing and
 * combining all cover the same fields. MemberOf turns a kind into its field for Get and the adding
 * methods, while Init, GetAbilityInfoList and Combine walk the whole table. A total missing from
 * the table would be left out of all of them, so a new kind needs a field, a row and a wider range
 * in MemberOf.
 */
#include "player/AbilityInfo.h"

namespace {

// The totals in kind order (1..24 without 12), as member pointers.
struct KindSlot {
  AbilityType kind;
  float AbilityInfo::*member;
};

// MemberOf finds a row by its position, not by its kind, so a row out of order would send bonuses
// to the wrong total.
constexpr KindSlot kSlots[] = {
    {AbilityType::AT_UserDamage, &AbilityInfo::m_fUserDamage},
    {AbilityType::AT_CriticalDamage, &AbilityInfo::m_fCriticalDamage},
    {AbilityType::AT_CriticalRate, &AbilityInfo::m_fCriticalRate},
    {AbilityType::AT_AllDamage, &AbilityInfo::m_fAllDamage},
    {AbilityType::AT_GetGold, &AbilityInfo::m_fGetGold},
    {AbilityType::AT_BossDamage, &AbilityInfo::m_fBossDamage},
    {AbilityType::AT_NormalMonsterDamage, &AbilityInfo::m_fNormalMonsterDamage},
    {AbilityType::AT_SmallWeaponDamage, &AbilityInfo::m_fSmallWeaponDamage},
    {AbilityType::AT_MediumWeaponDamage, &AbilityInfo::m_fMediumWeaponDamage},
    {AbilityType::AT_LargeWeaponDamage, &AbilityInfo::m_fLargeWeaponDamage},
    {AbilityType::AT_AutoWeaponDamage, &AbilityInfo::m_fAutoWeaponDamage},
    {AbilityType::AT_SkillCoolTimeDown, &AbilityInfo::m_fSkillCoolTimeDown},
    {AbilityType::AT_VolleyFireSkillEffect, &AbilityInfo::m_fVolleyFireSkillEffect},
    {AbilityType::AT_LaserBeamSkillEffect, &AbilityInfo::m_fLaserBeamSkillEffect},
    {AbilityType::AT_DamageSkillEffect, &AbilityInfo::m_fDamageSkillEffect},
    {AbilityType::AT_HealSkillEffect, &AbilityInfo::m_fHealSkillEffect},
    {AbilityType::AT_AllSkillEffect, &AbilityInfo::m_fAllSkillEffect},
    {AbilityType::AT_Heal, &AbilityInfo::m_fHeal},
    {AbilityType::AT_AllWeaponFireSpeedUp, &AbilityInfo::m_fAllWeaponFireSpeed},
    {AbilityType::AT_SpaeceShipHPUp, &AbilityInfo::m_fSpaceShipUpHp},
    {AbilityType::AT_SmallMonsterDamage, &AbilityInfo::m_fSmallMonsterDamage},
    {AbilityType::AT_MediumMonsterDamage, &AbilityInfo::m_fMediumMonsterDamage},
    {AbilityType::AT_LargeMonsterDamage, &AbilityInfo::m_fLargeMonsterDamage},
};

}  // namespace

// Kind 12 has no row, so later kinds move up by one: 11 gives index 10, 13 gives 11 and 24 gives
// 22, the last row. Other kinds give null, which Get reads as 0 and AddAbilityInfo skips.
float AbilityInfo::*AbilityInfo::MemberOf(AbilityType kind) {
  const int k = static_cast<int>(kind);
  if (k < 1 || k > 24 || k == 12) return nullptr;
  return kSlots[k < 12 ? k - 1 : k - 2].member;
}

float AbilityInfo::Get(AbilityType kind) const {
  float AbilityInfo::*m = MemberOf(kind);
  return m ? this->*m : 0.0f;
}

void AbilityInfo::Init() {
  for (const KindSlot& s : kSlots) this->*s.member = 0;
  // Old pairs can stay in the list because GetAbilityInfoList empties it before filling it.
  if (!m_listAbilityInfo) m_listAbilityInfo = std::make_shared<std::vector<stAbilityInfo>>();
}

void AbilityInfo::AddAbilityInfo(AbilityType kind, float value) {
  if (float AbilityInfo::*m = MemberOf(kind)) this->*m += value;
}

void AbilityInfo::AddAbilityInfo(std::span<const AbilityType> kinds, std::span<const float> values) {
  const size_t n = kinds.size() < values.size() ? kinds.size() : values.size();
  for (size_t i = 0; i < n; ++i) AddAbilityInfo(kinds[i], values[i]);
}

void AbilityInfo::AddArtifactItemAbilityInfo(std::span<const AbilityType> kinds, std::span<const float> values,
                                             int level) {
  const size_t n = kinds.size() < values.size() ? kinds.size() : values.size();
  const float rate = static_cast<float>(level);
  // A value of 0.5 at level 3 adds 1.5; level 0 adds nothing.
  for (size_t i = 0; i < n; ++i) AddAbilityInfo(kinds[i], values[i] * rate);
}

// Copies made after the list exists point to the same one, so a call on one copy replaces the
// pairs a caller still holds from another.
std::vector<stAbilityInfo>& AbilityInfo::GetAbilityInfoList() {
  if (!m_listAbilityInfo) m_listAbilityInfo = std::make_shared<std::vector<stAbilityInfo>>();
  std::vector<stAbilityInfo>& list = *m_listAbilityInfo;
  list.clear();
  // Negative totals, as a subtraction can leave, are listed too.
  for (const KindSlot& s : kSlots)
    if (this->*s.member != 0) list.push_back({s.kind, this->*s.member});
  return list;
}

template <class F>
AbilityInfo AbilityInfo::Combine(const AbilityInfo& a, const AbilityInfo& b, F f) {
  // Starts from a fresh record, so the result never shares a pair list with a or b.
  AbilityInfo r;
  for (const KindSlot& s : kSlots) r.*s.member = f(a.*s.member, b.*s.member);
  return r;
}

AbilityInfo operator+(const AbilityInfo& a, const AbilityInfo& b) {
  return AbilityInfo::Combine(a, b, [](float x, float y) { return x + y; });
}

AbilityInfo operator-(const AbilityInfo& a, const AbilityInfo& b) {
  return AbilityInfo::Combine(a, b, [](float x, float y) { return x - y; });
}

AbilityInfo operator*(const AbilityInfo& a, float rate) {
  // Combine needs two records, so a is passed twice and the second value is ignored.
  return AbilityInfo::Combine(a, a, [rate](float x, float) { return x * rate; });
}
