/*
 * Lends unit models by name and takes them back for reuse. A request passes from the manager to
 * its single group, which searches the idle list and, when nothing fits, copies a template
 * obtained from ResourceManager. The group's owned list keeps every holder alive, while raw
 * pointers to them move between the idle and the lent list. A returned model goes back under the
 * group's container before it becomes available again.
 */
#include "core/PlayerPoolManager.h"

#include <algorithm>

#include "core/PoolGroup.h"
#include "core/ResourceManager.h"

void PlayerPool::Instantiate(const engine::Template* objPrefabs) {
  if (objPrefabs) m_objResource = engine::CurrentEngine().Instantiate(*objPrefabs);
}

void PlayerPool::PlayerInstantiate(std::string_view strName, const engine::Template* objPrefabs) {
  Instantiate(objPrefabs);
  m_strResourceName = std::string(strName);
}

void PlayerPoolGroup::CreateParent(engine::Transform* parent, std::string_view strName) {
  engine::GameObject* go =
      engine::CurrentEngine().Create(std::string(strName), parent ? &parent->gameObject() : nullptr);
  engine::Transform& t = go->transform();
  t.SetLocalPosition(engine::Vector3::zero());
  t.SetLocalRotation(engine::Quaternion::identity());
  t.SetLocalScale(engine::Vector3::one());
  m_tranParent = &t;
}

void PlayerPoolGroup::MoveObjectPoolParent(ResourcePool* holder) {
  engine::GameObject* o = holder ? holder->GetObject() : nullptr;
  if (!o) return;
  engine::Transform& t = o->transform();
  t.SetParent(m_tranParent.get(), false);
  t.SetLocalPosition(PoolGroup::kParkPosition);
  t.SetLocalRotation(engine::Quaternion::identity());
  t.SetLocalScale(engine::Vector3::one());
}

engine::GameObject* PlayerPoolGroup::AddResource(std::string_view strResourceName) {
  PlayerPool* holder = nullptr;
  // Idle models of all names share this list, so the scan compares names. A holder whose object is
  // gone is passed over and stays in the list. The erase invalidates the iterator, hence the
  // immediate break.
  for (auto it = m_listUnuseResource.begin(); it != m_listUnuseResource.end(); ++it)
    if ((*it)->m_strResourceName == strResourceName && (*it)->GetObject()) {
      holder = *it;
      m_listUnuseResource.erase(it);
      break;
    }
  if (!holder) {
    ResourceManager* resources = ResourceManager::Instance();
    engine::Template* prefab = resources ? resources->GetUnitPrefab(strResourceName) : nullptr;
    if (!prefab) {
      engine::LogError("CreateResourcePool.DoLoadFailed() - failed. name = " + std::string(strResourceName));
      return nullptr;
    }
    auto made = std::make_unique<PlayerPool>();
    made->PlayerInstantiate(strResourceName, prefab);
    // Without an object the holder is freed here, before any list has seen its pointer.
    if (!made->GetObject()) return nullptr;
    MoveObjectPoolParent(made.get());
    holder = made.get();
    m_listOwned.push_back(std::move(made));
  }
  m_listUseResource.push_back(holder);
  holder->Active();
  return holder->GetObject();
}

void PlayerPoolGroup::SubResource(engine::GameObject* obj) {
  if (!obj) return;
  auto it = std::find_if(m_listUseResource.begin(), m_listUseResource.end(),
                         [obj](PlayerPool* p) { return p->GetObject() == obj; });
  // Only lent models match, so giving the same model back twice cannot make it idle twice.
  if (it == m_listUseResource.end()) return;
  PlayerPool* holder = *it;
  MoveObjectPoolParent(holder);
  holder->Deactive();
  m_listUnuseResource.push_back(holder);
  m_listUseResource.erase(it);
}

engine::GameObject* PlayerPoolManager::AddResource(std::string_view strResourceName, engine::Transform* tranParent) {
  // The container hangs under the manager's own object, which is kept across scene loads, so
  // parked models stay with it.
  if (!m_PoolGroup) {
    m_PoolGroup = std::make_unique<PlayerPoolGroup>();
    m_PoolGroup->CreateParent(&transform(), "POOL_Player");
  }
  engine::GameObject* obj = m_PoolGroup->AddResource(strResourceName);
  if (!obj) return nullptr;
  engine::Transform& t = obj->transform();
  t.SetParent(tranParent, true);
  // The local values are set after the parent change, so they replace whatever pose the model had
  // at the park position.
  t.SetLocalPosition(engine::Vector3::zero());
  t.SetLocalScale(engine::Vector3::one());
  t.SetLocalRotation(engine::Quaternion::identity());
  return obj;
}

void PlayerPoolManager::SubResource(engine::GameObject* obj) {
  if (m_PoolGroup) m_PoolGroup->SubResource(obj);
}
