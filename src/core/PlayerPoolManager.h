// The model pool for ships and characters: one group, idle models reused by name, nothing ever destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/KilnSingleton.h"
#include "core/ResourcePool.h"

class PlayerPool : public ResourcePool {
 public:
  void Instantiate(const engine::Template* objPrefabs) override;
  // Makes the copy and records the name.
  void PlayerInstantiate(std::string_view strName, const engine::Template* objPrefabs);
  const std::string& GetResourceName() const { return m_strResourceName; }

  std::string m_strResourceName;
};

class PlayerPoolGroup {
 public:
  void CreateParent(engine::Transform* parent, std::string_view strName);
  // The first idle model of that name, else a new copy of the unit template; none (logged) without one.
  engine::GameObject* AddResource(std::string_view strResourceName);
  // Parks and deactivates a lent model and keeps it idle; anything else is ignored.
  void SubResource(engine::GameObject* obj);
  void MoveObjectPoolParent(ResourcePool* holder);

  engine::Ref<engine::Transform> m_tranParent;
  std::vector<PlayerPool*> m_listUseResource;    // lending order
  std::vector<PlayerPool*> m_listUnuseResource;  // order of return

 private:
  std::vector<std::unique_ptr<PlayerPool>> m_listOwned;
};

class PlayerPoolManager : public KilnSingleton<PlayerPoolManager> {
 public:
  // Lends a model of that name placed under the parent at local zero, unit scale, no rotation.
  engine::GameObject* AddResource(std::string_view strResourceName, engine::Transform* tranParent);
  void SubResource(engine::GameObject* obj);
  PlayerPoolGroup* poolGroup() const { return m_PoolGroup.get(); }

 protected:
  std::unique_ptr<PlayerPoolGroup> m_PoolGroup;
};
