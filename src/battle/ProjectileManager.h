// The projectiles one unit has fired, owned by the unit's behaviour: it creates them from the effect pool,
// hands them the units they may hit, pauses them and gives the finished ones back, each exactly once.
#pragma once

#include <vector>

#include "battle/Unit.h"
#include "battle/UnitGrid.h"

class Projectile;
class ProjectileInfo;
class SkillInfo;

class ProjectileManager {
 public:
  ProjectileManager() = default;
  ProjectileManager(const ProjectileManager&) = delete;
  ProjectileManager& operator=(const ProjectileManager&) = delete;
  // Every projectile still listed goes back to the pool.
  ~ProjectileManager();

  // The units this unit's projectiles may hit.
  void SetEvent(GetUnitListEvent getEnemyListEvent) { OnGetEnemyListEvent = std::move(getEnemyListEvent); }
  // One shot: an object of the description's effect template, with the component of its projectile type;
  // none when the pool has no such template (or a laser template lacks its sprite view, logged).
  Projectile* AddProjectile(ProjectileInfo* info, engine::Vector3 vPos, engine::Vector3 vDir);
  // The owner's post-update: finished projectiles go back to their pool, from the last to the first.
  void OnUpdate();
  // The owner's death or forced removal: every projectile stops and goes back.
  void DelAllProjectile();
  // The end of a skill: every projectile of that skill stops and goes back (a skill fires one laser through
  // each weapon of the ship, all live at once).
  void DelProjectile(const SkillInfo* skillInfo);
  void OnPause(bool bPause);
  void OnStageDone() {}

  bool IsPause() const { return m_bPause; }
  // The broad phase its projectiles share for their hit tests (on unless switched off).
  UnitGrid& GetUnitGrid() { return m_grid; }
  // Whether a listed projectile reads that description.
  bool IsUsing(const ProjectileInfo* info) const;
  size_t Count() const { return m_listProjectil.size(); }
  const std::vector<engine::Ref<Projectile>>& GetProjectiles() const { return m_listProjectil; }

  GetUnitListEvent OnGetEnemyListEvent;

 private:
  void GiveBack(size_t i, bool bForceStop);
  static void Release(Projectile& p, bool bForceStop);

  std::vector<engine::Ref<Projectile>> m_listProjectil;
  bool m_bPause = false;
  UnitGrid m_grid;
};
