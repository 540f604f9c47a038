// A unit's behaviour: what it does each frame, and the owner of what it fires. The base only steps its
// projectiles; the kinds (player, monster, boss) decide. A special item has none.
#pragma once

#include <memory>

#include "battle/ProjectileManager.h"
#include "battle/Unit.h"

class AIManager {
 public:
  explicit AIManager(Unit* owner) : m_OwnerUnit(owner), m_ProjectileManager(std::make_unique<ProjectileManager>()) {}
  virtual ~AIManager() = default;

  // The units this unit may hit; its projectiles get the same list.
  void SetEvent(GetUnitListEvent getEnemyListEvent) {
    OnGetEnemyListEvent = getEnemyListEvent;
    m_ProjectileManager->SetEvent(std::move(getEnemyListEvent));
  }

  virtual void OnUpdate() {}
  // Finished projectiles go back to their pool.
  virtual void OnPostUpdate() { m_ProjectileManager->OnUpdate(); }
  virtual void OnStageDone() { m_ProjectileManager->OnStageDone(); }
  // Every projectile stops and goes back.
  virtual void OnDie() { m_ProjectileManager->DelAllProjectile(); }
  virtual void OnPause(bool bPause) {
    m_bPause = bPause;
    m_ProjectileManager->OnPause(bPause);
  }

  bool IsPause() const { return m_bPause; }
  ProjectileManager* GetProjectileManager() const { return m_ProjectileManager.get(); }
  // The enemy list, empty without a callback.
  const UnitList& GetEnemyList() const;

  Unit* m_OwnerUnit;
  std::unique_ptr<ProjectileManager> m_ProjectileManager;
  bool m_bPause = false;
  GetUnitListEvent OnGetEnemyListEvent;
};
