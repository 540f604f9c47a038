/*
 * Runs a monster's fight as a loop between frame updates and animation callbacks. Each unpaused
 * update picks a target, counts the attack wait down and then either starts the attack animation
 * or moves closer. Damage and shots come later, from events inside that animation, and its
 * completion returns the monster to idle so that it can move again. The boss puts a travel pattern
 * in front of this: it drives to an anchor, waits, and draws between another move and the
 * monster's attack step. SetInfo has to supply the weapon and the movement before updates can do
 * anything useful.
 */
#include "battle/MonsterAIManager.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "battle/BonelEffect.h"
#include "battle/ModelInfo.h"
#include "battle/Monster.h"
#include "battle/MoveManager.h"
#include "core/AudioManager.h"
#include "core/TremicFunction.h"
#include "data/rtDataRows.h"
#include "player/GlobalFunction.h"

namespace {

using MT = CommDefine::MonsterType;

// Ignores z, so units drawn at different depths are still measured by their distance on the plane.
float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
  return engine::Vector3::Distance({a.x, a.y, 0}, {b.x, b.y, 0});
}

const char* MeleeSound(MT eType) {
  switch (eType) {
    case MT::MT_Medium: return "mediummonster_melee";
    case MT::MT_Large: return "largemonster_melee";
    default: return "smallmonster_melee";
  }
}

MT MonsterTypeOf(const Unit* unit) {
  // The unit type guards the cast below: only these two kinds are Monster objects.
  bool monster = unit && (unit->GetUnitType() == UT_Monster || unit->GetUnitType() == UT_Boss);
  return monster ? static_cast<const Monster*>(unit)->GetMonsterType() : MT::MT_Small;
}

// The whole number after the last "_" (0 when there is none).
int TrailingNumber(const std::string& name) {
  size_t at = name.rfind('_');
  if (at == std::string::npos) return 0;
  const char* s = name.c_str() + at + 1;
  char* end = nullptr;
  long n = std::strtol(s, &end, 10);
  // The whole tail must be digits of a positive int. "Event_Fire_3" gives 3, while "Event_Fire"
  // leaves the tail "Fire" and gives 0.
  return end != s && *end == '\0' && n > 0 && n < std::numeric_limits<int>::max() ? static_cast<int>(n) : 0;
}

}  // namespace

// ---- MonsterAIManager ----

MonsterAIManager::~MonsterAIManager() { DetachAnimation(); }

void MonsterAIManager::DetachAnimation() {
  // The callbacks capture this, so they must be gone before the behaviour is destroyed or moves to
  // another skeleton. The ids belong to the skeleton still held here, hence removal before the
  // reset.
  if (engine::SkeletonAnimation* ani = m_getBonelAni.get()) {
    ani->state().RemoveListener(m_nEventListener);
    ani->state().RemoveListener(m_nCompleteListener);
  }
  m_getBonelAni.reset();
}

void MonsterAIManager::SetBonelAni(engine::SkeletonAnimation* bonelAni) {
  DetachAnimation();
  m_getBonelAni = bonelAni;
  if (!bonelAni) return;
  // The virtual HandleEvent, so a boss hears its own handling.
  m_nEventListener = bonelAni->state().AddEvent(
      [this](engine::TrackEntry&, const engine::AnimationEventData& e) { HandleEvent(e); });
  m_nCompleteListener = bonelAni->state().AddComplete([this](engine::TrackEntry& t) { OnAnimationComplete(t); });
}

void MonsterAIManager::SetInfo(const rtDataWeapon* dataWeapon, double dAttack, MoveManager* moveMgr) {
  m_getMoveManager = moveMgr;
  m_dataWeapon = dataWeapon;
  m_dAttack = dAttack;
  if (dataWeapon && dataWeapon->m_eWeaponAttackType == CommDefine::WeaponAttackType::WAT_Projectile) {
    // An existing projectile info is refilled on reuse from the pool; a melee weapon drops it, and
    // OnFireEvent then fires nothing.
    if (!m_ProjectileInfo) m_ProjectileInfo = std::make_unique<MonsterProjectileInfo>();
    m_ProjectileInfo->SetInfo(m_OwnerUnit, dataWeapon, dAttack, m_OwnerUnit->GetTransform());
  } else {
    m_ProjectileInfo.reset();
  }
  // Also clears an m_bAttack left over from an attack that never completed, which would keep
  // OnMove blocked.
  OnIdle();
}

float MonsterAIManager::FrameTime() const { return engine::CurrentEngine().time().deltaTime(); }

void MonsterAIManager::OnIdle() {
  if (engine::SkeletonAnimation* ani = m_getBonelAni.get()) ani->state().SetAnimation(0, kIdle, true);
  m_bAttack = false;
}

void MonsterAIManager::OnFire() {
  if (engine::SkeletonAnimation* ani = m_getBonelAni.get()) ani->state().SetAnimation(0, kAttack, false);
  m_bAttack = true;
}

void MonsterAIManager::OnAnimationComplete(engine::TrackEntry& trackEntry) {
  // The looping idle completes too, so the name is checked. Going idle clears m_bAttack and lets
  // OnMove work again.
  if (trackEntry.animationName() == kAttack) OnIdle();
}

void MonsterAIManager::OnUpdate() {
  if (m_bPause) return;
  AIManager::OnUpdate();
  UpdateTarget();
  UpdateMoveAttack();
}

void MonsterAIManager::OnPause(bool bPause) {
  AIManager::OnPause(bPause);
  if (engine::SkeletonAnimation* ani = m_getBonelAni.get()) ani->timeScale = bPause ? 0.0f : 1.0f;
}

void MonsterAIManager::UpdateTarget() {
  // Without a list source the present target is kept; with one, it is chosen afresh on each call.
  if (!OnGetEnemyListEvent) return;
  m_unitAttackTarget.reset();
  float best = std::numeric_limits<float>::max();
  const engine::Vector3 from = m_OwnerUnit->GetPosition();
  for (const engine::Ref<Unit>& r : OnGetEnemyListEvent()) {
    Unit* u = r.get();
    if (!u || !u->IsActive() || u->IsDead()) continue;
    float d = engine::Vector3::Distance(from, u->GetPosition());
    if (d < best) {
      best = d;
      m_unitAttackTarget = u;
    }
  }
}

float MonsterAIManager::GetReach() const {
  if (!m_dataWeapon) return 0;
  return m_dataWeapon->m_fFindEnemyDistance > 0 ? m_dataWeapon->m_fFindEnemyDistance
                                                 : m_dataWeapon->m_fAttackDistance;
}

void MonsterAIManager::CountDownWait() {
  m_fAttackWaitTime -= FrameTime();
  if (m_fAttackWaitTime < 0) m_fAttackWaitTime = 0;
}

void MonsterAIManager::UpdateMoveAttack() {
  CountDownWait();
  Unit* target = m_unitAttackTarget.get();
  if (!target) return;
  const float reach = GetReach();
  // The gap runs between the collider edges: centres 5 apart with radii 1 and 0.5 leave 3.5, so a
  // reach of 4 attacks and a reach of 3 moves closer. Overlapping units give a negative gap, which
  // even a reach of 0 covers.
  const float gap = FlatDistance(m_OwnerUnit->GetPosition(), target->GetPosition()) - m_OwnerUnit->GetColRadius() -
                    target->GetColRadius();
  if (m_fAttackWaitTime <= 0 && reach >= gap) {
    if (m_getMoveManager) m_getMoveManager->ForceMoveStop();
    OnFire();
    // The wait starts with the animation, not at its end, so the attack's own length counts
    // towards the delay.
    m_fAttackWaitTime = m_dataWeapon ? m_dataWeapon->m_fAttackDelay : 0;
    return;
  }
  OnMove(reach);
}

void MonsterAIManager::OnMove(float fAttackDistance) {
  Unit* target = m_unitAttackTarget.get();
  // No new move order is given while the attack animation plays.
  if (!target || m_bAttack || !m_getMoveManager) return;
  m_getMoveManager->Move(target);
  // With a reach of 3 the monster stops at 2.8.
  m_getMoveManager->m_fOffsetDistance = fAttackDistance - kReachMargin;
}

engine::Transform* MonsterAIManager::GetFirePoint(const std::string& strEventName) const {
  if (!m_getMonsterModelnfo) return nullptr;
  const int n = TrailingNumber(strEventName);
  // Event numbers start at 1 and indices at 0: 3 becomes index 2, while 1 and a missing number
  // both become index 0.
  const size_t i = static_cast<size_t>(n > 1 ? n - 1 : 0);
  engine::Transform* point = m_getMonsterModelnfo->GetFirePoint(i);
  if (!point)
    engine::LogError("Battle: " + m_OwnerUnit->GetModelName() + " has no fire point " + std::to_string(i + 1) +
                     " for \"" + strEventName + "\"");
  return point;
}

void MonsterAIManager::HandleEvent(const engine::AnimationEventData& e) {
  // An attack whose monster died while it played lands nothing.
  if (m_OwnerUnit->IsDead() || !m_OwnerUnit->IsActive()) return;
  // Matched as a substring, because the event name may carry a fire point number at its end.
  if (e.name.find(kFireEvent) != std::string::npos) {
    OnFireEvent(e.name);
    return;
  }
  if (e.name.find(kHitEvent) != std::string::npos) OnHitEvent();
}

static const char* MuzzleAnimation(MT eType) {
  switch (eType) {
    case MT::MT_Medium: return "M_02";
    case MT::MT_Large: return "M_03";
    default: return "M_01";
  }
}

void MonsterAIManager::OnFireEvent(const std::string& strEventName) {
  engine::Transform* point = GetFirePoint(strEventName);
  if (!point || !m_ProjectileInfo) return;
  const engine::Vector3 p = point->position();
  // The shot is added before the muzzle effect is taken, so a missing effect costs only the
  // visual.
  m_ProjectileManager->AddProjectile(m_ProjectileInfo.get(), p, m_OwnerUnit->GetDirection());
  BonelEffect* effect = BonelEffect::Take(kFireEffect);
  if (!effect) return;
  effect->transform().SetPosition({p.x, p.y, kEffectZ});
  effect->OnEffectAnimationPlay(MuzzleAnimation(MonsterTypeOf(m_OwnerUnit)), false);
}

void MonsterAIManager::OnHitEvent() {
  Unit* target = m_unitAttackTarget.get();
  if (!target || target->IsDead()) return;
  // CalMonsterAttackDamage sets this to true on a critical hit and otherwise leaves it alone, so
  // it must start false.
  bool critical = false;
  double hit = GlobalFunction::CalMonsterAttackDamage(m_OwnerUnit, target, m_dAttack, critical);
  target->OnHit(hit, critical);
  if (BonelEffect* effect = BonelEffect::Take(kHitEffect)) {
    engine::Vector3 t = target->GetPosition();
    // The point on the target's edge that faces the attacker: a target at (0, 0) with radius 1,
    // hit from (4, 0), shows the effect at (1, 0).
    engine::Vector3 p = t + (m_OwnerUnit->GetPosition() - t).normalized() * target->GetColRadius();
    effect->transform().SetPosition({p.x, p.y, kEffectZ});
    effect->OnEffectAnimationPlay(kHitEffectAnimation, false);
  }
  if (AudioManager* audio = AudioManager::Instance())
    audio->SoundPlay(MeleeSound(MonsterTypeOf(m_OwnerUnit)), false, false);
}

// ---- BossAIManager ----

void BossAIManager::GoToMoveTarget() {
  engine::Transform* t = m_tranMoveTarget.get();
  if (t && m_getMoveManager) m_getMoveManager->Move(t->position(), 0);
}

void BossAIManager::SetBossPos(std::vector<engine::Ref<engine::Transform>> tranPos) {
  m_tranBossPos = std::move(tranPos);
  // Cleared first, so an empty list leaves no target and GoToMoveTarget gives no order.
  m_tranMoveTarget.reset();
  float best = std::numeric_limits<float>::max();
  const engine::Vector3 from = m_OwnerUnit->GetPosition();
  for (const engine::Ref<engine::Transform>& r : m_tranBossPos) {
    engine::Transform* t = r.get();
    if (!t) continue;
    float d = engine::Vector3::Distance(from, t->position());
    if (d < best) {
      best = d;
      m_tranMoveTarget = t;
    }
  }
  m_ePattern = AIPattern::AP_Move;
  GoToMoveTarget();
}

void BossAIManager::FindNextMoveTarget() {
  const int n = static_cast<int>(m_tranBossPos.size());
  // Finds the current target's index; i ends at n when it is not among the anchors.
  int i = 0;
  while (i < n && m_tranBossPos[static_cast<size_t>(i)].get() != m_tranMoveTarget.get()) ++i;
  const int r = TremicFunction::RandomSource().Range(0, 100);
  // The second test matters when an empty anchor matches an empty target.
  if (i < n && m_tranMoveTarget) {
    // Wraps at both ends: with 4 anchors, index 0 goes on to 1 or back to 3. Adding n keeps the
    // left side of the remainder from going negative.
    i = r > 49 ? (i + 1) % n : (i + n - 1) % n;
    m_tranMoveTarget = m_tranBossPos[static_cast<size_t>(i)].get();
  }
  m_ePattern = AIPattern::AP_Move;
  GoToMoveTarget();
}

void BossAIManager::UpdateMoveAttack() {
  CountDownWait();
  if (m_ePattern == AIPattern::AP_Move) {
    Unit* target = m_unitAttackTarget.get();
    if (m_getMoveManager) m_getMoveManager->OnLooAt(target, true);
    // Nothing is decided on the way; the draw waits until the boss has arrived and its attack wait
    // is over.
    if (m_getMoveManager && m_getMoveManager->IsMoving()) return;
    if (m_getMoveManager) m_getMoveManager->OnLooAt(target, false);
    if (m_fAttackWaitTime > 0) return;
    m_fAttackWaitTime = 0;
    const int r = TremicFunction::RandomSource().Range(0, 100);
    // Once three draws in a row have chosen to move, the fourth decision is an attack whatever the
    // draw.
    const bool attack = r > 49 || m_nMovePattenCount >= kMaxMovesInARow;
    if (!attack) {
      ++m_nMovePattenCount;
      FindNextMoveTarget();
      return;
    }
    // Stays in force over the following frames, so the boss can close in on its target like a
    // monster, until HandleEvent picks the next anchor and returns it to AP_Move.
    m_ePattern = AIPattern::AP_Attack;
    m_nMovePattenCount = 0;
  }
  // The monster's step counts the wait down once more: outside its moves the boss's wait runs at twice the
  // frame time.
  MonsterAIManager::UpdateMoveAttack();
}

void BossAIManager::HandleEvent(const engine::AnimationEventData& e) {
  // Runs first, so the hit lands or the shot leaves before the boss is sent on.
  MonsterAIManager::HandleEvent(e);
  FindNextMoveTarget();
}
