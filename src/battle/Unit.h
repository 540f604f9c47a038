// The in-stage actors: the base Unit (a scene component), its stats record UnitInfo, and the handles and
// lists through which other code holds units.
//
// A unit owns its record, its movement, its buffs and (except a special item) its behaviour. Code tells
// units apart by GetUnitType, never by class. Pooled units (monsters, bosses, special items) are lent,
// given back and lent again; each lending is one life of the unit (life()), and a UnitHandle taken in one
// life reads null in the next, so targets and hit lists never reach a unit through an earlier life.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/rtDataText.h"
#include "engine/colliders.h"
#include "engine/engine.h"
#include "player/AbilityInfo.h"

class rtDataUnit;
class Unit;
class MoveManager;
class BuffManager;
class AIManager;
class Buff;

// The unit manager's role lists hold units weakly: an entry whose object has been destroyed reads null.
using UnitList = std::vector<engine::Ref<Unit>>;
using GetUnitListEvent = std::function<const UnitList&()>;
using UnitEvent = std::function<void(Unit*)>;
using BuffEvent = std::function<void(Buff*)>;

// A tuning constant's number; 0, logged, when the design data lacks the key.
float GetKeyValueFloat(std::string_view strKey);

// A unit held across frames: null once its object is destroyed or once it has been given back to its pool
// (and so in any later life).
class UnitHandle {
 public:
  UnitHandle() = default;
  UnitHandle(Unit* unit);  // NOLINT: a unit converts to its handle
  Unit* get() const;
  Unit* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = UnitHandle(); }
  friend bool operator==(const UnitHandle& a, const UnitHandle& b) { return a.get() == b.get(); }

 private:
  engine::Ref<Unit> m_ref;
  uint32_t m_nLife = 0;
};

class UnitInfo {
 public:
  virtual ~UnitInfo() = default;

  // Per frame, first step of the unit's frame step.
  virtual void OnUpdate() {}
  // Result totals := base totals, then the owner's running buffs add theirs.
  virtual void UpdateAbilityInfo();
  // Current HP += value, clamped to [0, maximum].
  virtual void AddHP(double dValue);
  // Stores the level, recomputes the maximum HP and refills the current HP.
  virtual void SetLevel(int nLevel);
  virtual void CalAbility() {}
  virtual void CalHP() {}
  virtual float GetMoveSpeed() const;

  void SetInfo(const rtDataUnit* row, Unit* owner);
  const rtDataText& GetModelName() const;
  const rtDataText& GetViewName() const;
  double GetMaxHP() const { return m_dMaxHp; }
  double GetCurHP() const { return m_dCurHp; }
  int GetLevel() const { return m_nLevel; }
  AbilityInfo GetAbilityInfo() const { return m_AbilityInfo; }
  AbilityInfo GetResultAbilityInfo() const { return m_ResultAbilityInfo; }

  const rtDataUnit* m_rtUnitData = nullptr;  // owned by the design store
  Unit* m_OwnerUnit = nullptr;
  int m_nLevel = 1;
  double m_dOrgMaxHp = 0;
  double m_dMaxHp = 0;
  double m_dCurHp = 0;
  AbilityInfo m_AbilityInfo;
  AbilityInfo m_ResultAbilityInfo;
};

class Unit : public engine::Component {
 public:
  Unit();
  ~Unit() override;

  virtual UnitType GetUnitType() const = 0;
  // The creation step: id, object, transform, then CreateManager. Kinds that look up their model views do
  // so first.
  void Awake() override;
  // Movement and buffs; kinds create their record and behaviour first.
  virtual void CreateManager();
  virtual void SetEvent(GetUnitListEvent getMonserListEvent, UnitEvent deadEvent);
  virtual void SetUIEvent(UnitEvent uiEvent, UnitEvent uiCriticalEvent, std::function<void()> cameraShakeEvent,
                          BuffEvent activeBuffEvent, BuffEvent deactiveBuffEvent);
  // Alive, unpaused, HP full, UI event.
  virtual void InitState();
  // Record, movement, behaviour, buffs.
  virtual void OnUpdate();
  // The behaviour's post-update (its projectiles).
  virtual void OnPostUpdate();
  virtual void OnHit(double dHitValue, bool bCritical);
  virtual void OnHeal(double dHeal);
  virtual void OnDie();
  virtual void OnPause(bool bPause);
  virtual void OnForceDel();
  virtual void OnStageDone();
  virtual engine::SphereCollider* GetSphereCollider() { return nullptr; }
  virtual bool IsDeadAniDone() { return true; }

  void SetActive(bool bActive) { m_bActive = bActive; }
  bool IsActive() const { return m_bActive; }
  bool IsDead() const { return m_bDead; }
  bool IsPause() const { return m_bPause; }
  void SetStageStart(bool bStart) { m_bStageStart = bStart; }
  bool IsStageStart() const { return m_bStageStart; }
  int32_t GetCUID() const { return m_CUID; }
  // One more each time the unit is hidden (given back to its pool).
  uint32_t life() const { return m_nLife; }

  // Places the unit (facing along vDir in the XY plane) and stops any move.
  void SetInitMoveInfo(engine::Vector3 vPos, engine::Vector3 vDir);
  engine::Transform* GetTransform() const { return m_tran; }
  engine::Vector3 GetPosition() const;
  engine::Vector3 GetDirection() const;
  float GetColRadius() const;
  bool SphereColTest(engine::Vector3 a, engine::Vector3 aa, float fColRadius, engine::Vector3& vColPos) const;
  bool IsSphereCol() const;

  MoveManager* GetMoveManager() const { return m_MoveManager.get(); }
  BuffManager* GetBuffManager() const { return m_BuffManager.get(); }
  AIManager* GetAIManager() const { return m_AIManager.get(); }
  UnitInfo* GetUnitInfo() const { return m_UnitInfo.get(); }
  const rtDataText& GetModelName() const;
  const rtDataText& GetViewName() const;
  float GetMoveSpeed() const;
  double GetMaxHP() const;
  double GetCurHP() const;
  AbilityInfo GetAbilityInfo() const;
  AbilityInfo GetResultAbilityInfo() const;
  // The record's totals without a copy.
  const AbilityInfo& ResultAbilityInfo() const;
  void UpdateUI();
  // Forgets the list and dead callbacks (their giver goes away).
  void ClearEvents();

  // The unit's set-up hooks; the kinds fill them.
  int32_t m_CUID = 0;
  engine::GameObject* m_obj = nullptr;
  engine::Transform* m_tran = nullptr;
  std::unique_ptr<MoveManager> m_MoveManager;
  std::unique_ptr<BuffManager> m_BuffManager;
  std::unique_ptr<AIManager> m_AIManager;
  std::unique_ptr<UnitInfo> m_UnitInfo;
  bool m_bActive = false;
  bool m_bDead = false;
  bool m_bPause = false;
  bool m_bStageStart = false;
  UnitEvent OnUIEvent;
  UnitEvent OnUICriticalEvent;
  UnitEvent OnDeadEvent;
  std::function<void()> OnCameraShakeEvent;

 protected:
  void OnDisable() override;
  // The frame time of the game (scaled).
  float FrameTime() const;

 private:
  uint32_t m_nLife = 0;
};
