// A manager of pool groups, one per resource name, kept across scenes. Giving an object back finds its
// holder, and so its group, in constant time (one index of every object the groups own), whatever the
// number of groups and objects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/GameResource.h"
#include "core/KilnSingleton.h"
#include "core/PoolGroup.h"

template <class T>
class ObjectPoolManager : public KilnSingleton<T> {
 public:
  // Lends an object of that name; a missing group is made with no maximum, destroyed at the end of a
  // preload phase.
  engine::GameObject* AddResource(std::string_view strName) {
    PoolGroup* group = GetPoolGroup(strName);
    if (!group) group = CreatePoolGroup(strName, 0, true, false);
    return group ? group->AddResource(strName) : nullptr;
  }

  // The group that lent the object takes it back; an object no group of this manager lent is ignored.
  void SubResource(engine::GameObject* obj) {
    ResourcePool* holder = m_index.Find(obj);
    PoolGroup* group = holder ? holder->lentBy() : nullptr;
    if (group && group->owner() == this) group->PopUseResource(holder);
  }

  void AllUnUseResource() {
    for (auto& [name, g] : m_dicPoolGroup) g->SetAllUnuseResource();
  }
  void AllDeleteResource() {
    for (auto& [name, g] : m_dicPoolGroup) g->AllDeleteResourcePool();
  }

  PoolGroup* GetPoolGroup(std::string_view strName) const {
    auto it = m_dicPoolGroup.find(strName);
    return it == m_dicPoolGroup.end() ? nullptr : it->second.get();
  }
  size_t poolGroupCount() const { return m_dicPoolGroup.size(); }
  // Objects the groups hold, lent and idle.
  size_t objectCount() const {
    size_t n = 0;
    for (const auto& [name, g] : m_dicPoolGroup) n += g->useCount() + g->unuseCount();
    return n;
  }
  // Of those, the ones lent out.
  size_t lentCount() const {
    size_t n = 0;
    for (const auto& [name, g] : m_dicPoolGroup) n += g->useCount();
    return n;
  }

  // The preload phase (not used by the game).
  void StartPreLoad() {
    m_bPreLoadingReadyDone = true;
    for (auto& [name, g] : m_dicPoolGroup) g->m_bPreLoadDone = false;
  }
  void CreatePreResource(std::string_view strName, int nMaxCount, bool bOverCreate, bool bNonDestroy) {
    if (!m_bPreLoadingReadyDone) {
      engine::LogError("PreLoading Not Ready!!!! Please StartPreLoad() Call");
      return;
    }
    PoolGroup* group = GetPoolGroup(strName);
    if (group)
      group->Init(nMaxCount, bOverCreate, bNonDestroy);
    else
      group = CreatePoolGroup(strName, nMaxCount, bOverCreate, bNonDestroy);
    if (group) group->CreatePreResource(strName);
  }
  void EndPreLoad() {
    m_bPreLoadingReadyDone = false;
    std::vector<std::string> names;
    for (auto& [name, g] : m_dicPoolGroup) names.push_back(name);
    for (const std::string& name : names) {
      auto it = m_dicPoolGroup.find(name);
      if (it->second->m_bPreLoadDone || it->second->IsNonDestroy()) continue;
      it->second->Destroy();
      m_dicPoolGroup.erase(it);
    }
    if (engine::Engine* e = engine::Engine::Current()) e->platform().resources.UnloadUnusedAssets();
  }
  bool IsPreLoading() const { return m_bPreLoadingReadyDone; }

 protected:
  // Makes, initialises and registers the group of a name.
  virtual PoolGroup* CreatePoolGroup(std::string_view strName, int nMaxCount, bool bOverCreate, bool bNonDestroy) = 0;

  // Registers a new group under the name (replacing none: a present name keeps its group).
  PoolGroup* RegisterPoolGroup(std::string_view strName, std::unique_ptr<PoolGroup> group) {
    if (PoolGroup* present = GetPoolGroup(strName)) return present;
    group->SetOwner(this, &m_index);
    PoolGroup* p = group.get();
    m_dicPoolGroup.emplace(std::string(strName), std::move(group));
    return p;
  }

  // Declared before the groups, which leave it when they go.
  PoolIndex m_index;
  std::unordered_map<std::string, std::unique_ptr<PoolGroup>, GameResourceDetail::NameHash, std::equal_to<>>
      m_dicPoolGroup;
  bool m_bPreLoadingReadyDone = false;
};
