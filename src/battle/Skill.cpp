/*
 * Steps three timed item skills that release rings, explosions or ice shards. Each OnUpdate lowers
 * a wait by the frame time and acts once it is at or below 0; the waits start at 0, so the first
 * step already acts. The wait is then set anew, not added to, so a long frame still gives one
 * release at most. Rings and explosions are taken from Bomb::Take, while shards go out through
 * OnFireEffectEvent.
 */
#include "battle/Skill.h"

#include "battle/Bomb.h"
#include "core/TremicFunction.h"
#include "player/ItemSkillInfo.h"

using engine::Vector3;

// ---- Skill ----

float Skill::FrameTime() { return engine::CurrentEngine().time().deltaTime(); }

double Skill::BombAttack(double dAttackValue) const {
  return m_SkillInfo ? static_cast<double>(m_SkillInfo->GetDamageRate()) * dAttackValue : 0;
}

// ---- Electric ----

SkillElectricBomb::SkillElectricBomb(Unit* unitOwner, ItemSkillInfo* info, double dAttackValue,
                                     GetUnitListEvent getEnemyListEvent)
    : Skill(unitOwner, info),
      m_nBombCount(info ? static_cast<int>(info->GetItemValue()) : 0),
      m_dAttackValue(BombAttack(dAttackValue)),
      OnGetEnemyListEvent(std::move(getEnemyListEvent)) {}

// The item's value is cut to a whole number, so 3.9 gives 3 rings. The attack keeps the figure
// fixed by the constructor.
void SkillElectricBomb::InitData() {
  m_nBombCount = m_SkillInfo ? static_cast<int>(m_SkillInfo->GetItemValue()) : 0;
  m_fFireWait = 0;
}

// With a value of 3, rings come at about 0, 1 and 2 seconds, and the skill is ended in the same
// step as the third.
void SkillElectricBomb::OnUpdate() {
  if (m_nBombCount <= 0) return;
  m_fFireWait -= FrameTime();
  if (m_fFireWait > 0) return;
  // A ring the pool cannot make (no template: logged there) still counts, so the item ends.
  if (ElectricBomb* ring = Bomb::Take<ElectricBomb>(kEffectName)) {
    ring->transform().SetPosition(m_OwnerUnit->GetPosition());
    ring->SetEvent(OnGetEnemyListEvent, m_OwnerUnit);
    ring->SetInfo(m_dAttackValue);
  }
  --m_nBombCount;
  m_fFireWait = kFireWait;
  // The rings end the item skill (it does not count down).
  if (m_nBombCount <= 0 && m_SkillInfo) m_SkillInfo->ForceSkillDeActive();
}

// ---- Fire ----

SkillFireBomb::SkillFireBomb(Unit* unitOwner, ItemSkillInfo* info, double dAttackValue,
                             GetUnitListEvent getEnemyListEvent)
    : Skill(unitOwner, info),
      m_dAttackValue(BombAttack(dAttackValue)),
      m_arrPos(kAreas.begin(), kAreas.end()),
      OnGetEnemyListEvent(std::move(getEnemyListEvent)) {
  Refill();
}

void SkillFireBomb::Refill() {
  TremicFunction::RandomStack(static_cast<int>(m_arrPos.size()), m_arrPos, m_stackPos, false);
}

void SkillFireBomb::OnUpdate() {
  m_fFireWait -= FrameTime();
  if (m_fFireWait > 0) return;
  ExplosionBomb* bomb = Bomb::Take<ExplosionBomb>(kEffectName);
  // The wait is still at or below 0 and no area has been drawn, so the next frame tries again.
  if (!bomb) return;
  if (m_stackPos.empty()) Refill();
  stExplosionPos area = m_stackPos.top();
  m_stackPos.pop();
  engine::Random& random = TremicFunction::RandomSource();
  float x = random.Range(area.fMinX, area.fMaxX);
  float y = random.Range(area.fMinY, area.fMaxY);
  Vector3 ship = m_OwnerUnit->GetPosition();
  // With the ship at (2, 1) and offsets of -4 and 3.5, the bomb lands at (-2, 4.5), at the ship's
  // depth.
  bomb->transform().SetPosition({ship.x + x, ship.y + y, ship.z});
  bomb->SetInfo(m_dAttackValue, OnGetEnemyListEvent);
  m_fFireWait = kFireWait;
  if (m_stackPos.empty()) Refill();
}

// ---- Ice ----

SkillIceBomb::SkillIceBomb(Unit* unitOwner, ItemSkillInfo* info, double dAttackValue) : Skill(unitOwner, info) {
  // Without an item the row is null and the attack 0, which makes IsReady false.
  m_ProjectileInfo.SetInfo(unitOwner, info ? info->GetDataLaserSkillWeapon() : nullptr, BombAttack(dAttackValue),
                           unitOwner ? unitOwner->GetTransform() : nullptr);
}

void SkillIceBomb::OnUpdate() {
  float dt = FrameTime();
  m_fFireWait -= dt;
  if (m_fFireWait <= 0) {
    if (OnFireEffectEvent) {
      Vector3 d = m_qtRot * Vector3::up();
      OnFireEffectEvent(&m_ProjectileInfo, d * m_OwnerUnit->GetColRadius(), d);
    }
    m_fFireWait = kFireWait;
  }
  // Turns on every frame, not only when a shard leaves. At 0.02 s a frame the turn is 3.6 degrees,
  // and a shard leaves every third frame, so neighbouring shards are 10.8 degrees apart.
  m_qtRot = engine::Quaternion::Euler(0, 0, m_qtRot.eulerAngles().z - kTurnSpeed * dt);
}
