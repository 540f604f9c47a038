/*
 * Keeps a stage's units in one active list, which drives the frame calls, and in role lists that
 * other code reads. Creation gives a unit its callbacks and then lists it; the callbacks point
 * back to the manager, so they are valid only while it lives. In the update pass a finished unit
 * goes back to the pool at once, but its id is only queued, and the lists shrink after the walk.
 */
#include "battle/UnitManager.h"

#include <algorithm>

#include "battle/Monster.h"
#include "battle/MoveManager.h"
#include "battle/Player.h"
#include "battle/SpecialItem.h"
#include "battle/UnitPoolManager.h"
#include "core/TremicFunction.h"

UnitManager::UnitManager(engine::Transform* tranUnit) : m_tranUnit(tranUnit) {}

UnitManager::~UnitManager() {
  // The callbacks capture this manager, so they must be gone before it is; a unit in both lists is
  // cleared twice.
  for (UnitList* list : {&m_listActiveUnit, &m_listMonster})
    for (const engine::Ref<Unit>& r : *list)
      if (Unit* unit = r.get()) unit->ClearEvents();
}

GetUnitListEvent UnitManager::MonstersEvent() {
  // Refers to the live list, so a holder sees later additions and removals and must not keep
  // iterators across them.
  return [this]() -> const UnitList& { return m_listMonster; };
}

GetUnitListEvent UnitManager::AllysEvent() {
  return [this]() -> const UnitList& { return m_listAlly; };
}

UnitEvent UnitManager::DeadEvent() {
  // OnDeadEvent is read when the callback runs, so a handler set later also serves units that are
  // already listed.
  return [this](Unit* unit) {
    if (OnDeadEvent) OnDeadEvent(unit);
  };
}

void UnitManager::UpdateEntry(Unit* unit) {
  // Comes before the update so that a unit listed while the manager is paused is paused before it
  // could be updated.
  if (unit->IsPause() != m_bPause) unit->OnPause(m_bPause);
  if (unit->IsActive() && !unit->IsPause()) unit->OnUpdate();
  // Stands outside the update condition, so a dead unit is given back even when it is inactive or
  // paused.
  if (unit->IsDead() && unit->IsDeadAniDone()) {
    if (UnitPoolManager* pool = UnitPoolManager::Instance()) pool->SubUnitResource(unit);
    m_listDeactive.push_back(unit->GetCUID());
  }
}

void UnitManager::OnUpdate() {
  for (size_t i = m_listActiveUnit.size(); i-- > 0;) {
    // A unit's update may add units (behind the walk) or, through a callback, remove some.
    if (i >= m_listActiveUnit.size()) continue;
    if (Unit* unit = m_listActiveUnit[i].get()) UpdateEntry(unit);
  }
  // Erasing during the walk would shift the entries behind the erased one. A dead boss leaves
  // three lists here: active, monsters and bosses.
  for (int32_t id : m_listDeactive) DelUnit(id);
  m_listDeactive.clear();
  for (UnitList* list : {&m_listActiveUnit, &m_listAlly, &m_listMonster, &m_listBoss, &m_listSpecialItem})
    DropDestroyed(*list);
}

void UnitManager::OnPostUpdate() {
  for (size_t i = m_listActiveUnit.size(); i-- > 0;) {
    if (i >= m_listActiveUnit.size()) continue;
    if (Unit* unit = m_listActiveUnit[i].get()) unit->OnPostUpdate();
  }
}

void UnitManager::OnPause(bool bPause) {
  m_bPause = bPause;
  for (size_t i = 0; i < m_listActiveUnit.size(); ++i)
    if (Unit* unit = m_listActiveUnit[i].get()) unit->OnPause(bPause);
}

void UnitManager::OnStageDone() {
  for (size_t i = 0; i < m_listActiveUnit.size(); ++i)
    if (Unit* unit = m_listActiveUnit[i].get()) unit->OnStageDone();
}

Player* UnitManager::OnCreatePlayer(const rtDataPlayer* dataPlayer, int nLevel) {
  // A later call returns the existing player and ignores the data and level passed in.
  if (Player* present = m_Player.get()) return present;
  // Made as an active root so that its creation step runs now, then placed under the container (which
  // may be hidden).
  engine::GameObject* obj = TremicFunction::CreateObject(nullptr);
  obj->SetName("Player");
  Player* player = obj->AddComponent<Player>();
  TremicFunction::AttachParent(m_tranUnit.get(), &obj->transform());
  player->SetEvent(MonstersEvent(), DeadEvent());
  player->SetData(dataPlayer);
  player->SetLevel(nLevel);
  player->SetActive(true);
  m_Player = player;
  m_listActiveUnit.emplace_back(player);
  m_listAlly.emplace_back(player);
  return player;
}

template <class T>
T* UnitManager::ListEnemy(T* unit) {
  if (!unit) return nullptr;
  unit->SetEvent(MonstersEvent(), AllysEvent(), DeadEvent());
  m_listActiveUnit.emplace_back(unit);
  m_listMonster.emplace_back(unit);
  return unit;
}

Monster* UnitManager::CreateMonster(const rtDataMonster* dataMonster, double dHP, double dAttack,
                                    engine::Vector3 vPos, engine::Vector3 vDir) {
  UnitPoolManager* pool = UnitPoolManager::Instance();
  return ListEnemy(pool ? pool->CreateMonster(dataMonster, dHP, dAttack, vPos, vDir) : nullptr);
}

Boss* UnitManager::CreateBoss(const rtDataMonster* dataBoss, double dHP, double dAttack, engine::Vector3 vPos,
                              engine::Vector3 vDir) {
  UnitPoolManager* pool = UnitPoolManager::Instance();
  Boss* boss = ListEnemy(pool ? pool->CreateBoss(dataBoss, dHP, dAttack, vPos, vDir) : nullptr);
  if (boss) m_listBoss.emplace_back(boss);
  return boss;
}

SpecialItem* UnitManager::CreateSpecialItem(const rtDataSpecialItem* dataItem, engine::Vector3 vPos) {
  UnitPoolManager* pool = UnitPoolManager::Instance();
  SpecialItem* item = pool ? pool->CreateSpecialItem(dataItem, vPos) : nullptr;
  if (!item) return nullptr;
  item->SetEvent(nullptr, DeadEvent());
  engine::Vector3 from = GetPlayerPosition();
  // The point lies on the line from the player through the spawn position, 30 units from the
  // player however far away the item spawns. With the player at the origin and the item at (0, 10,
  // 0) it is (0, 30, 0).
  item->SetMoveBackPos(from + (vPos - from).normalized() * kMoveBackDistance);
  m_listActiveUnit.emplace_back(item);
  m_listMonster.emplace_back(item);
  m_listSpecialItem.emplace_back(item);
  return item;
}

void UnitManager::RemoveFirst(UnitList& list, int32_t nCUID) {
  auto it = std::find_if(list.begin(), list.end(), [nCUID](const engine::Ref<Unit>& r) {
    const Unit* u = r.get();
    // An entry whose object is destroyed has no id to compare; DropDestroyed removes those.
    return u && u->GetCUID() == nCUID;
  });
  if (it != list.end()) list.erase(it);
}

void UnitManager::DropDestroyed(UnitList& list) {
  std::erase_if(list, [](const engine::Ref<Unit>& r) { return !r; });
}

void UnitManager::DelUnit(int32_t nCUID) {
  for (UnitList* list : {&m_listActiveUnit, &m_listAlly, &m_listMonster, &m_listBoss, &m_listSpecialItem})
    RemoveFirst(*list, nCUID);
}

void UnitManager::ForceDelAll(UnitList& list) {
  UnitPoolManager* pool = UnitPoolManager::Instance();
  for (size_t i = 0; i < list.size(); ++i) {
    Unit* unit = list[i].get();
    if (!unit) continue;
    // Runs once per list, so a boss gets this call three times and the player twice.
    unit->OnForceDel();
    if (pool) pool->SubUnitResource(unit);
  }
  list.clear();
}

void UnitManager::AllDelUnit() {
  for (UnitList* list : {&m_listMonster, &m_listSpecialItem, &m_listBoss, &m_listActiveUnit, &m_listAlly})
    ForceDelAll(*list);
  if (Player* player = m_Player.get()) {
    m_listActiveUnit.emplace_back(player);
    m_listAlly.emplace_back(player);
  }
}

Player* UnitManager::GetPlayer() const { return m_Player.get(); }

engine::Vector3 UnitManager::GetPlayerPosition() const {
  const Player* p = m_Player.get();
  // Without a player the origin stands in, so a special item's move-back point is then measured
  // from there.
  return p ? p->GetPosition() : engine::Vector3::zero();
}
