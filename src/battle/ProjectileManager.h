// The projectiles one unit has fired, owned by the unit's behaviour: the behaviour steps, pauses and clears
// them, and hands down the units they may hit. The projectile kinds and firing come with the projectile
// layer; until then a unit has no projectiles and these steps have nothing to do.
#pragma once

#include "battle/Unit.h"

class ProjectileManager {
 public:
  // The units this unit's projectiles may hit.
  void SetEvent(GetUnitListEvent getEnemyListEvent) { OnGetEnemyListEvent = std::move(getEnemyListEvent); }
  // The owner's post-update: finished projectiles go back to their pool.
  void OnUpdate() {}
  // The owner's death or forced removal: every projectile stops and goes back.
  void DelAllProjectile() {}
  void OnPause(bool bPause) { m_bPause = bPause; }
  void OnStageDone() {}

  bool IsPause() const { return m_bPause; }

  GetUnitListEvent OnGetEnemyListEvent;

 private:
  bool m_bPause = false;
};
