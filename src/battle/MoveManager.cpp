/*
 * Steps a unit towards a target point in the XY plane and turns it on the way. A Move call only
 * stores the target and sets m_bMove; OnUpdate then works out the new position, the rotation from
 * it, and writes both to the transform. m_vPrePosition is the start of each step and
 * m_vCurPosition its end. The collision radius measured by ResetColScale feeds the stand-off
 * distance and the push-out test.
 */
#include "battle/MoveManager.h"

#include <limits>

#include "core/TremicMath.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

Vector3 Flat(Vector3 v) { return {v.x, v.y, 0}; }

}  // namespace

// The collider on the unit's own object is preferred to the one the unit names. ResetColScale
// comes last because it starts from m_Col.
MoveManager::MoveManager(Unit* owner) : m_OwnerUnit(owner), m_tran(owner ? &owner->transform() : nullptr) {
  if (!owner) return;
  engine::SphereCollider* own = owner->gameObject().GetComponent<engine::SphereCollider>();
  m_Col = own ? own : owner->GetSphereCollider();
  std::vector<engine::SphereCollider*> all;
  owner->gameObject().GetComponentsInChildren(all, true);
  for (engine::SphereCollider* c : all) m_SphereCol.emplace_back(c);
  ResetColScale();
}

void MoveManager::InitMove(Vector3 vPos, Vector3 vDir) {
  // Both positions are set because the next step starts from m_vPrePosition; setting the current
  // one alone would make the unit jump back.
  m_vPrePosition = m_vCurPosition = vPos;
  m_vMoveDirection = vDir;
  if (!m_tran) return;
  m_tran->SetRotation(Quaternion::LookRotation(Flat(vDir).normalized(), Vector3::up()));
  m_tran->SetPosition(vPos);
  ++s_nMoveStamp;
}

void MoveManager::Move(Unit* unitTarget) {
  // A null unit leaves the movement under way as it was.
  if (!unitTarget) return;
  m_unitTarget = unitTarget;
  m_bMove = true;
  if (m_OwnerUnit) m_fMoveSpeed = m_OwnerUnit->GetMoveSpeed();
}

void MoveManager::Move(Vector3 vTarget, float /*fSpeed*/) {
  m_vTargetPosition = vTarget;
  // While a followed unit is set, UpdateMovePosition overwrites m_vTargetPosition, so it must be
  // dropped for the point to hold.
  m_unitTarget.reset();
  m_bMove = true;
  if (m_OwnerUnit) m_fMoveSpeed = m_OwnerUnit->GetMoveSpeed();
}

void MoveManager::OnLooAt(Unit* target, bool bLooAt) {
  m_unitLookAtTarget = target;
  m_bLooAt = bLooAt;
}

// Climbs from the collider's own transform, so a collider directly on the unit counts as well as
// one on a child.
bool MoveManager::OnOwner(const engine::SphereCollider* c) const {
  for (const engine::Transform* t = &c->transform(); t; t = t->parent())
    if (t == m_tran) return true;
  return false;
}

void MoveManager::ResetColScale() {
  if (!m_tran) return;
  ++s_nMoveStamp;
  engine::SphereCollider* c = m_Col.get();
  // A kept collider that has left the unit (the ship it belonged to was given back) no longer measures it.
  if (c && !OnOwner(c)) {
    m_Col.reset();
    c = nullptr;
  }
  // The search goes from the unit's own object to its children; a collider found among the
  // children is kept in m_Col for later calls.
  if (!c) c = m_OwnerUnit->gameObject().GetComponent<engine::SphereCollider>();
  if (!c) {
    c = m_OwnerUnit->gameObject().GetComponentInChildren<engine::SphereCollider>(true);
    m_Col = c;
  }
  // Without a collider the last measured radius stays in force.
  if (!c) return;
  // A radius of 0.5 under a local x scale of 2 gives 1.
  m_fColliderRadius = c->radius * c->transform().localScale().x;
}

bool MoveManager::SphereColTest(Vector3 a, Vector3 aa, float fColRadius, Vector3& vColPos) const {
  vColPos = Vector3::zero();
  float best = std::numeric_limits<float>::max();
  bool hit = false;
  const engine::SphereCollider* main = m_Col.get();
  for (const auto& ref : m_SphereCol) {
    const engine::SphereCollider* c = ref.get();
    if (!c || c == main) continue;
    Vector3 centre = Flat(c->transform().position());
    Vector3 nearest = TremicMath::GetNearestPointOnLine(centre, Flat(a), Flat(aa));
    float dist = Vector3::Distance(nearest, centre);
    // Touching counts as contact: with radii 2 and 0.5, a distance of exactly 2.5 is a hit. On
    // equal distances the sphere earlier in the list wins.
    if (dist < best && dist <= c->radius + fColRadius) {
      vColPos = nearest;
      hit = true;
      best = dist;
    }
  }
  return hit;
}

Vector3 MoveManager::ColUnitTest(Vector3 vPrePos, Vector3 vCurPos) const {
  if (!OnGetMonserListEvent) return vCurPos;
  for (const auto& ref : OnGetMonserListEvent()) {
    Unit* u = ref.get();
    if (!u || u == m_OwnerUnit || !u->IsActive() || u->IsDead()) continue;
    Vector3 centre = u->GetPosition();
    Vector3 nearest = TremicMath::GetNearestPointOnLine(centre, vPrePos, vCurPos);
    Vector3 out = (nearest - centre).normalized();
    float sum = u->GetColRadius() + m_fColliderRadius;
    // Pushes only when the travel direction points against the way out. With the centre at (0,0),
    // radii summing to 1.5, travel (1,0) and the nearest point (-1,0), the position becomes
    // (-1.5,0). The next unit is tested against this moved position, so the list order matters.
    if (Vector3::Dot(m_vMoveDirection, out) < 0 && Vector3::Distance(nearest, centre) <= sum)
      vCurPos = centre + out * sum;
  }
  return vCurPos;
}

void MoveManager::OnUpdate() {
  if (!m_bMove || !m_OwnerUnit || m_OwnerUnit->IsPause() || m_OwnerUnit->IsDead()) return;
  float dt = m_OwnerUnit->engine().time().deltaTime();
  // The position is worked out before the rotation, which uses the new travel direction and
  // position. On the arrival step m_bMove is already cleared, but the transform is still written
  // below.
  UpdateMovePosition(dt);
  UpdateRotation(dt);
  if (m_tran) m_tran->SetPosition(m_vCurPosition);
  m_vPrePosition = m_vCurPosition;
  ++s_nMoveStamp;
}

void MoveManager::UpdateMovePosition(float dt) {
  m_vTempDir = m_vMoveDirection;
  m_fMoveSpeed = m_OwnerUnit->GetMoveSpeed();
  if (Unit* t = m_unitTarget.get()) {
    Vector3 tp = t->GetPosition();
    float standOff = t->GetColRadius() + m_fColliderRadius + m_fOffsetDistance;
    // Kept, so that a followed unit that goes away leaves its last stand-off point as the target.
    m_vTargetPosition = tp - (tp - m_vCurPosition).normalized() * standOff;
  }
  Vector3 target = m_vTargetPosition;
  Vector3 dir = (target - m_vCurPosition).normalized();
  m_vCalPos = target;
  // On the target there is no direction to take, so the previous one is kept.
  m_vMoveDirection = dir == Vector3::zero() ? m_vTempDir : dir;

  Vector3 flat = Flat(target - m_vPrePosition);
  float d = flat.magnitude();
  float s = dt * m_fMoveSpeed;
  // At speed 10 and a dt of 0.02 the step is 0.2, cut to the distance left so that it can't
  // overshoot. The flattened offset leaves z unchanged.
  m_vCurPosition = m_vPrePosition + flat.normalized() * std::min(d, s);
  if (d <= s) {
    m_vCurPosition = {target.x, target.y, m_vPrePosition.z};
    // Reaching the stand-off point also ends a follow; another Move call is needed to set off
    // again.
    m_bMove = false;
  }
}

void MoveManager::UpdateRotation(float dt) {
  Vector3 wanted = m_vMoveDirection;
  if (Unit* look = m_unitLookAtTarget.get(); look && m_bLooAt) wanted = look->GetPosition() - m_vCurPosition;
  Vector3 flat = Flat(wanted).normalized();
  if (flat == Vector3::zero() || !m_tran) return;
  Quaternion to = Quaternion::LookRotation(flat, Vector3::up());
  // Turns by a share of the remaining angle: a dt of 0.02 at rate 5 covers a tenth of it, so the
  // turn slows as it closes in.
  m_tran->SetRotation(Quaternion::Slerp(m_tran->rotation(), to, dt * m_fRotSpeed));
}
