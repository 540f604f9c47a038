/*
 * Keeps the list of projectiles in flight for one unit and moves them between that list and the
 * effect pool. AddProjectile takes an object by effect name, finds or adds the matching component,
 * fills it and lists it. OnUpdate returns those that have gone inactive, while the Del methods
 * force a stop first. Listed projectiles go back through Release, after their list entry has been
 * removed or emptied, so one entry cannot be released twice.
 */
#include "battle/ProjectileManager.h"

#include <string>

#include "battle/Projectile.h"
#include "battle/ProjectileInfo.h"
#include "core/EffectPoolManager.h"
#include "core/TremicFunction.h"
#include "player/SkillInfo.h"

namespace {

// A pooled object may still carry the component from an earlier shot, so one is added only when it
// is missing.
template <class T>
Projectile* ComponentOf(engine::GameObject& obj) {
  T* p = obj.GetComponent<T>();
  return p ? p : obj.AddComponent<T>();
}

// The destructor can lead here too, so the pool is checked before Instance() is asked for; without
// a pool the object is left as it is.
void GiveBackObject(engine::GameObject& obj) {
  if (EffectPoolManager::IsInited()) EffectPoolManager::Instance()->SubResource(&obj);
}

// The component of the description's projectile type; a laser is parented to its weapon. None (logged, the
// object given back) for a laser template without its sprite view.
Projectile* MakeProjectile(engine::GameObject& obj, const ProjectileInfo& info) {
  switch (info.GetProjectileType()) {
    case CommDefine::ProjectileType::PT_Bullet: return ComponentOf<Bullet>(obj);
    case CommDefine::ProjectileType::PT_Beam: return ComponentOf<Beam>(obj);
    case CommDefine::ProjectileType::PT_Lazer: {
      // Tested before the object is attached to the weapon, so a rejected one goes back to the
      // pool without a new parent.
      if (!obj.GetComponentInChildren<SpriteModelInfo>(true)) {
        engine::LogError("ProjectileManager.AddProjectile() - laser without a sprite view. name = " + obj.name());
        GiveBackObject(obj);
        return nullptr;
      }
      TremicFunction::AttachParent(info.GetWeaponTransform(), &obj.transform());
      return ComponentOf<Laser>(obj);
    }
    default: return ComponentOf<Projectile>(obj);
  }
}

}  // namespace

ProjectileManager::~ProjectileManager() {
  // The test compares i and then lowers it, so a size of 3 visits 2, 1, 0 and an empty list visits
  // nothing. Going backwards, an erase does not shift the entries still to be visited.
  for (size_t i = m_listProjectil.size(); i-- > 0;) GiveBack(i, false);
}

Projectile* ProjectileManager::AddProjectile(ProjectileInfo* info, engine::Vector3 vPos, engine::Vector3 vDir) {
  if (!info || !EffectPoolManager::Instance()) return nullptr;
  engine::GameObject* obj = EffectPoolManager::Instance()->AddResource(info->GetProjectileEffectName());
  if (!obj) return nullptr;
  Projectile* projectile = MakeProjectile(*obj, *info);
  if (!projectile) return nullptr;
  // The projectile receives the address of m_grid, which stays put because the manager can be
  // neither copied nor moved.
  projectile->SetEvent(OnGetEnemyListEvent, &m_grid);
  projectile->SetInfo(info, vPos, vDir);
  m_listProjectil.emplace_back(projectile);
  return projectile;
}

void ProjectileManager::GiveBack(size_t i, bool bForceStop) {
  // The pointer is taken out first because the erase destroys the reference that holds it.
  Projectile* p = m_listProjectil[i].get();
  m_listProjectil.erase(m_listProjectil.begin() + static_cast<std::ptrdiff_t>(i));
  if (p) Release(*p, bForceStop);
}

void ProjectileManager::Release(Projectile& p, bool bForceStop) {
  if (bForceStop) p.OnForceStop();
  p.m_bActive = false;
  GiveBackObject(p.gameObject());
}

void ProjectileManager::OnUpdate() {
  // Given back from the last to the first; the list closes up once afterwards.
  bool any = false;
  for (size_t i = m_listProjectil.size(); i-- > 0;) {
    Projectile* p = m_listProjectil[i].get();
    if (p && p->IsActive()) continue;
    any = true;
    // The slot is emptied rather than erased so the indexes hold during the loop: A, B, C with B
    // finished becomes A, empty, C and then A, C.
    m_listProjectil[i].reset();
    if (p) Release(*p, false);
  }
  if (any) std::erase_if(m_listProjectil, [](const engine::Ref<Projectile>& r) { return !r; });
}

void ProjectileManager::DelAllProjectile() {
  for (size_t i = m_listProjectil.size(); i-- > 0;) GiveBack(i, true);
  m_listProjectil.clear();
}

void ProjectileManager::DelProjectile(const SkillInfo* skillInfo) {
  if (!skillInfo) return;
  for (size_t i = m_listProjectil.size(); i-- > 0;) {
    Projectile* p = m_listProjectil[i].get();
    // Matched by index and continued after a hit, since one skill can have several lasers listed.
    if (p && p->GetSkillIndex() == skillInfo->GetSkillIndex()) GiveBack(i, true);
  }
}

// Compares addresses, so another description with equal contents does not count.
bool ProjectileManager::IsUsing(const ProjectileInfo* info) const {
  for (const auto& ref : m_listProjectil)
    if (const Projectile* p = ref.get(); p && p->GetInfo() == info) return true;
  return false;
}

void ProjectileManager::OnPause(bool bPause) {
  m_bPause = bPause;
  for (const auto& ref : m_listProjectil)
    if (Projectile* p = ref.get()) p->OnPause(bPause);
}
