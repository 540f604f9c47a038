// A pick-up spawned where a monster died on screen: it floats for a while, then flies away from the player
// and vanishes once off screen, unless five hits open it first, which gives the player its item skill. It
// has no behaviour and so fires nothing.
#pragma once

#include "battle/ModelInfo.h"
#include "battle/Unit.h"
#include "engine/camera.h"

class rtDataSpecialItem;

class SpecialItemUnitInfo : public UnitInfo {
 public:
  // The row; maximum and current HP := the row's base HP.
  void SetInfo(const rtDataSpecialItem* dataItem, Unit* ownerUnit);
  int GetItemSkillIndex() const;

  const rtDataSpecialItem* m_rtSpecialItemUnitData = nullptr;
};

class SpecialItem : public Unit {
 public:
  static constexpr int kHitCount = 5;
  static constexpr const char* kWaitTimeKey = "InGameSpecialItemWaitTime";

  UnitType GetUnitType() const override { return UT_SpecialItem; }
  void Awake() override;
  void CreateManager() override;
  void InitState() override;
  // Waits, then flies to the move-back point; off screen (or arrived there) it ends without an item skill.
  void OnUpdate() override;
  // Only the fifth hit since InitState lands.
  void OnHit(double dHitValue, bool bCritical) override;
  // Opened: the explosion plays and the dead event goes out.
  void OnDie() override;
  void OnPause(bool bPause) override;
  // While the explosion plays, the item stays listed.
  bool IsDeadAniDone() override;

  void SetData(const rtDataSpecialItem* dataItem);
  void SetMoveBackPos(engine::Vector3 vMove) { m_vMoveBackPos = vMove; }
  void SetGameCamera(engine::Camera* gameCamera) { m_GameCamera = gameCamera; }
  int GetItemSkillIndex() const;
  bool IsGoBack() const { return m_bGoBack; }
  int GetHitCount() const { return m_nHitCount; }
  engine::Vector3 GetMoveBackPos() const { return m_vMoveBackPos; }

  engine::Ref<SpecialItemModelInfo> m_SpeicalItemModelInfo;
  SpecialItemUnitInfo* m_SpecialItemUnitInfo = nullptr;
  engine::Ref<engine::Camera> m_GameCamera;
  engine::Vector3 m_vMoveBackPos;
  float m_fWaitTime = 0;
  int m_nHitCount = kHitCount;
  bool m_bGoBack = false;

 private:
  bool IsOffScreen() const;
};
