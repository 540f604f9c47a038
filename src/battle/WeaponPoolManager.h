// The weapon pools: every weapon object ever made is kept and lent again when the same model is asked for.
// One group per weapon kind (the main weapon, auto weapons), each with its lent and idle weapons; an idle
// weapon matches a request by the model of the item it carried last. No size limit; nothing is destroyed.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "battle/Weapon.h"
#include "core/KilnSingleton.h"
#include "core/ResourcePool.h"

// One weapon object.
class WeaponPool : public ResourcePool {
 public:
  void Instantiate(const engine::Template* objPrefabs) override;
  // The weapon component of the kind, added to the copied object.
  virtual Weapon* CreateWeapon(engine::GameObject* objUnit) = 0;

  engine::Ref<Weapon> m_Weapon;
};

class UserWeaponPool : public WeaponPool {
 public:
  Weapon* CreateWeapon(engine::GameObject* objUnit) override { return objUnit->AddComponent<UserWeapon>(); }
};

class AutoWeaponPool : public WeaponPool {
 public:
  Weapon* CreateWeapon(engine::GameObject* objUnit) override { return objUnit->AddComponent<AutoWeapon>(); }
};

class WeaponPoolGroup {
 public:
  virtual ~WeaponPoolGroup() = default;

  void CreateParent(engine::Transform* tranParent, std::string_view strName);
  // An idle weapon of that model, else a new one; none (logged) without a template of that name.
  Weapon* AddResource(std::string_view strResourceName);
  // The first idle entry whose weapon reports that model, taken off the idle list; none otherwise.
  std::unique_ptr<WeaponPool> GetUnuseResource(std::string_view strResourceName);
  std::unique_ptr<WeaponPool> CreateResourcePool(std::string_view strResourceName);
  // True when this group lent the weapon (it is now parked, idle and inactive).
  bool PopUseResource(Weapon* weapon);
  void PushUnuseResource(std::unique_ptr<WeaponPool> resource);
  void MoveObjectPoolParent(ResourcePool* resourcePool);
  // Forgets the entries whose weapon object was destroyed with its holder.
  void DropDestroyed();

  size_t useCount() const { return m_listUseResource.size(); }
  size_t unuseCount() const { return m_listUnuseResource.size(); }

  engine::Ref<engine::Transform> m_tranParent;
  std::vector<std::unique_ptr<WeaponPool>> m_listUseResource;
  std::vector<std::unique_ptr<WeaponPool>> m_listUnuseResource;

 protected:
  virtual std::unique_ptr<WeaponPool> CreateWeaponPool() = 0;
};

class UserWeaponPoolGroup : public WeaponPoolGroup {
 protected:
  std::unique_ptr<WeaponPool> CreateWeaponPool() override { return std::make_unique<UserWeaponPool>(); }
};

class AutoWeaponPoolGroup : public WeaponPoolGroup {
 protected:
  std::unique_ptr<WeaponPool> CreateWeaponPool() override { return std::make_unique<AutoWeaponPool>(); }
};

class WeaponPoolManager : public KilnSingleton<WeaponPoolManager> {
 public:
  // A weapon of that kind and model under the parent (local position zero, scale one, no rotation); none
  // for a kind without a group or a model without a template.
  Weapon* AddResource(WeaponType eType, std::string_view strResourceName, engine::Transform* tranParent);
  // The group that lent the weapon takes it back; a weapon no group lent changes nothing.
  void SubResource(Weapon* weapon);
  WeaponPoolGroup* GetPoolGroup(WeaponType eType) const;
  // WT_User and WT_Auto only; none for any other kind.
  WeaponPoolGroup* CreatePoolGroup(WeaponType eType);

  // The ship's weapons lent and taken back through this pool (made on first use): what the stage controller
  // hands the player's behaviour, PlayerAIManager::SetWeaponSource, before mounting weapons.
  static WeaponSource GetWeaponSource();

  std::map<WeaponType, std::unique_ptr<WeaponPoolGroup>> m_dicPoolGroup;
};
