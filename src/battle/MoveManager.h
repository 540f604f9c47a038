// Movement of one unit in the XY plane: walks towards a point or follows a unit up to a stand-off
// distance, turns smoothly towards its travel (or a unit to face) and writes the transform once per frame.
// It also measures the unit's collision radius from its sphere colliders and runs the multi-sphere segment
// test that bullets use against large units.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/Unit.h"
#include "engine/colliders.h"
#include "engine/math.h"

class MoveManager {
 public:
  static constexpr float kInitMoveSpeed = 10;
  static constexpr float kRotSpeed = 5;
  static constexpr float kInitOffsetDistance = 0.1f;

  explicit MoveManager(Unit* owner);

  // Changes whenever any unit's movement places its transform or measures its radius again: what caches
  // of unit positions compare to know they are still right.
  static uint64_t MoveStamp() { return s_nMoveStamp; }

  void SetEvent(GetUnitListEvent getMonserListEvent) { OnGetMonserListEvent = std::move(getMonserListEvent); }
  // Position and facing (along vDir in the XY plane); the transform moves there.
  void InitMove(engine::Vector3 vPos, engine::Vector3 vDir);
  // Follows the unit (nothing without one).
  void Move(Unit* unitTarget);
  // Walks to the point at the owner's own speed (the speed argument is not used).
  void Move(engine::Vector3 vTarget, float fSpeed);
  void ForceMoveStop() { m_bMove = false; }
  void OnLooAt(Unit* target, bool bLooAt);
  bool IsMoving() const { return m_bMove; }
  float GetColRadius() const { return m_fColliderRadius; }
  void SetOffsetDistance(float fOffset) { m_fOffsetDistance = fOffset; }
  // Collision radius := radius of the kept (or first found) sphere collider x its transform's x scale.
  void ResetColScale();
  bool IsSphereCol() const { return m_SphereCol.size() > 1; }
  // The nearest contact of the segment a-aa (z taken as 0) with the unit's spheres other than the main one.
  bool SphereColTest(engine::Vector3 a, engine::Vector3 aa, float fColRadius, engine::Vector3& vColPos) const;
  // Pushes vCurPos out of the other live units of the monster list (not used by the game).
  engine::Vector3 ColUnitTest(engine::Vector3 vPrePos, engine::Vector3 vCurPos) const;
  void OnUpdate();

  engine::Vector3 GetTargetPosition() const { return m_vTargetPosition; }
  engine::Vector3 GetMoveDirection() const { return m_vMoveDirection; }
  Unit* GetFollowTarget() const { return m_unitTarget.get(); }

  Unit* m_OwnerUnit;
  engine::Transform* m_tran;
  UnitHandle m_unitTarget;
  UnitHandle m_unitLookAtTarget;
  engine::Vector3 m_vPrePosition;
  engine::Vector3 m_vCurPosition;
  engine::Vector3 m_vTargetPosition;
  engine::Vector3 m_vMoveDirection = engine::Vector3::forward();
  engine::Vector3 m_vTempDir;
  engine::Vector3 m_vCalPos;
  float m_fMoveSpeed = kInitMoveSpeed;
  float m_fRotSpeed = kRotSpeed;
  float m_fColliderRadius = 0;
  float m_fOffsetDistance = kInitOffsetDistance;
  engine::Ref<engine::SphereCollider> m_Col;
  std::vector<engine::Ref<engine::SphereCollider>> m_SphereCol;
  bool m_bMove = false;
  bool m_bLooAt = false;
  GetUnitListEvent OnGetMonserListEvent;

 private:
  static inline uint64_t s_nMoveStamp = 0;

  void UpdateMovePosition(float dt);
  void UpdateRotation(float dt);
  bool OnOwner(const engine::SphereCollider* c) const;
};
