// Monster and boss behaviour. A monster picks the nearest living ally, follows it and, once it is in reach
// and the attack wait is over, plays its attack; the animation's events land melee hits ("Event_Hit") or
// fire from the model's fire points ("Event_Fire_n"). The boss travels between the scene's boss anchors and,
// on a draw, attacks like a monster; each of its attack events sends it on to a neighbouring anchor.
#pragma once

#include <string>
#include <vector>

#include "battle/AIManager.h"
#include "battle/ProjectileInfo.h"
#include "engine/animation.h"

class MonsterModelInfo;
class MoveManager;
class rtDataWeapon;

class MonsterAIManager : public AIManager {
 public:
  static constexpr const char* kIdle = "Idle";
  static constexpr const char* kAttack = "Attack";
  static constexpr const char* kFireEvent = "Event_Fire";
  static constexpr const char* kHitEvent = "Event_Hit";
  static constexpr const char* kFireEffect = "Effect_M_Fire";
  static constexpr float kEffectZ = -0.12f;
  static constexpr const char* kHitEffect = "Effect_Hit";
  static constexpr const char* kHitEffectAnimation = "Effect_Hit_User";
  // The stand-off kept short of the reach, so the attack test passes on arrival.
  static constexpr float kReachMargin = 0.2f;

  MonsterAIManager(Unit* owner, MonsterModelInfo* modelInfo) : AIManager(owner), m_getMonsterModelnfo(modelInfo) {}
  ~MonsterAIManager() override;

  // The skeleton whose events and completions the behaviour hears.
  void SetBonelAni(engine::SkeletonAnimation* bonelAni);
  // At every take from the pool: the movement, the normal weapon and the attack value; then idle.
  virtual void SetInfo(const rtDataWeapon* dataWeapon, double dAttack, MoveManager* moveMgr);
  void OnUpdate() override;
  void OnPause(bool bPause) override;
  virtual void UpdateMoveAttack();
  virtual void HandleEvent(const engine::AnimationEventData& e);

  void OnIdle();
  void OnFire();
  void OnMove(float fAttackDistance);
  // The nearest active, living unit of the enemy list (the first of equals); none without one.
  void UpdateTarget();
  void OnAnimationComplete(engine::TrackEntry& trackEntry);

  // The weapon row's find distance when above 0, else its attack distance.
  float GetReach() const;
  // The fire point an event names ("Event_Fire_3": the third); none for a model without that point.
  engine::Transform* GetFirePoint(const std::string& strEventName) const;
  Unit* GetTarget() const { return m_unitAttackTarget.get(); }
  bool IsAttack() const { return m_bAttack; }
  float GetAttackWaitTime() const { return m_fAttackWaitTime; }

  engine::Ref<engine::SkeletonAnimation> m_getBonelAni;
  MoveManager* m_getMoveManager = nullptr;
  const rtDataWeapon* m_dataWeapon = nullptr;  // owned by the design store
  // The shot of a weapon of attack type WAT_Projectile; none for melee.
  std::unique_ptr<MonsterProjectileInfo> m_ProjectileInfo;
  MonsterModelInfo* m_getMonsterModelnfo;
  UnitHandle m_unitAttackTarget;
  double m_dAttack = 0;
  float m_fAttackWaitTime = 0;
  bool m_bAttack = false;

 protected:
  float FrameTime() const;
  // Counts the attack wait down (not below 0).
  void CountDownWait();

 private:
  void OnHitEvent();
  void OnFireEvent(const std::string& strEventName);
  void DetachAnimation();

  engine::AnimationState::ListenerId m_nEventListener = 0, m_nCompleteListener = 0;
};

class BossAIManager : public MonsterAIManager {
 public:
  enum class AIPattern : int32_t { AP_None = 0, AP_Move = 1, AP_Attack = 2 };
  static constexpr int kMaxMovesInARow = 3;

  using MonsterAIManager::MonsterAIManager;

  // The anchors; the boss heads for the nearest one.
  void SetBossPos(std::vector<engine::Ref<engine::Transform>> tranPos);
  void UpdateMoveAttack() override;
  // The monster's handling, then on to a neighbouring anchor.
  void HandleEvent(const engine::AnimationEventData& e) override;
  // The next or the previous anchor (one draw); a target outside the anchors stays.
  void FindNextMoveTarget();

  AIPattern GetPattern() const { return m_ePattern; }
  engine::Transform* GetMoveTarget() const { return m_tranMoveTarget.get(); }
  int GetMovePattenCount() const { return m_nMovePattenCount; }

  std::vector<engine::Ref<engine::Transform>> m_tranBossPos;
  engine::Ref<engine::Transform> m_tranMoveTarget;
  int m_nMovePattenCount = 0;
  AIPattern m_ePattern = AIPattern::AP_None;

 private:
  void GoToMoveTarget();
};
