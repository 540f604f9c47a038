// Projectiles: pooled effect objects that a projectile component moves and tests each frame. A Bullet
// flies straight and stops at the first unit it touches (with optional splash); a Beam grows to its
// length, then flies on and hits each unit once; a Laser stays on its weapon, grows to the attack
// distance and hits each touching unit again every dot-damage interval until its time runs out.
//
// Hits are plane geometry (z = 0) against the units' collision circles, or their collision spheres for
// units that have them. A bullet keeps the candidate with the strictly smallest measure, so equal
// measures keep list order; the two measures (contact distance from the segment start for sphere units,
// centre-to-segment distance for others) feed one best value.
#pragma once

#include <vector>

#include "battle/ModelInfo.h"
#include "battle/Unit.h"
#include "battle/UnitGrid.h"
#include "core/Fader.h"
#include "engine/colliders.h"

class ProjectileInfo;

class Projectile : public engine::Component {
 public:
  static constexpr const char* kHitEffect = "Effect_Hit";
  static constexpr float kEffectZ = -0.12f;

  void Awake() override;
  void Update() override;

  virtual void SetInfo(ProjectileInfo* info, engine::Vector3 vStartPos, engine::Vector3 vDir);
  virtual void StartHitEffect(Unit* colUnit, engine::Vector3 vPos);
  virtual void PlayAttackSound();
  virtual void OnPause(bool bPause) { m_bPause = bPause; }
  virtual void OnForceStop() {}

  // The units it may hit, and the broad phase over them (none: the whole list is walked).
  void SetEvent(GetUnitListEvent getEnemyListEvent, UnitGrid* grid = nullptr) {
    OnGetEnemyListEvent = std::move(getEnemyListEvent);
    m_pGrid = grid;
  }
  engine::Vector3 GetDirection() const;
  CommDefine::ProjectileType GetProjectileType() const;
  int GetSkillIndex() const;
  bool IsActive() const { return m_bActive; }
  ProjectileInfo* GetInfo() const { return m_infoProjectile; }

  // Whether a shot of that description may hit the unit: active, alive, and a special item only for the
  // player's main weapon.
  static bool CanHit(const ProjectileInfo& info, const Unit* unit);
  // One hit of the description on the unit (its own critical roll).
  static void HitUnit(const ProjectileInfo& info, Unit* unit);
  // The hit effect on a unit at a point: none for a special item.
  static void PlayHitEffect(Unit* colUnit, engine::Vector3 vPos);
  // A unit's rim point toward p.
  static engine::Vector3 RimPoint(const Unit* unit, engine::Vector3 p);

  engine::Transform* m_tran = nullptr;
  ProjectileInfo* m_infoProjectile = nullptr;
  engine::Vector3 m_vPrePosition, m_vCurPosition, m_vMoveDirection;
  float m_fSpeed = 5;
  float m_fMoveDistance = 0;
  engine::Ref<engine::CircleCollider> m_Col;
  engine::Ref<engine::BoxCollider> m_ColBox;
  float m_fColRadius = 0.1f;
  bool m_bActive = false;
  bool m_bPause = false;
  GetUnitListEvent OnGetEnemyListEvent;
  UnitGrid* m_pGrid = nullptr;

 protected:
  // The frame step of an active, unpaused projectile.
  virtual void OnStep(float /*fDeltaTime*/) {}
  // The enemy list, or none without a callback.
  const UnitList* EnemyList() const { return OnGetEnemyListEvent ? &OnGetEnemyListEvent() : nullptr; }
  // f(unit, its position at z = 0) for each unit of the list that may lie within fReach + its radius of the
  // segment a-b, in list order (through the broad phase when there is one).
  template <class F>
  void ForEachNear(const UnitList& list, engine::Vector3 a, engine::Vector3 b, float fReach, F&& f) const;
  // Each unit that may be hit and lies within its radius + ours of the segment a-b (z = 0), in list order.
  template <class F>
  void ForEachTouching(engine::Vector3 a, engine::Vector3 b, F&& f) const;
};

class Bullet : public Projectile {
 public:
  void Awake() override;
  // The nearest unit on the segment from the previous to the current position (the current position moves
  // to the contact); none without a list or an active shooter.
  Unit* HitTest();
  // Every unit that may be hit within the splash distance of the position takes one hit.
  void HitSplashDamage(engine::Vector3 vHitPos);

 protected:
  void OnStep(float fDeltaTime) override;
};

// What beams and lasers share: the sprite view whose height shows the length, and the box collider that
// mirrors it.
class StretchProjectile : public Projectile {
 public:
  void Awake() override;
  void UpdateSize(float fLength);

  engine::Ref<SpriteModelInfo> m_BeamModelInfo;
  engine::Vector2 m_vColSize, m_vColOffset;
};

class Beam : public StretchProjectile {
 public:
  void SetInfo(ProjectileInfo* info, engine::Vector3 vStartPos, engine::Vector3 vDir) override;

  float m_fBeamLength = 0;
  std::vector<UnitHandle> m_listHitUnit;
  bool m_bFireStart = false;

 protected:
  void OnStep(float fDeltaTime) override;

 private:
  void Move(float fDeltaTime);
  void HitTest();
};

class Laser : public StretchProjectile {
 public:
  struct stDotDmg {
    float m_fRemainDotTime = 0;
    UnitHandle m_HitUnit;
  };

  void SetInfo(ProjectileInfo* info, engine::Vector3 vStartPos, engine::Vector3 vDir) override;
  void PlayAttackSound() override;
  void OnForceStop() override;

  float m_fLaserLength = 0;
  float m_fLaserUseTime = 0;
  Fader m_faderSpeed;
  std::vector<stDotDmg> m_listDotDmg;

 protected:
  void OnStep(float fDeltaTime) override;

 private:
  void CountDownDots(float fDeltaTime);
  void HitTest();
  bool InDotList(const Unit* unit) const;
};
