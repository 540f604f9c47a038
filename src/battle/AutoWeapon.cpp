/*
 * Aims and fires a weapon that picks its own targets. Each update chooses a target afresh, from
 * the unit grid where it can answer and otherwise from the monster list, preferring units within a
 * cone around the weapon's rest direction. It then turns toward the target and fires once the turn
 * is done, the wait has run out and the target is in reach. A volley skill suspends all this: from
 * OnUseSkill until OnDoneSkill the weapon follows the direction of the user's weapon instead.
 */
#include "battle/UnitGrid.h"
#include "battle/Weapon.h"
#include "core/TremicMath.h"
#include "data/rtDataRows.h"
#include "player/SkillInfo.h"
#include "player/WeaponItemInfo.h"

using engine::Vector2;
using engine::Vector3;

namespace {

float SizeBonus(const AbilityInfo& a, CommDefine::WeaponType size) {
  switch (size) {
    case CommDefine::WeaponType::WT_Small: return a.m_fSmallWeaponDamage;
    case CommDefine::WeaponType::WT_Medium: return a.m_fMediumWeaponDamage;
    case CommDefine::WeaponType::WT_Larger: return a.m_fLargeWeaponDamage;
    default: return 0;
  }
}

// Whether the angle between from and to (Vector3::Angle) is at most fMaxAngle. The cosine decides away
// from the edge; within a hair of it the angle itself does, so the answer is always the angle's.
bool WithinAngle(Vector3 from, Vector3 to, float fMaxAngle, float fCosMax) {
  constexpr float kHair = 1e-4f;
  float denom = engine::Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  // Vectors of almost no length would make the division meaningless, so they go straight to the
  // angle test.
  if (denom >= 1e-15f) {
    float c = engine::Mathf::Clamp(Vector3::Dot(from, to) / denom, -1.0f, 1.0f);
    if (c > fCosMax + kHair) return true;
    if (c < fCosMax - kHair) return false;
  }
  return Vector3::Angle(from, to) <= fMaxAngle;
}

bool IsVolleyFire(const SkillInfo* skill) {
  return skill && skill->GetSkillType() == CommDefine::SkillType::ST_VolleyFire;
}

}  // namespace

void AutoWeapon::Awake() {
  PlayerWeapon::Awake();
  // The setting is the full width of the cone and the tests compare the angle to one side, so a
  // setting of 60 allows 30 degrees either way.
  m_fTargetCatchAngle = 0.5f * GetKeyValueFloat("InGameTargetCatchPriorityAngle");
}

void AutoWeapon::SetEvent(GetUnitListEvent getMonserListEvent, GetWeaponListEvent getWeaponListEvent,
                          WeaponFireEvent fireEvent) {
  OnGetMonserListEvent = std::move(getMonserListEvent);
  OnGetWeaponListEvent = std::move(getWeaponListEvent);
  Weapon::SetEvent(std::move(fireEvent));
  // A new list: a grid of an earlier mounting (and its owner) is forgotten until one is handed again.
  m_pGrid = nullptr;
}

void AutoWeapon::SetInfo(Unit* ownerUnit, WeaponItemInfo* weaponItemInfo, int nSlotLevel) {
  PlayerWeapon::SetInfo(ownerUnit, weaponItemInfo, nSlotLevel);
  // With no item the slot is -1, which cannot be taken for a real slot index.
  m_nSlotPos = weaponItemInfo ? weaponItemInfo->GetSlotPos() : -1;
}

void AutoWeapon::OnRefreshInfo() {
  m_nSlotLevel = m_getWeaponItemInfo ? m_getWeaponItemInfo->GetSlotLevel() : 0;
  CalAttackValue();
}

double AutoWeapon::GetAttackValue() const {
  if (!m_UnitOwner) return m_dAttackValue;
  const AbilityInfo& a = m_UnitOwner->ResultAbilityInfo();
  // The bonuses add up before they multiply: 0.1 for all damage, 0.2 for auto weapons and 0.3 for
  // the size give 1.6 times the attack value, not the product of three factors.
  float bonus = 1.0f + a.m_fAllDamage + a.m_fAutoWeaponDamage + SizeBonus(a, GetDataWeaponType());
  return m_dAttackValue * bonus;
}

float AutoWeapon::GetMoveSpeed() const { return PlayerWeapon::GetMoveSpeed() * (m_bVolleyFire ? 2.0f : 1.0f); }

void AutoWeapon::SetOrgAngle(float fAngle) {
  m_fOrgAngle = fAngle;
  float rad = fAngle * engine::Mathf::Deg2Rad;
  // Angle 0 points along +y and angles grow counter-clockwise, so 90 gives (-1, 0, 0).
  m_vOrgDir = {-engine::Mathf::Sin(rad), engine::Mathf::Cos(rad), 0};
}

void AutoWeapon::Update() {
  if (m_bPause || !OwnerAlive() || !m_UnitOwner->IsStageStart()) return;
  PlayerWeapon::Update();
  if (m_bVolleyFire) {
    UpdateUserWeapon();
    return;
  }
  UpdateAutoTarget();
  UpdateMoveAttack();
}

void AutoWeapon::UpdateUserWeapon() {
  if (m_UserWeapon) OnControlWeapon(Vector2(m_UserWeapon->GetDirection()));
}

void AutoWeapon::UpdateAutoTarget() {
  if (!OnGetMonserListEvent) return;
  // Last frame's target is dropped first, so a unit that died or left the range is not kept.
  m_unitTarget.reset();
  m_listTargetMonsterTemp.clear();
  const UnitList& list = OnGetMonserListEvent();
  Unit* target = nullptr;
  // When the grid returns false, whatever it left in target is replaced by the list's choice. Both
  // ways must keep the same preference, or the target would depend on whether a grid was handed
  // over.
  if (!m_pGrid || !FindTargetByDistance(*m_pGrid, list, target)) target = FindTargetInList(list);
  m_unitTarget = target;
  // With nothing to aim at, the weapon turns back to its rest direction.
  if (!target) OnControlWeapon(Vector2(m_vOrgDir));
}

float AutoWeapon::CosCatchAngle() const { return engine::Mathf::Cos(m_fTargetCatchAngle * engine::Mathf::Deg2Rad); }

// A unit in the cone wins over a nearer one outside it: with one at distance 8 inside and one at 3
// outside, the first is taken. The cone list is not yet filtered for dead or inactive units, so it
// may yield none, and then the whole list is searched.
Unit* AutoWeapon::FindTargetInList(const UnitList& list) {
  Vector3 owner = m_UnitOwner->GetPosition();
  const float cosMax = CosCatchAngle();
  for (const auto& ref : list) {
    Unit* u = ref.get();
    if (!u) continue;
    Vector3 d = TremicMath::NomalizeZZero(u->GetPosition() - owner);
    if (WithinAngle(m_vOrgDir, d, m_fTargetCatchAngle, cosMax)) m_listTargetMonsterTemp.push_back(ref);
  }
  Unit* target = m_listTargetMonsterTemp.empty() ? nullptr : GetFindNearEnemy(m_listTargetMonsterTemp);
  return target ? target : GetFindNearEnemy(list);
}

// The same choice from the nearest outward: the first candidate in the cone, else the first candidate.
bool AutoWeapon::FindTargetByDistance(UnitGrid& grid, const UnitList& list, Unit*& target) const {
  const Vector3 owner = m_UnitOwner->GetPosition();
  const float cosMax = CosCatchAngle();
  Unit* nearest = nullptr;
  Unit* inCone = nullptr;
  // Returning true from the callback ends the walk. Units come nearest first, so the first
  // candidate seen is the fallback and the first one in the cone settles the choice.
  bool answered = grid.ForEachByDistance(list, owner, m_UnitOwner->GetColRadius(), FindDistance(),
                                         [&](Unit* u, Vector3 at) {
                                           if (!IsCandidate(u)) return false;
                                           if (!nearest) nearest = u;
                                           Vector3 d = TremicMath::NomalizeZZero(at - owner);
                                           if (!WithinAngle(m_vOrgDir, d, m_fTargetCatchAngle, cosMax)) return false;
                                           inCone = u;
                                           return true;
                                         });
  target = inCone ? inCone : nearest;
  return answered;
}

bool AutoWeapon::IsCandidate(const Unit* u) {
  return u && u->GetUnitType() != UT_SpecialItem && u->IsActive() && !u->IsDead();
}

float AutoWeapon::FindDistance() const {
  const rtDataWeapon* row = GetDataWeapon();
  return row ? row->m_fFindEnemyDistance : 0;
}

// The owner's radius is added to each distance, so a find distance of 10 and a radius of 1 admit
// units closer than 9. The strict comparison keeps the earlier of two equally near units. Without
// a data row the find distance is 0 and nothing is found.
Unit* AutoWeapon::GetFindNearEnemy(const UnitList& list) const {
  float best = FindDistance();
  Unit* candidate = nullptr;
  Vector3 owner = m_UnitOwner->GetPosition();
  for (const auto& ref : list) {
    Unit* u = ref.get();
    if (!IsCandidate(u)) continue;
    float e = Vector3::Distance(owner, u->GetPosition()) + m_UnitOwner->GetColRadius();
    if (e < best) {
      candidate = u;
      best = e;
    }
  }
  return candidate;
}

// Passes on the answer of OnControlWeapon, which UpdateMoveAttack reads as a reason to hold fire.
bool AutoWeapon::UpdateMove() {
  Unit* target = m_unitTarget.get();
  if (!target) return false;
  return OnControlWeapon(Vector2(target->GetPosition() - m_UnitOwner->GetPosition()));
}

void AutoWeapon::UpdateMoveAttack() {
  // While the laser burns, a large weapon only follows its target: it starts no new shot, and the
  // extra countdown below is skipped.
  if (GetDataWeaponType() == CommDefine::WeaponType::WT_Larger && m_fLaserFireTime > 0) {
    UpdateMove();
    return;
  }
  // While it aims by itself the wait runs down a second time each frame.
  m_fAttackWaitTime = engine::Mathf::Max(0.0f, m_fAttackWaitTime - FrameTime());
  Unit* target = m_unitTarget.get();
  // UpdateMove does the turning as a side effect, so it must stand before the wait test; behind
  // it, the weapon would stop tracking while it reloads.
  if (!target || UpdateMove() || m_fAttackWaitTime > 0 || m_bLaseSkillFire) return;
  // Reach is measured from the weapon itself, whereas the target search measures from the owner.
  if (Vector3::Distance(m_tran->position(), target->GetPosition()) <= GetWeaponAttackDistance()) {
    OnFire();
    m_fAttackWaitTime = AttackWait();
  }
}

void AutoWeapon::OnUseSkill(SkillInfo* skillInfo, PlayerWeapon* userWeapon) {
  PlayerWeapon::OnUseSkill(skillInfo, userWeapon);
  if (!IsVolleyFire(skillInfo)) return;
  m_UserWeapon = userWeapon;
  m_bVolleyFire = true;
}

void AutoWeapon::OnDoneSkill(SkillInfo* skillInfo) {
  PlayerWeapon::OnDoneSkill(skillInfo);
  if (!IsVolleyFire(skillInfo)) return;
  m_UserWeapon = nullptr;
  m_bVolleyFire = false;
}

// Keeps auto weapons of the same size class apart by their overlap angle. With a neighbour at 40,
// an overlap of 15 and a turn from 20 to 30, the next angle is 10 away, so a left turn stops at
// 25. A turn that widens the gap is let through, so weapons already too close can separate.
// DeltaAngle makes this hold across the 0/360 seam.
float AutoWeapon::ColTest(float /*fCurEuler*/, float fNextEuler, float fMoveEuler, bool bLeft) {
  if (!OnGetWeaponListEvent) return fMoveEuler;
  float result = fNextEuler;
  float current = m_tran->rotation().eulerAngles().z;
  for (PlayerWeapon* other : OnGetWeaponListEvent()) {
    if (!other || other == this || other->GetWeaponType() != WT_Auto ||
        other->GetDataWeaponType() != GetDataWeaponType())
      continue;
    WeaponModelInfo* model = other->GetWeaponModelInfo();
    float overlap = model ? model->m_fOverlapMinAngle : 0;
    float z = other->m_tran->rotation().eulerAngles().z;
    float toNext = engine::Mathf::Abs(engine::Mathf::DeltaAngle(z, fNextEuler));
    float toCurrent = engine::Mathf::Abs(engine::Mathf::DeltaAngle(z, current));
    if (toNext < overlap && toNext <= toCurrent) result = bLeft ? z - overlap : z + overlap;
  }
  return result;
}
