/*
 * Moves shots each frame and turns contact into damage. SetInfo rearms a pooled object with a shot
 * description, and Update then calls OnStep while it is active and not paused; each subclass moves
 * or stretches itself there, tests units and clears m_bActive when it is spent. Candidates come
 * from the enemy callback through ForEachNear, pass CanHit and a contact test, and are damaged by
 * HitUnit. The description is kept as a pointer, not copied, so it has to outlive the shot.
 */
#include "battle/Projectile.h"

#include <limits>

#include "battle/BonelEffect.h"
#include "battle/ProjectileInfo.h"
#include "core/AudioManager.h"
#include "core/TremicMath.h"

using engine::Vector2;
using engine::Vector3;

namespace {

Vector3 Flat(Vector3 v) { return {v.x, v.y, 0}; }

const char* HitAnimation(const Unit* unit) {
  switch (unit->GetUnitType()) {
    case UT_Player: return "Effect_Hit_User";
    case UT_Monster:
    case UT_Boss: return "Effect_Hit_Mon";
    default: return "Effect_Hit_Basic";
  }
}

}  // namespace

// ---- Projectile ----

void Projectile::Awake() {
  m_tran = &transform();
  m_Col = gameObject().GetComponent<engine::CircleCollider>();
  m_ColBox = gameObject().GetComponent<engine::BoxCollider>();
}

void Projectile::Update() {
  if (!m_bActive || m_bPause || !m_infoProjectile) return;
  OnStep(engine().time().deltaTime());
}

void Projectile::SetInfo(ProjectileInfo* info, Vector3 vStartPos, Vector3 vDir) {
  m_infoProjectile = info;
  // Both positions start at the muzzle, so the first step sweeps from there and not from where the
  // pooled object last ended.
  m_vPrePosition = m_vCurPosition = vStartPos;
  m_tran->SetPosition(vStartPos);
  m_vMoveDirection = vDir;
  float angle = Vector2::SignedAngle(Vector2::up(), Vector2(vDir));
  m_tran->SetRotation(engine::Quaternion::Euler(0, 0, angle));
  m_fMoveDistance = 0;
  m_fSpeed = info->GetProjectileSpeed();
  m_bActive = true;
  m_bPause = false;
  PlayAttackSound();
}

void Projectile::StartHitEffect(Unit* colUnit, Vector3 vPos) { PlayHitEffect(colUnit, vPos); }

void Projectile::PlayHitEffect(Unit* colUnit, Vector3 vPos) {
  if (!colUnit || colUnit->GetUnitType() == UT_SpecialItem) return;
  if (BonelEffect* effect = BonelEffect::Take(kHitEffect)) {
    effect->transform().SetPosition({vPos.x, vPos.y, kEffectZ});
    effect->OnEffectAnimationPlay(HitAnimation(colUnit), false);
  }
}

void Projectile::PlayAttackSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(m_infoProjectile->GetAttackSoundName(), false, false);
}

Vector3 Projectile::GetDirection() const { return m_tran->rotation() * Vector3::up(); }

CommDefine::ProjectileType Projectile::GetProjectileType() const {
  return m_infoProjectile ? m_infoProjectile->GetProjectileType() : CommDefine::ProjectileType::PT_None;
}

int Projectile::GetSkillIndex() const { return m_infoProjectile ? m_infoProjectile->GetSkillIndex() : 0; }

bool Projectile::CanHit(const ProjectileInfo& info, const Unit* unit) {
  if (!unit || !unit->IsActive() || unit->IsDead()) return false;
  if (unit->GetUnitType() != UT_SpecialItem) return true;
  return info.GetAttackUnitType() == UT_Player &&
         info.GetOwnerWeaponDetailType() == CommDefine::WeaponDetailType::WDT_User;
}

void Projectile::HitUnit(const ProjectileInfo& info, Unit* unit) {
  bool bCritical = false;
  double value = info.GetAttackValue(unit, bCritical);
  unit->OnHit(value, bCritical);
}

// p may lie inside the unit: with centre (0, 0), radius 2 and p (0, 1) the result is (0, 2).
Vector3 Projectile::RimPoint(const Unit* unit, Vector3 p) {
  Vector3 centre = Flat(unit->GetPosition());
  return centre + (p - centre).normalized() * unit->GetColRadius();
}

template <class F>
void Projectile::ForEachNear(const UnitList& list, Vector3 a, Vector3 b, float fReach, F&& f) const {
  if (m_pGrid) {
    m_pGrid->ForEachNear(list, a, b, fReach, f);
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    Unit* u = list[i].get();
    // An entry that resolves to no unit is passed on as null with a zero position, so f has to
    // reject it first; CanHit does.
    f(u, u ? Flat(u->GetPosition()) : Vector3::zero());
  }
}

template <class F>
void Projectile::ForEachTouching(Vector3 a, Vector3 b, F&& f) const {
  const UnitList* list = EnemyList();
  if (!list) return;
  ForEachNear(*list, a, b, m_fColRadius, [&](Unit* unit, Vector3 centre) {
    if (!CanHit(*m_infoProjectile, unit)) return;
    Vector3 n = TremicMath::GetNearestPointOnLine(centre, a, b);
    // The reach is both radii together, touching included: 0.5 and 0.1 count up to 0.6. The broad
    // phase may offer units farther away, so this test decides.
    if (Vector3::Distance(n, centre) <= unit->GetColRadius() + m_fColRadius) f(unit, n);
  });
}

// ---- Bullet ----

void Bullet::Awake() {
  Projectile::Awake();
  if (engine::CircleCollider* col = m_Col.get()) m_fColRadius = col->radius;
}

void Bullet::OnStep(float fDeltaTime) {
  m_vCurPosition += m_vMoveDirection * (m_fSpeed * fDeltaTime);
  // HitTest pulls the current position back to the contact, so it runs before the distance is
  // added. A hit in the frame that uses up the range still counts.
  Unit* hit = HitTest();
  m_fMoveDistance += Vector3::Distance(m_vPrePosition, m_vCurPosition);
  if (hit) {
    HitUnit(*m_infoProjectile, hit);
    if (m_infoProjectile->GetSplashDamageDistance() > 0) HitSplashDamage(hit->GetPosition());
    m_bActive = false;
  }
  if (m_fMoveDistance >= m_infoProjectile->GetWeaponAttackDistance()) {
    m_bActive = false;
  } else {
    m_tran->SetPosition(m_vCurPosition);
    m_vPrePosition = m_vCurPosition;
  }
}

Unit* Bullet::HitTest() {
  const UnitList* list = EnemyList();
  if (!list || !m_infoProjectile->IsAttackerActive()) return nullptr;
  // The whole path of the frame is tested: at speed 20 a frame of 0.05 s covers a length of 1, and
  // testing only the end point would miss a small target in between.
  Vector3 start = Flat(m_vPrePosition), end = Flat(m_vCurPosition);
  float best = std::numeric_limits<float>::max();
  Unit* candidate = nullptr;
  Vector3 hitPoint;
  ForEachNear(*list, start, end, m_fColRadius, [&](Unit* unit, Vector3 centre) {
    if (!CanHit(*m_infoProjectile, unit)) return;
    Vector3 contact;
    float d;
    if (unit->IsSphereCol()) {
      if (!unit->SphereColTest(m_vPrePosition, m_vCurPosition, m_fColRadius, contact)) return;
      d = Vector3::Distance(start, contact);
    } else {
      contact = TremicMath::GetNearestPointOnLine(centre, m_vPrePosition, end);
      d = Vector3::Distance(contact, centre);
      if (d > unit->GetColRadius() + m_fColRadius) return;
    }
    if (d < best) {
      candidate = unit;
      hitPoint = contact;
      best = d;
    }
  });
  if (!candidate) return nullptr;
  m_vCurPosition = hitPoint;
  StartHitEffect(candidate, hitPoint);
  return candidate;
}

void Bullet::HitSplashDamage(Vector3 vHitPos) {
  const UnitList* list = EnemyList();
  if (!list) return;
  Vector3 centre = Flat(vHitPos);
  float range = m_infoProjectile->GetSplashDamageDistance();
  // A segment of zero length turns the search into a circle around the hit.
  ForEachNear(*list, centre, centre, range, [&](Unit* unit, Vector3 at) {
    if (!CanHit(*m_infoProjectile, unit)) return;
    // Measured to the unit's centre: with a range of 2, a unit of radius 0.5 at distance 2.3 is
    // not hit, though its rim is inside.
    if (Vector3::Distance(at, centre) <= range) HitUnit(*m_infoProjectile, unit);
  });
}

// ---- Beams and lasers ----

void StretchProjectile::Awake() {
  Projectile::Awake();
  m_BeamModelInfo = gameObject().GetComponentInChildren<SpriteModelInfo>(true);
  if (engine::BoxCollider* box = m_ColBox.get()) {
    m_fColRadius = box->size.x;
    m_vColSize = box->size;
    m_vColOffset = box->offset;
  }
}

void StretchProjectile::UpdateSize(float fLength) {
  SpriteModelInfo* view = m_BeamModelInfo.get();
  if (!view) return;
  view->SetLength(fLength);
  m_vColOffset = {m_vColOffset.x, fLength / 2};
  // Length 4 with a view offset of 1 gives a box centred at 2 and 3 high, spanning 0.5 to 3.5. The
  // clamp keeps a length below the offset from giving a negative height.
  m_vColSize = {m_vColSize.x, engine::Mathf::Max(0.0f, fLength - view->GetOffset())};
  if (engine::BoxCollider* box = m_ColBox.get()) {
    box->offset = m_vColOffset;
    box->size = m_vColSize;
  }
}

void Beam::SetInfo(ProjectileInfo* info, Vector3 vStartPos, Vector3 vDir) {
  Projectile::SetInfo(info, vStartPos, vDir);
  // Without a sprite view there is no growth phase: the beam flies at once with length 0.
  m_bFireStart = static_cast<bool>(m_BeamModelInfo);
  m_fBeamLength = 0;
  UpdateSize(m_fBeamLength);
  m_listHitUnit.clear();
}

void Beam::OnStep(float fDeltaTime) {
  Move(fDeltaTime);
  HitTest();
}

void Beam::Move(float fDeltaTime) {
  // While growing, the base stays at the muzzle and no distance is counted, so the attack distance
  // starts once the full length is reached. Speed 10 and length 3 give 0.3 s of growth; any
  // overshoot is cut.
  if (m_bFireStart) {
    m_fBeamLength += m_fSpeed * fDeltaTime;
    float full = m_infoProjectile->GetProjectileBeamDistance();
    if (m_fBeamLength >= full) {
      m_fBeamLength = full;
      m_bFireStart = false;
    }
    UpdateSize(m_fBeamLength);
    return;
  }
  m_vCurPosition += m_vMoveDirection * (m_fSpeed * fDeltaTime);
  m_fMoveDistance += Vector3::Distance(m_vPrePosition, m_vCurPosition);
  if (m_fMoveDistance >= m_infoProjectile->GetWeaponAttackDistance()) {
    m_bActive = false;
  } else {
    m_tran->SetPosition(m_vCurPosition);
    m_vPrePosition = m_vCurPosition;
  }
}

void Beam::HitTest() {
  Vector3 a = Flat(m_vCurPosition);
  Vector3 b = a + m_vMoveDirection * m_fBeamLength;
  ForEachTouching(a, b, [&](Unit* unit, Vector3 n) {
    for (const UnitHandle& h : m_listHitUnit)
      if (h.get() == unit) return;
    HitUnit(*m_infoProjectile, unit);
    StartHitEffect(unit, RimPoint(unit, n));
    m_listHitUnit.emplace_back(unit);
  });
}

void Laser::SetInfo(ProjectileInfo* info, Vector3 vStartPos, Vector3 vDir) {
  Projectile::SetInfo(info, vStartPos, vDir);
  m_fLaserUseTime = info->GetProjectileLaserTime();
  m_fLaserLength = 0;
  UpdateSize(m_fLaserLength);
  m_listDotDmg.clear();
  m_faderSpeed.Start(0, info->GetProjectileSpeed(), 0.2f, TremicMath::EaseType::easeInQuart);
}

void Laser::PlayAttackSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(m_infoProjectile->GetAttackSoundName(), true, false);
}

void Laser::OnForceStop() {
  // Stops only the sound, and may run on a laser that has no description yet; m_bActive is left to
  // the caller.
  if (AudioManager* audio = AudioManager::Instance(); audio && m_infoProjectile)
    audio->SoundStop(m_infoProjectile->GetAttackSoundName());
}

void Laser::OnStep(float fDeltaTime) {
  // Counting down before the hit test lets a unit whose interval ends now be hit in this same
  // frame. The use time goes down last, so the final frame still hits.
  CountDownDots(fDeltaTime);
  m_faderSpeed.Update(fDeltaTime);
  m_fLaserLength += m_faderSpeed.GetCurValue() * fDeltaTime;
  m_fLaserLength = engine::Mathf::Min(m_fLaserLength, m_infoProjectile->GetWeaponAttackDistance());
  UpdateSize(m_fLaserLength);
  HitTest();
  m_fLaserUseTime -= fDeltaTime;
  if (m_fLaserUseTime <= 0) {
    m_bActive = false;
    OnForceStop();
  }
}

void Laser::CountDownDots(float fDeltaTime) {
  size_t kept = 0;
  for (stDotDmg& dot : m_listDotDmg) {
    dot.m_fRemainDotTime -= fDeltaTime;
    // Survivors move forward over entries already read, keeping their order: remaining times 0.3,
    // 0.1 and 0.5 after a step of 0.1 leave the first and third, and resize drops the tail.
    if (dot.m_fRemainDotTime > 0) m_listDotDmg[kept++] = dot;
  }
  m_listDotDmg.resize(kept);
}

bool Laser::InDotList(const Unit* unit) const {
  for (const stDotDmg& dot : m_listDotDmg)
    if (dot.m_HitUnit.get() == unit) return true;
  return false;
}

void Laser::HitTest() {
  if (!m_infoProjectile->IsAttackerActive()) return;
  // Origin and direction come from the transform, not from the values SetInfo stored, so the
  // tested line follows the laser as it turns with its weapon.
  Vector3 a = Flat(m_tran->position());
  Vector3 b = a + GetDirection() * m_fLaserLength;
  float interval = m_infoProjectile->GetProjectileLaserDotDamageTime();
  ForEachTouching(a, b, [&](Unit* unit, Vector3 n) {
    if (InDotList(unit)) return;
    HitUnit(*m_infoProjectile, unit);
    StartHitEffect(unit, RimPoint(unit, n));
    // Each hit starts a full interval and the excess is not carried over: 0.25 s at frames of 0.1
    // s gives a hit every 0.3 s.
    m_listDotDmg.push_back({interval, UnitHandle(unit)});
  });
}
