// The unit pool: monsters, bosses and special items are made from their model templates the first time
// they are needed and afterwards lent out and taken back, never destroyed during play. One pool group per
// unit kind and model name: a group adds the unit component of its kind to every copy it makes, and a
// model name that two kinds use gets one group per kind, so a parked unit is never lent as another kind.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "battle/Unit.h"
#include "core/ObjectPoolManager.h"

class Monster;
class Boss;
class SpecialItem;
class rtDataMonster;
class rtDataSpecialItem;

// One pooled unit object and its unit component.
class UnitPool : public ResourcePool {
 public:
  void Instantiate(const engine::Template* objPrefabs) override;
  // Activates the object, then the unit is in play.
  void Active() override;
  void Deactive() override;
  // Adds the unit component of the entry's kind; none for another kind (the plain entry serves none).
  virtual Unit* CreateUnitByType(UnitType eType, engine::GameObject* objUnit);
  Unit* GetUnit() const { return m_Unit.get(); }

  engine::Ref<Unit> m_Unit;
};

class UnitMonsterPool : public UnitPool {
 public:
  Unit* CreateUnitByType(UnitType eType, engine::GameObject* objUnit) override;
};

class UnitBossPool : public UnitPool {
 public:
  Unit* CreateUnitByType(UnitType eType, engine::GameObject* objUnit) override;
};

class UnitSpecialItemPool : public UnitPool {
 public:
  Unit* CreateUnitByType(UnitType eType, engine::GameObject* objUnit) override;
};

class UnitPoolGroup : public PoolGroup {
 public:
  // The group's unit kind, fixed at its creation.
  explicit UnitPoolGroup(UnitType eType) : m_eUnitType(eType) {}

  // The most recently given back idle unit, else a new copy; none at the limit or without a template.
  Unit* AddUnitResource(const rtDataUnit* dataUnit, UnitType eType);
  // A new entry of the group's kind, its copy made, given its unit and parked; none (logged) without a
  // template.
  std::unique_ptr<UnitPool> CreateUnitResourcePool(UnitType eType, std::string_view strResourceName);
  // Takes a unit back (parked, deactivated); a unit it did not lend is left alone.
  void PopUseResource(Unit* unit);
  // A plain copy without a unit component.
  std::unique_ptr<ResourcePool> CreateResourcePool(std::string_view strResourceName) override;
  virtual std::unique_ptr<UnitPool> CreateUnitPool() { return std::make_unique<UnitPool>(); }
  UnitType unitType() const { return m_eUnitType; }

 protected:
  UnitType m_eUnitType;
};

class UnitMonsterPoolGroup : public UnitPoolGroup {
 public:
  UnitMonsterPoolGroup() : UnitPoolGroup(UT_Monster) {}
  std::unique_ptr<UnitPool> CreateUnitPool() override { return std::make_unique<UnitMonsterPool>(); }
  Monster* AddMonsterUnitResource(const rtDataMonster* dataMonster, double dHP, double dAttack,
                                  engine::Vector3 vPos, engine::Vector3 vDir);
};

class UnitBossPoolGroup : public UnitPoolGroup {
 public:
  UnitBossPoolGroup() : UnitPoolGroup(UT_Boss) {}
  std::unique_ptr<UnitPool> CreateUnitPool() override { return std::make_unique<UnitBossPool>(); }
  Boss* AddMonsterUnitResource(const rtDataMonster* dataBoss, double dHP, double dAttack, engine::Vector3 vPos,
                               engine::Vector3 vDir);
};

class UnitSpecialItemPoolGroup : public UnitPoolGroup {
 public:
  UnitSpecialItemPoolGroup() : UnitPoolGroup(UT_SpecialItem) {}
  std::unique_ptr<UnitPool> CreateUnitPool() override { return std::make_unique<UnitSpecialItemPool>(); }
  SpecialItem* AddSpecialItemUnitResource(const rtDataSpecialItem* dataItem, engine::Vector3 vPos);
};

class UnitPoolManager : public ObjectPoolManager<UnitPoolManager> {
 public:
  static constexpr const char* kContainerPrefix = "POOL_Unit_";

  // A new group of the kind's class (monster, boss, special item), its container "POOL_Unit_" + the name
  // under the manager; none (logged) for another kind.
  PoolGroup* CreatePoolGroup(UnitType eUnitType, std::string_view strResourceName, int nMaxCount, bool bOverCreate,
                             bool bNonDestroy);
  // The group of a kind and a model name, or none.
  UnitPoolGroup* GetUnitPoolGroup(UnitType eUnitType, std::string_view strResourceName) const;

  // Lent, set up (row, HP, attack, initial state), placed and active; none when the row or the template is
  // missing.
  Monster* CreateMonster(const rtDataMonster* dataMonster, double dHP, double dAttack, engine::Vector3 vPos,
                         engine::Vector3 vDir);
  Boss* CreateBoss(const rtDataMonster* dataBoss, double dHP, double dAttack, engine::Vector3 vPos,
                   engine::Vector3 vDir);
  SpecialItem* CreateSpecialItem(const rtDataSpecialItem* dataItem, engine::Vector3 vPos);
  // The group of the unit's kind and model takes it back; nothing for a unit no group lent.
  void SubUnitResource(Unit* unit);

 protected:
  // A plain group (it makes no units) under the bare name.
  PoolGroup* CreatePoolGroup(std::string_view strName, int nMaxCount, bool bOverCreate, bool bNonDestroy) override;

 private:
  // The kind's digit and the name, in a reused buffer (valid until the next call).
  std::string_view GroupKey(UnitType eUnitType, std::string_view strResourceName) const;
  template <class G>
  G* GroupFor(UnitType eUnitType, const rtDataUnit* row);

  mutable std::string m_strKey;
};
