/*
 * Lends weapon objects and takes them back for reuse, in one group per weapon kind, made on first
 * request. The manager passes a request to the group, which takes a matching idle entry or builds
 * one from a template, activates it and puts it on the lent list; the manager then hangs the
 * weapon under the caller's parent. Giving back parks the entry, deactivates it and returns it to
 * the idle list. The group owns an entry in either list.
 */
#include "battle/WeaponPoolManager.h"

#include <string>

#include "core/ResourceManager.h"
#include "core/TremicFunction.h"

namespace {

constexpr float kParkY = -2000;

// Anything but WT_User reads as WT_Auto, so other kinds must be ruled out first, as
// CreatePoolGroup does.
const char* KindName(WeaponType eType) { return eType == WT_User ? "WT_User" : "WT_Auto"; }

}  // namespace

void WeaponPool::Instantiate(const engine::Template* objPrefabs) {
  if (objPrefabs) m_objResource = engine::CurrentEngine().Instantiate(*objPrefabs);
}

// ---- WeaponPoolGroup ----

void WeaponPoolGroup::CreateParent(engine::Transform* tranParent, std::string_view strName) {
  engine::GameObject* obj = TremicFunction::CreateObject(tranParent);
  obj->SetName(std::string(strName));
  m_tranParent = &obj->transform();
}

std::unique_ptr<WeaponPool> WeaponPoolGroup::GetUnuseResource(std::string_view strResourceName) {
  for (size_t i = 0; i < m_listUnuseResource.size(); ++i) {
    Weapon* w = m_listUnuseResource[i]->m_Weapon.get();
    if (w && w->GetWeaponModelName() == strResourceName) {
      // The entry is moved out first, so the erase destroys an empty pointer and not the entry.
      std::unique_ptr<WeaponPool> found = std::move(m_listUnuseResource[i]);
      m_listUnuseResource.erase(m_listUnuseResource.begin() + static_cast<std::ptrdiff_t>(i));
      return found;
    }
  }
  return nullptr;
}

std::unique_ptr<WeaponPool> WeaponPoolGroup::CreateResourcePool(std::string_view strResourceName) {
  ResourceManager* resources = ResourceManager::Instance();
  engine::Template* prefab = resources ? resources->GetUnitPrefab(strResourceName) : nullptr;
  if (!prefab) {
    engine::LogError("UserWeaponPoolGroup.DoLoadFailed() - failed. name = " + std::string(strResourceName));
    return nullptr;
  }
  std::unique_ptr<WeaponPool> pool = CreateWeaponPool();
  pool->Instantiate(prefab);
  // CreateWeapon uses this object without a check, so a failed copy has to end here.
  if (!pool->GetObject()) return nullptr;
  pool->m_Weapon = pool->CreateWeapon(pool->GetObject());
  MoveObjectPoolParent(pool.get());
  return pool;
}

// Weapons lent to a unit are its children and end with it (a scene that ends takes the player's): their
// entries are dropped rather than kept for ever.
void WeaponPoolGroup::DropDestroyed() {
  auto gone = [](const std::unique_ptr<WeaponPool>& p) { return !p || !p->m_Weapon; };
  std::erase_if(m_listUseResource, gone);
  std::erase_if(m_listUnuseResource, gone);
}

Weapon* WeaponPoolGroup::AddResource(std::string_view strResourceName) {
  // Entries of destroyed weapons are cleared here, on each request, and not at the moment the
  // weapon dies.
  DropDestroyed();
  std::unique_ptr<WeaponPool> pool = GetUnuseResource(strResourceName);
  if (!pool) pool = CreateResourcePool(strResourceName);
  if (!pool) return nullptr;
  pool->Active();
  Weapon* weapon = pool->m_Weapon.get();
  m_listUseResource.push_back(std::move(pool));
  return weapon;
}

bool WeaponPoolGroup::PopUseResource(Weapon* weapon) {
  for (size_t i = 0; i < m_listUseResource.size(); ++i) {
    if (m_listUseResource[i]->m_Weapon.get() != weapon) continue;
    std::unique_ptr<WeaponPool> pool = std::move(m_listUseResource[i]);
    m_listUseResource.erase(m_listUseResource.begin() + static_cast<std::ptrdiff_t>(i));
    MoveObjectPoolParent(pool.get());
    pool->Deactive();
    PushUnuseResource(std::move(pool));
    return true;
  }
  return false;
}

void WeaponPoolGroup::PushUnuseResource(std::unique_ptr<WeaponPool> resource) {
  m_listUnuseResource.push_back(std::move(resource));
}

void WeaponPoolGroup::MoveObjectPoolParent(ResourcePool* resourcePool) {
  engine::GameObject* obj = resourcePool ? resourcePool->GetObject() : nullptr;
  if (!obj) return;
  TremicFunction::AttachParent(m_tranParent.get(), &obj->transform());
  // Set after attaching, because the position is relative to the new parent.
  obj->transform().SetLocalPosition({0, kParkY, 0});
}

// ---- WeaponPoolManager ----

WeaponPoolGroup* WeaponPoolManager::GetPoolGroup(WeaponType eType) const {
  auto it = m_dicPoolGroup.find(eType);
  return it == m_dicPoolGroup.end() ? nullptr : it->second.get();
}

// Overwrites a group already stored for the kind, lists included, so call it only after
// GetPoolGroup found none, as AddResource does.
WeaponPoolGroup* WeaponPoolManager::CreatePoolGroup(WeaponType eType) {
  std::unique_ptr<WeaponPoolGroup> group;
  if (eType == WT_User) group = std::make_unique<UserWeaponPoolGroup>();
  if (eType == WT_Auto) group = std::make_unique<AutoWeaponPoolGroup>();
  // Other kinds leave before the map is touched, so it gets no null group and SubResource can call
  // each one unchecked.
  if (!group) return nullptr;
  group->CreateParent(&transform(), std::string("POOL_Weapon_") + KindName(eType));
  return (m_dicPoolGroup[eType] = std::move(group)).get();
}

Weapon* WeaponPoolManager::AddResource(WeaponType eType, std::string_view strResourceName,
                                       engine::Transform* tranParent) {
  WeaponPoolGroup* group = GetPoolGroup(eType);
  if (!group) group = CreatePoolGroup(eType);
  Weapon* weapon = group ? group->AddResource(strResourceName) : nullptr;
  if (weapon) TremicFunction::AttachParent(tranParent, &weapon->transform());
  return weapon;
}

void WeaponPoolManager::SubResource(Weapon* weapon) {
  // A destroyed weapon's entry holds a null reference until the next DropDestroyed; a null
  // argument could match it in PopUseResource and put a dead entry on the idle list.
  if (!weapon) return;
  for (auto& [type, group] : m_dicPoolGroup)
    if (group->PopUseResource(weapon)) return;
}

WeaponSource WeaponPoolManager::GetWeaponSource() {
  // Both functions look up Instance() on each call and capture nothing, so the returned
  // WeaponSource does not depend on one manager staying alive.
  return {[](WeaponType eType, const std::string& strModelName, engine::Transform* parent) -> PlayerWeapon* {
            WeaponPoolManager* pool = Instance();
            Weapon* weapon = pool ? pool->AddResource(eType, strModelName, parent) : nullptr;
            auto* mounted = dynamic_cast<PlayerWeapon*>(weapon);
            // A weapon that is no PlayerWeapon would stay on the lent list with nobody holding it,
            // so it goes back at once.
            if (weapon && !mounted) pool->SubResource(weapon);
            return mounted;
          },
          [](PlayerWeapon* weapon) {
            if (WeaponPoolManager* pool = Instance()) pool->SubResource(weapon);
          }};
}
