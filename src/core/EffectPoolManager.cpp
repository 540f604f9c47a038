/*
 * Builds pooled effects in two levels: the manager creates a group with its own container node for
 * a name, and the group makes pooled copies from the template the resource manager finds.
 */
#include "core/EffectPoolManager.h"

#include <string>

#include "core/ResourceManager.h"

void EffectPool::Instantiate(const engine::Template* objPrefabs) {
  if (objPrefabs) m_objResource = engine::CurrentEngine().Instantiate(*objPrefabs);
}

std::unique_ptr<ResourcePool> EffectPoolGroup::CreateResourcePool(std::string_view strResourceName) {
  ResourceManager* resources = ResourceManager::Instance();
  engine::Template* prefab = resources ? resources->GetEffectPrefab(strResourceName) : nullptr;
  // Checked before a holder is made, so a failed lookup returns null instead of an empty pool
  // object.
  if (!prefab) {
    engine::LogError("ResourcePool.DoLoadFailed() - failed. name = " + std::string(strResourceName));
    return nullptr;
  }
  auto holder = std::make_unique<EffectPool>();
  holder->Instantiate(prefab);
  MoveObjectPoolParent(holder.get());
  return holder;
}

PoolGroup* EffectPoolManager::CreatePoolGroup(std::string_view strName, int nMaxCount, bool bOverCreate,
                                              bool bNonDestroy) {
  auto group = std::make_unique<EffectPoolGroup>();
  group->Init(nMaxCount, bOverCreate, bNonDestroy);
  // Set up before the move, which leaves this pointer empty.
  group->CreateParent(&transform(), "POOL_Effect_" + std::string(strName));
  return RegisterPoolGroup(strName, std::move(group));
}
