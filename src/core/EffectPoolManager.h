// The effect pool: one group per effect name, each copying the effect template of that name.
#pragma once

#include <memory>
#include <string_view>

#include "core/ObjectPoolManager.h"

class EffectPool : public ResourcePool {
 public:
  void Instantiate(const engine::Template* objPrefabs) override;
};

class EffectPoolGroup : public PoolGroup {
 public:
  // A copy of the effect template of that name, parked; none (logged) without a template.
  std::unique_ptr<ResourcePool> CreateResourcePool(std::string_view strResourceName) override;
};

class EffectPoolManager : public ObjectPoolManager<EffectPoolManager> {
 protected:
  // Container "POOL_Effect_" + the name under the manager's object.
  PoolGroup* CreatePoolGroup(std::string_view strName, int nMaxCount, bool bOverCreate, bool bNonDestroy) override;
};
