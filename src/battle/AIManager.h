// A unit's behaviour: what it does each frame, and the owner of what it fires. The base does nothing
// itself; the kinds (player, monster, boss) decide. A special item has none.
#pragma once

#include "battle/Unit.h"

class AIManager {
 public:
  explicit AIManager(Unit* owner) : m_OwnerUnit(owner) {}
  virtual ~AIManager() = default;

  // The units this unit may hit.
  void SetEvent(GetUnitListEvent getEnemyListEvent) { OnGetEnemyListEvent = std::move(getEnemyListEvent); }

  virtual void OnUpdate() {}
  virtual void OnPostUpdate() {}
  virtual void OnStageDone() {}
  virtual void OnDie() {}
  virtual void OnPause(bool bPause) { m_bPause = bPause; }

  bool IsPause() const { return m_bPause; }

  Unit* m_OwnerUnit;
  bool m_bPause = false;
  GetUnitListEvent OnGetEnemyListEvent;
};
