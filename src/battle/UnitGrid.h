// A broad phase for the hit tests against one enemy list: a uniform grid of the units' centres in the
// screen plane. A query hands back, in list order, every unit that could lie within a reach of a segment
// (a superset of what the exact tests accept), so the exact tests run on fewer units and find the same hits
// in the same order, with the same random draws, as a walk over the whole list. It also hands the units
// out nearest first from a point (the slot weapons' target search), equal distances in list order.
//
// The grid is rebuilt when it may be stale: in another frame, when the list changed, or once any unit's
// movement has placed it (MoveManager::MoveStamp). Units measured by collision spheres, and units at no
// finite place, are always handed back; so are units listed while a query is being answered. Short lists,
// and queries made while another is answered, walk the whole list.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/Unit.h"

class UnitGrid {
 public:
  static constexpr size_t kMinUnits = 32;
  static constexpr float kCellSize = 2;
  static constexpr int kMaxCellsPerAxis = 128;

  // Off: every query walks the whole list.
  void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
  bool IsEnabled() const { return m_bEnabled; }
  // Queries the grid answered (the others walked the list).
  uint64_t GridQueries() const { return m_nGridQueries; }

  // f(unit, centre) for the units of the list that may lie within fReach + their collision radius of the
  // segment a-b (z ignored), in list order, with the unit's position at z = 0 (read when the grid was built:
  // the same while it is fresh); null entries may be among them (centre zero).
  template <class F>
  void ForEachNear(const UnitList& list, engine::Vector3 a, engine::Vector3 b, float fReach, F&& f);

  // f(unit, position) for the units of the list whose measure, Distance(vOrigin, position) + fExtra, is below
  // fBelow, by increasing measure and, for equal measures, in list order, until f returns true. False when
  // the grid cannot answer (switched off, busy or a short list): the caller walks the list itself.
  template <class F>
  bool ForEachByDistance(const UnitList& list, engine::Vector3 vOrigin, float fExtra, float fBelow, F&& f);

 private:
  struct CellRange {
    int x0, y0, x1, y1;
  };
  struct Measured {
    float measure;
    uint32_t index;
  };

  static engine::Vector3 Flat(engine::Vector3 v) { return {v.x, v.y, 0}; }
  template <class F>
  static void WalkFrom(const UnitList& list, size_t nFirst, F& f);
  bool Fresh(const UnitList& list) const;
  void Build(const UnitList& list);
  // Lists, in order, the units of the cells the widened segment's box covers whose centres lie in that box,
  // and the ones always handed back; false (walk the list) for a segment at no finite place, or when the
  // centres span more than a float can hold.
  bool Collect(engine::Vector3 a, engine::Vector3 b, float fReach);
  // Orders the placed and the always-listed units by their measure from the origin (kept while the grid and
  // the origin stay the same).
  void SortByDistance(engine::Vector3 vOrigin, float fExtra);
  int CellX(float x) const;
  int CellY(float y) const;

  bool m_bEnabled = true;
  bool m_bBusy = false;
  bool m_bUnbounded = false;
  uint64_t m_nGridQueries = 0;
  // What the grid was built from.
  const UnitList* m_pList = nullptr;
  const engine::Ref<Unit>* m_pData = nullptr;
  size_t m_nSize = 0;
  uint64_t m_nFrame = 0;
  uint64_t m_nStamp = 0;
  uint64_t m_nBuilds = 0;
  // Cells: the units of cell c are m_cellUnits[m_cellStart[c] .. m_cellStart[c + 1]).
  float m_fMinX = 0, m_fMinY = 0, m_fMaxX = 0, m_fMaxY = 0, m_fInvCell = 1, m_fMaxRadius = 0;
  int m_nCellsX = 1, m_nCellsY = 1;
  std::vector<uint32_t> m_cellStart;
  std::vector<uint32_t> m_cellUnits;
  std::vector<uint32_t> m_unitCell;  // per list index; kNoCell for the ones always handed back
  std::vector<engine::Vector3> m_position;  // per list index
  std::vector<uint32_t> m_always;
  std::vector<uint32_t> m_candidates;
  // Non-null units by measure from m_vSortOrigin, made from build m_nSortBuild.
  std::vector<Measured> m_byDistance;
  uint64_t m_nSortBuild = 0;
  engine::Vector3 m_vSortOrigin;
  float m_fSortExtra = 0;
};

template <class F>
void UnitGrid::WalkFrom(const UnitList& list, size_t nFirst, F& f) {
  for (size_t i = nFirst; i < list.size(); ++i) {
    Unit* u = list[i].get();
    f(u, u ? Flat(u->GetPosition()) : engine::Vector3::zero());
  }
}

template <class F>
void UnitGrid::ForEachNear(const UnitList& list, engine::Vector3 a, engine::Vector3 b, float fReach, F&& f) {
  if (!m_bEnabled || m_bBusy || list.size() < kMinUnits) return WalkFrom(list, 0, f);
  if (!Fresh(list)) Build(list);
  if (!Collect(a, b, fReach)) return WalkFrom(list, 0, f);
  ++m_nGridQueries;
  m_bBusy = true;
  const size_t built = m_nSize;
  for (uint32_t i : m_candidates) {
    if (i >= list.size()) break;
    f(list[i].get(), Flat(m_position[i]));
  }
  // Units listed meanwhile (a death's pick-up) come last, as in a walk of the whole list.
  WalkFrom(list, built, f);
  m_bBusy = false;
}

template <class F>
bool UnitGrid::ForEachByDistance(const UnitList& list, engine::Vector3 vOrigin, float fExtra, float fBelow, F&& f) {
  if (!m_bEnabled || m_bBusy || list.size() < kMinUnits) return false;
  if (!Fresh(list)) Build(list);
  SortByDistance(vOrigin, fExtra);
  ++m_nGridQueries;
  for (const Measured& m : m_byDistance) {
    if (!(m.measure < fBelow)) break;
    if (Unit* u = list[m.index].get(); u && f(u, m_position[m.index])) break;
  }
  return true;
}
