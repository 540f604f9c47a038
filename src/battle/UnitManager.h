// The units of one stage in lists by role. It creates them (the player directly, every other unit through
// the unit pool), updates them once per frame from the back of the active list to the front, gives dead
// units back to their pool once their death animation has ended, and hands its lists to behaviours and
// weapons as callbacks.
//
// Invariant: a listed unit is in the active list and in the role lists of its kind (the player in the
// allies; a monster in the monsters; a boss in the monsters and the bosses; a special item in the monsters
// and the special items). Removal during the update pass waits for the end of the pass. Entries whose
// object has been destroyed are skipped and dropped after the pass.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/Unit.h"

class Player;
class Monster;
class Boss;
class SpecialItem;
class rtDataPlayer;
class rtDataMonster;
class rtDataSpecialItem;

class UnitManager {
 public:
  static constexpr float kMoveBackDistance = 30;

  explicit UnitManager(engine::Transform* tranUnit);
  // The listed units forget the manager's callbacks.
  ~UnitManager();
  UnitManager(const UnitManager&) = delete;
  UnitManager& operator=(const UnitManager&) = delete;

  void SetEvent(UnitEvent deadEvent) { OnDeadEvent = std::move(deadEvent); }
  // Walks the active list from the back: pause state brought in line with the manager's, active unpaused
  // units updated, dead units whose death animation has ended given back; then those leave every list.
  void OnUpdate();
  // Every unit's post-update (its projectiles), whatever its state.
  void OnPostUpdate();
  void OnPause(bool bPause);
  void OnStageDone();

  // The one player, created under the unit container on the first call.
  Player* OnCreatePlayer(const rtDataPlayer* dataPlayer, int nLevel);
  // From the pool; none (nothing listed) when the pool yields none.
  Monster* CreateMonster(const rtDataMonster* dataMonster, double dHP, double dAttack, engine::Vector3 vPos,
                         engine::Vector3 vDir);
  Boss* CreateBoss(const rtDataMonster* dataBoss, double dHP, double dAttack, engine::Vector3 vPos,
                   engine::Vector3 vDir);
  SpecialItem* CreateSpecialItem(const rtDataSpecialItem* dataItem, engine::Vector3 vPos);

  // The first unit with that id leaves each list.
  void DelUnit(int32_t nCUID);
  // Every unit of the monster, special-item, boss, active and ally lists is force-deleted and given back
  // (once per list it is in), the lists emptied; then the player is listed again.
  void AllDelUnit();

  Player* GetPlayer() const;
  engine::Vector3 GetPlayerPosition() const;
  const UnitList& GetAllys() const { return m_listAlly; }
  const UnitList& GetMonsters() const { return m_listMonster; }
  const UnitList& GetBoss() const { return m_listBoss; }
  const UnitList& GetSpecialItem() const { return m_listSpecialItem; }
  const UnitList& GetActiveUnits() const { return m_listActiveUnit; }
  bool IsPause() const { return m_bPause; }

  engine::Ref<Player> m_Player;
  UnitList m_listActiveUnit;
  UnitList m_listAlly;
  UnitList m_listMonster;
  UnitList m_listBoss;
  UnitList m_listSpecialItem;
  std::vector<int32_t> m_listDeactive;
  engine::Ref<engine::Transform> m_tranUnit;
  bool m_bPause = false;
  UnitEvent OnDeadEvent;

 private:
  static void RemoveFirst(UnitList& list, int32_t nCUID);
  static void DropDestroyed(UnitList& list);
  void ForceDelAll(UnitList& list);
  void UpdateEntry(Unit* unit);
  // A monster or boss from the pool gets its callbacks and enters the active and monster lists.
  template <class T>
  T* ListEnemy(T* unit);
  // The list callbacks handed to units.
  GetUnitListEvent MonstersEvent();
  GetUnitListEvent AllysEvent();
  UnitEvent DeadEvent();
};
