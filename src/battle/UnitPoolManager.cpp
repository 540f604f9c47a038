/*
 * Lends units out of pool groups and takes them back. A create call finds or makes the group for
 * the row's kind and model name, the group reuses an idle entry or builds a new one, and the unit
 * is then set up from the row and placed. Giving back goes through the same key, taken from the
 * unit itself, to the group that lent it. The casts to concrete unit and group classes are
 * unchecked and rest on each key naming a single kind.
 */
#include "battle/UnitPoolManager.h"

#include "battle/Monster.h"
#include "battle/SpecialItem.h"
#include "core/ResourceManager.h"
#include "data/rtDataRows.h"

namespace {

const char* KindName(UnitType eType) {
  switch (eType) {
    case UT_Player: return "player";
    case UT_Monster: return "monster";
    case UT_Boss: return "boss";
    case UT_SpecialItem: return "special item";
  }
  // Reached by values outside the enum, such as the -1 that a plain group carries.
  return "unknown";
}

// The unit template of that name; none, logged, without one.
engine::Template* UnitPrefab(std::string_view strResourceName) {
  ResourceManager* resources = ResourceManager::Instance();
  engine::Template* prefab = resources ? resources->GetUnitPrefab(strResourceName) : nullptr;
  if (!prefab) engine::LogError("ResourcePool.DoLoadFailed() - failed. name = " + std::string(strResourceName));
  return prefab;
}

// A lent monster or boss set up for play.
template <class T>
T* Prepare(Unit* lent, const rtDataMonster* row, double dHP, double dAttack, engine::Vector3 vPos,
           engine::Vector3 vDir) {
  auto* unit = static_cast<T*>(lent);
  if (!unit) return nullptr;
  // This setup runs on every loan, for a reused unit as well as a new copy, so whatever must start
  // afresh for a new life belongs in these calls and not in the creation of the component.
  unit->SetData(row, dHP, dAttack);
  unit->InitState();
  unit->SetInitMoveInfo(vPos, vDir);
  unit->SetActive(true);
  return unit;
}

template <class T>
Unit* AddUnitOfKind(UnitType wanted, UnitType eType, engine::GameObject* objUnit) {
  // A kind mismatch yields null, which CreateUnitResourcePool turns into a logged failure.
  if (eType != wanted || !objUnit) return nullptr;
  return objUnit->AddComponent<T>();
}

}  // namespace

// ---- UnitPool ----

void UnitPool::Instantiate(const engine::Template* objPrefabs) {
  if (objPrefabs) m_objResource = engine::CurrentEngine().Instantiate(*objPrefabs);
}

void UnitPool::Active() {
  ResourcePool::Active();
  // m_Unit is empty in an entry made by CreateResourcePool, so here only the object itself is
  // switched.
  if (Unit* u = m_Unit.get()) u->SetActive(true);
}

void UnitPool::Deactive() {
  ResourcePool::Deactive();
  if (Unit* u = m_Unit.get()) u->SetActive(false);
}

Unit* UnitPool::CreateUnitByType(UnitType /*eType*/, engine::GameObject* /*objUnit*/) { return nullptr; }

Unit* UnitMonsterPool::CreateUnitByType(UnitType eType, engine::GameObject* objUnit) {
  return AddUnitOfKind<Monster>(UT_Monster, eType, objUnit);
}

Unit* UnitBossPool::CreateUnitByType(UnitType eType, engine::GameObject* objUnit) {
  return AddUnitOfKind<Boss>(UT_Boss, eType, objUnit);
}

Unit* UnitSpecialItemPool::CreateUnitByType(UnitType eType, engine::GameObject* objUnit) {
  return AddUnitOfKind<SpecialItem>(UT_SpecialItem, eType, objUnit);
}

// ---- UnitPoolGroup ----

std::unique_ptr<ResourcePool> UnitPoolGroup::CreateResourcePool(std::string_view strResourceName) {
  engine::Template* prefab = UnitPrefab(strResourceName);
  if (!prefab) return nullptr;
  auto entry = std::make_unique<UnitPool>();
  entry->Instantiate(prefab);
  MoveObjectPoolParent(entry.get());
  return entry;
}

// The entry's class comes from the virtual CreateUnitPool, and that class decides which kind it
// accepts. The group's own m_eUnitType is used only in the error text.
std::unique_ptr<UnitPool> UnitPoolGroup::CreateUnitResourcePool(UnitType eType, std::string_view strResourceName) {
  engine::Template* prefab = UnitPrefab(strResourceName);
  if (!prefab) return nullptr;
  std::unique_ptr<UnitPool> entry = CreateUnitPool();
  entry->Instantiate(prefab);
  engine::GameObject* copy = entry->GetObject();
  if (!copy) return nullptr;
  entry->m_Unit = entry->CreateUnitByType(eType, copy);
  if (!entry->m_Unit) {
    engine::LogError("UnitPool: a " + std::string(KindName(m_eUnitType)) + " group cannot make a " +
                     KindName(eType) + " of '" + std::string(strResourceName) + "'");
    // The copy already exists in the engine at this point, so it is destroyed before the entry is
    // given up.
    copy->engine().Destroy(copy);
    return nullptr;
  }
  // Comes last, so only a copy that has its unit is placed with the group's parked objects.
  MoveObjectPoolParent(entry.get());
  return entry;
}

Unit* UnitPoolGroup::AddUnitResource(const rtDataUnit* dataUnit, UnitType eType) {
  if (!dataUnit) return nullptr;
  ResourcePool* entry = GetUnuseResource();
  // An idle object destroyed by someone else is dropped.
  while (entry && !static_cast<UnitPool*>(entry)->GetUnit()) {
    DestroyHolder(entry);
    entry = GetUnuseResource();
  }
  if (!entry) {
    // Lent and idle entries both count toward the limit. With a maximum of 5 and no over-creation,
    // a sixth unit is refused while five are lent. A negative maximum is raised to 0 first,
    // because cast to size_t it would become a huge limit.
    size_t made = m_listUseResource.size() + m_stackUnuseResource.size();
    if (!m_bOverCreate && made >= static_cast<size_t>(std::max(0, m_nCreateMaxCount))) return nullptr;
    std::unique_ptr<UnitPool> fresh = CreateUnitResourcePool(eType, dataUnit->m_strModelName);
    if (!fresh) return nullptr;
    entry = Adopt(std::move(fresh));
  }
  // Both paths meet here: a reused entry and a new one are recorded as lent in the same way before
  // they are activated.
  m_listUseResource.push_back(entry);
  entry->Active();
  return static_cast<UnitPool*>(entry)->GetUnit();
}

void UnitPoolGroup::PopUseResource(Unit* unit) {
  // The base group identifies an entry by its game object, not by its unit component.
  if (unit) PoolGroup::PopUseResource(&unit->gameObject());
}

Monster* UnitMonsterPoolGroup::AddMonsterUnitResource(const rtDataMonster* dataMonster, double dHP, double dAttack,
                                                      engine::Vector3 vPos, engine::Vector3 vDir) {
  return Prepare<Monster>(AddUnitResource(dataMonster, UT_Monster), dataMonster, dHP, dAttack, vPos, vDir);
}

Boss* UnitBossPoolGroup::AddMonsterUnitResource(const rtDataMonster* dataBoss, double dHP, double dAttack,
                                                engine::Vector3 vPos, engine::Vector3 vDir) {
  return Prepare<Boss>(AddUnitResource(dataBoss, UT_Boss), dataBoss, dHP, dAttack, vPos, vDir);
}

SpecialItem* UnitSpecialItemPoolGroup::AddSpecialItemUnitResource(const rtDataSpecialItem* dataItem,
                                                                  engine::Vector3 vPos) {
  // Does not use Prepare because an item's SetData takes no HP or attack and its direction is
  // fixed to forward. A null row has already come back as null from AddUnitResource.
  auto* item = static_cast<SpecialItem*>(AddUnitResource(dataItem, UT_SpecialItem));
  if (!item) return nullptr;
  item->SetData(dataItem);
  item->InitState();
  item->SetInitMoveInfo(vPos, engine::Vector3::forward());
  item->SetActive(true);
  return item;
}

// ---- UnitPoolManager ----

std::string_view UnitPoolManager::GroupKey(UnitType eUnitType, std::string_view strResourceName) const {
  // A kind with value 1 and the model "Bat" give "1:Bat". One character holds the kind, so values
  // above 9 would no longer be digits. The next call overwrites the buffer, so two keys cannot be
  // held at once, not even from a const method.
  m_strKey.clear();
  m_strKey.push_back(static_cast<char>('0' + static_cast<int>(eUnitType)));
  m_strKey.push_back(':');
  m_strKey.append(strResourceName);
  return m_strKey;
}

PoolGroup* UnitPoolManager::CreatePoolGroup(UnitType eUnitType, std::string_view strResourceName, int nMaxCount,
                                            bool bOverCreate, bool bNonDestroy) {
  std::unique_ptr<PoolGroup> group;
  switch (eUnitType) {
    case UT_Monster: group = std::make_unique<UnitMonsterPoolGroup>(); break;
    case UT_Boss: group = std::make_unique<UnitBossPoolGroup>(); break;
    case UT_SpecialItem: group = std::make_unique<UnitSpecialItemPoolGroup>(); break;
    default:
      engine::LogError("UnitPoolManager: no pool for a " + std::string(KindName(eUnitType)) + " ('" +
                       std::string(strResourceName) + "')");
      return nullptr;
  }
  group->Init(nMaxCount, bOverCreate, bNonDestroy);
  // The container's name leaves out the kind, so two kinds sharing a model get containers of the
  // same name; only the key tells the groups apart.
  group->CreateParent(&transform(), kContainerPrefix + std::string(strResourceName));
  return RegisterPoolGroup(GroupKey(eUnitType, strResourceName), std::move(group));
}

PoolGroup* UnitPoolManager::CreatePoolGroup(std::string_view strName, int nMaxCount, bool bOverCreate,
                                            bool bNonDestroy) {
  // The -1 matches no unit kind, and the base entry class refuses to add a unit, so
  // AddUnitResource cannot build one in this group.
  auto group = std::make_unique<UnitPoolGroup>(static_cast<UnitType>(-1));
  group->Init(nMaxCount, bOverCreate, bNonDestroy);
  group->CreateParent(&transform(), kContainerPrefix + std::string(strName));
  return RegisterPoolGroup(strName, std::move(group));
}

UnitPoolGroup* UnitPoolManager::GetUnitPoolGroup(UnitType eUnitType, std::string_view strResourceName) const {
  return static_cast<UnitPoolGroup*>(GetPoolGroup(GroupKey(eUnitType, strResourceName)));
}

// G must be the class that CreatePoolGroup makes for eUnitType, since nothing checks the casts.
template <class G>
G* UnitPoolManager::GroupFor(UnitType eUnitType, const rtDataUnit* row) {
  if (!row) return nullptr;
  if (UnitPoolGroup* present = GetUnitPoolGroup(eUnitType, row->m_strModelName)) return static_cast<G*>(present);
  // The maximum of 0 has no effect because over-creation is on: the group grows by one copy
  // whenever no idle unit is left.
  return static_cast<G*>(CreatePoolGroup(eUnitType, row->m_strModelName, 0, true, false));
}

Monster* UnitPoolManager::CreateMonster(const rtDataMonster* dataMonster, double dHP, double dAttack,
                                        engine::Vector3 vPos, engine::Vector3 vDir) {
  auto* group = GroupFor<UnitMonsterPoolGroup>(UT_Monster, dataMonster);
  return group ? group->AddMonsterUnitResource(dataMonster, dHP, dAttack, vPos, vDir) : nullptr;
}

Boss* UnitPoolManager::CreateBoss(const rtDataMonster* dataBoss, double dHP, double dAttack, engine::Vector3 vPos,
                                  engine::Vector3 vDir) {
  auto* group = GroupFor<UnitBossPoolGroup>(UT_Boss, dataBoss);
  return group ? group->AddMonsterUnitResource(dataBoss, dHP, dAttack, vPos, vDir) : nullptr;
}

SpecialItem* UnitPoolManager::CreateSpecialItem(const rtDataSpecialItem* dataItem, engine::Vector3 vPos) {
  auto* group = GroupFor<UnitSpecialItemPoolGroup>(UT_SpecialItem, dataItem);
  return group ? group->AddSpecialItemUnitResource(dataItem, vPos) : nullptr;
}

void UnitPoolManager::SubUnitResource(Unit* unit) {
  if (!unit) return;
  // The key is rebuilt from the unit's present type and model name, so neither may change while it
  // is lent, or its group will not be found.
  if (UnitPoolGroup* group = GetUnitPoolGroup(unit->GetUnitType(), unit->GetModelName())) group->PopUseResource(unit);
}
