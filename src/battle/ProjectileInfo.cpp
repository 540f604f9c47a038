/*
 * Answers what a projectile asks about its shot: the weapon row's figures, the effect to show and
 * the damage of a hit. The base getters go through the virtual GetDataWeapon(), so a subclass
 * mainly supplies a row and an attack value and overrides the answers that differ. SetInfo fills a
 * description before it is used: each subclass version passes the shooter to the base one, then
 * stores its own source. The GetAttackValue overload with a target takes the subclass's figure and
 * runs it through the shared damage rule.
 */
#include "battle/ProjectileInfo.h"

#include "battle/Weapon.h"
#include "data/rtDataRows.h"
#include "player/GlobalFunction.h"
#include "player/ItemSkillInfo.h"
#include "player/SkillInfo.h"

namespace {

// Reads one column through a pointer to member, so a getter has only to name its field. Without a
// row it gives T{}: 0 for a float, the enumerator of value 0 for an enum.
template <class T, class F>
T FromRow(const rtDataWeapon* row, F field) {
  return row ? row->*field : T{};
}

}  // namespace

// ---- ProjectileInfo ----

CommDefine::WeaponType ProjectileInfo::GetDataWeaponType() const {
  return FromRow<CommDefine::WeaponType>(GetDataWeapon(), &rtDataWeapon::m_eWeaponType);
}
CommDefine::WeaponDetailType ProjectileInfo::GetWeaponDetailType() const {
  return FromRow<CommDefine::WeaponDetailType>(GetDataWeapon(), &rtDataWeapon::m_eWeaponDetailType);
}
CommDefine::ProjectileType ProjectileInfo::GetProjectileType() const {
  return FromRow<CommDefine::ProjectileType>(GetDataWeapon(), &rtDataWeapon::m_eProjectileType);
}
std::string_view ProjectileInfo::GetProjectileEffectName() const {
  const rtDataWeapon* row = GetDataWeapon();
  return row ? row->m_strProjectileEffectName.view() : std::string_view();
}
std::string_view ProjectileInfo::GetAttackSoundName() const {
  const rtDataWeapon* row = GetDataWeapon();
  return row ? row->m_strAttackSoundName.view() : std::string_view();
}
float ProjectileInfo::GetProjectileSpeed() const {
  return FromRow<float>(GetDataWeapon(), &rtDataWeapon::m_fProjectileSpeed);
}
float ProjectileInfo::GetProjectileBeamDistance() const {
  return FromRow<float>(GetDataWeapon(), &rtDataWeapon::m_fProjectileBeamDistance);
}
float ProjectileInfo::GetProjectileLaserTime() const {
  return FromRow<float>(GetDataWeapon(), &rtDataWeapon::m_fProjectileLaserTime);
}
float ProjectileInfo::GetProjectileLaserDotDamageTime() const {
  return FromRow<float>(GetDataWeapon(), &rtDataWeapon::m_fProjectileLaserDotDamageTime);
}
float ProjectileInfo::GetSplashDamageDistance() const {
  return FromRow<float>(GetDataWeapon(), &rtDataWeapon::m_fSplashDamageDistance);
}
float ProjectileInfo::GetWeaponAttackDistance() const {
  return FromRow<float>(GetDataWeapon(), &rtDataWeapon::m_fAttackDistance);
}

void ProjectileInfo::SetInfo(Unit* unitAttacker, CommDefine::WeaponDetailType eOwnerWeaponDetailType) {
  m_unitAttacker = unitAttacker;
  m_eOwnerWeaponDetailType = eOwnerWeaponDetailType;
}

// The inner GetAttackValue() is the virtual one without arguments, so each kind of shot brings its
// own base figure into the same damage rule. The attacker passed on may be null.
double ProjectileInfo::GetAttackValue(Unit* targetUnit, bool& bCritical) const {
  return GlobalFunction::CalMonsterAttackDamage(m_unitAttacker.get(), targetUnit, GetAttackValue(), bCritical);
}

UnitType ProjectileInfo::GetAttackUnitType() const {
  Unit* attacker = m_unitAttacker.get();
  return attacker ? attacker->GetUnitType() : UT_Player;
}

// The null test has to stay first, because the two calls after it go through the pointer.
bool ProjectileInfo::IsAttackerActive() const {
  Unit* attacker = m_unitAttacker.get();
  return attacker && attacker->IsActive() && !attacker->IsDead();
}

// ---- PlayerProjectileInfo ----

const rtDataWeapon* PlayerProjectileInfo::GetDataWeapon() const {
  return m_getWeapon ? m_getWeapon->GetDataWeapon() : nullptr;
}

// With a row name of "Shot", index 2 gives "Shot_2", while index 0 or below gives "Shot" itself.
// The built name lives in m_strEffectName and the result is a view into it, so the next call
// overwrites it; copy the text to keep it longer.
std::string_view PlayerProjectileInfo::GetProjectileEffectName() const {
  std::string_view name = ProjectileInfo::GetProjectileEffectName();
  if (m_nProjectilEffectIndex <= 0) return name;
  m_strEffectName.assign(name);
  m_strEffectName += '_';
  m_strEffectName += std::to_string(m_nProjectilEffectIndex);
  return m_strEffectName;
}

double PlayerProjectileInfo::GetAttackValue() const { return m_getWeapon ? m_getWeapon->GetAttackValue() : 0; }

void PlayerProjectileInfo::SetInfo(Unit* unitAttacker, Weapon* weapon, engine::Transform* tranWeapon,
                                   CommDefine::WeaponDetailType eOwnerWeaponDetailType) {
  ProjectileInfo::SetInfo(unitAttacker, eOwnerWeaponDetailType);
  m_getWeapon = weapon;
  // Every fill goes back to the plain effect name, so a caller that wants a numbered variant must
  // set the index after SetInfo.
  m_nProjectilEffectIndex = 0;
  SetWeaponTranform(tranWeapon);
}

// ---- LaserSkillProjectileInfo ----

float LaserSkillProjectileInfo::GetProjectileLaserTime() const {
  return m_SkillInfo ? m_SkillInfo->GetSkillMaxTime() : 0;
}

// The two bonuses are fractions that are added together before they multiply. With a weapon attack
// of 100, a user damage of 1.5 and bonuses of 0.2 and 0.1, the result is 100 x 1.5 x 1.3 = 195. It
// is worked out afresh at each call and is 0 without a weapon or a skill.
double LaserSkillProjectileInfo::GetAttackValue() const {
  if (!m_getUserWeapon || !m_SkillInfo) return 0;
  Unit* attacker = m_unitAttacker.get();
  AbilityInfo totals = attacker ? attacker->ResultAbilityInfo() : AbilityInfo{};
  float bonus = 1.0f + totals.m_fLaserBeamSkillEffect + totals.m_fAllSkillEffect;
  return m_getUserWeapon->GetAttackValue() * m_SkillInfo->GetSkillAbilityInfo().m_fUserDamage * bonus;
}

int LaserSkillProjectileInfo::GetSkillIndex() const { return m_SkillInfo ? m_SkillInfo->GetSkillIndex() : 0; }

bool LaserSkillProjectileInfo::SetInfo(Unit* unitAttacker, const SkillInfo* skillInfo, Weapon* userWeapon,
                                       engine::Transform* tranWeapon,
                                       CommDefine::WeaponDetailType eOwnerWeaponDetailType) {
  ProjectileInfo::SetInfo(unitAttacker, eOwnerWeaponDetailType);
  m_SkillInfo = skillInfo;
  // Written on every fill, with null for a missing skill, so a reused description cannot keep the
  // row of an earlier skill.
  m_dataWeapon = skillInfo ? skillInfo->GetDataLaserSkillWeapon() : nullptr;
  m_getUserWeapon = userWeapon;
  SetWeaponTranform(tranWeapon);
  return m_dataWeapon != nullptr;
}

// ---- DarkBombProjectileInfo ----

bool DarkBombProjectileInfo::SetInfo(Unit* unitAttacker, const SkillInfo* skillInfo, Weapon* userWeapon,
                                     engine::Transform* tranWeapon,
                                     CommDefine::WeaponDetailType eOwnerWeaponDetailType) {
  bool linked =
      LaserSkillProjectileInfo::SetInfo(unitAttacker, skillInfo, userWeapon, tranWeapon, eOwnerWeaponDetailType);
  // The damage rate exists on item skills only; the cast gives null for another kind of skill or
  // for none, and the attack is then 0. A weapon attack of 200 at a rate of 2.5 is stored as 500
  // and does not follow later changes of the weapon. The return value tells only whether a laser
  // row is linked, not whether the attack is above 0.
  auto* item = dynamic_cast<const ItemSkillInfo*>(skillInfo);
  m_dAttackValue = userWeapon && item ? userWeapon->GetAttackValue() * item->GetDamageRate() : 0;
  return linked;
}

// ---- MonsterProjectileInfo, SkillProjectileInfo ----

void MonsterProjectileInfo::SetInfo(Unit* unitAttacker, const rtDataWeapon* dataWeapon, double dAttackValue,
                                    engine::Transform* tranWeapon) {
  // A monster has no owner weapon to name, so the detail type is fixed at WDT_Normal.
  ProjectileInfo::SetInfo(unitAttacker, CommDefine::WeaponDetailType::WDT_Normal);
  m_dataWeapon = dataWeapon;
  m_dAttackValue = dAttackValue;
  SetWeaponTranform(tranWeapon);
}

// The row is not consulted: the upper bound 4 is exclusive, so a draw of 2 gives "Ice_02". Each
// call draws again and overwrites the buffer behind the earlier view, so ask once per shot and use
// that answer.
std::string_view SkillProjectileInfo::GetProjectileEffectName() const {
  int digit = engine::CurrentEngine().platform().random.Range(1, 4);
  m_strEffectName.assign("Ice_0");
  m_strEffectName += static_cast<char>('0' + digit);
  return m_strEffectName;
}
