/*
 * Returns a reference, so the empty fallback list must be static.
 */
#include "battle/AIManager.h"

const UnitList& AIManager::GetEnemyList() const {
  static const UnitList kNone;
  return OnGetEnemyListEvent ? OnGetEnemyListEvent() : kNone;
}
