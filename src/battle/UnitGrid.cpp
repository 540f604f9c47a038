#include "battle/UnitGrid.h"

#include <algorithm>
#include <cmath>

#include "battle/MoveManager.h"

using engine::Vector3;

namespace {

constexpr uint32_t kNoCell = UINT32_MAX;
// Widens every query a little, so that rounding in the exact tests never reaches past it.
constexpr float kMargin = 1e-3f;

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

bool UnitGrid::Fresh(const UnitList& list) const {
  return m_pList == &list && m_pData == list.data() && m_nSize == list.size() &&
         m_nFrame == engine::CurrentEngine().time().frameCount() && m_nStamp == MoveManager::MoveStamp();
}

// The cell of a coordinate, clamped to the grid (for c >= 1 the conversion rounds down as floor does).
static int ClampedCell(float c, int nCells) {
  return c < 1 ? 0 : (c >= static_cast<float>(nCells - 1) ? nCells - 1 : static_cast<int>(c));
}

int UnitGrid::CellX(float x) const { return ClampedCell((x - m_fMinX) * m_fInvCell, m_nCellsX); }

int UnitGrid::CellY(float y) const { return ClampedCell((y - m_fMinY) * m_fInvCell, m_nCellsY); }

void UnitGrid::Build(const UnitList& list) {
  m_pList = &list;
  m_pData = list.data();
  m_nSize = list.size();
  m_nFrame = engine::CurrentEngine().time().frameCount();
  m_nStamp = MoveManager::MoveStamp();
  ++m_nBuilds;
  m_always.clear();
  m_unitCell.assign(m_nSize, kNoCell);
  m_position.assign(m_nSize, Vector3::zero());
  // Bounds of the centres placed in cells.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool any = false;
  m_fMaxRadius = 0;
  for (size_t i = 0; i < m_nSize; ++i) {
    Unit* u = list[i].get();
    if (!u) continue;
    Vector3 p = u->GetPosition();
    m_position[i] = p;
    if (u->IsSphereCol() || !Finite(p.x) || !Finite(p.y) || !Finite(u->GetColRadius())) {
      m_always.push_back(static_cast<uint32_t>(i));
      continue;
    }
    minX = any ? std::min(minX, p.x) : p.x, maxX = any ? std::max(maxX, p.x) : p.x;
    minY = any ? std::min(minY, p.y) : p.y, maxY = any ? std::max(maxY, p.y) : p.y;
    any = true;
    m_fMaxRadius = std::max(m_fMaxRadius, u->GetColRadius());
    m_unitCell[i] = 0;  // placed below
  }
  float extent = std::max(maxX - minX, maxY - minY);
  // Centres too far apart for a float extent: queries walk the whole list.
  m_bUnbounded = !Finite(extent);
  if (m_bUnbounded) extent = 0;
  float cell = std::max(kCellSize, extent / static_cast<float>(kMaxCellsPerAxis - 1));
  m_fMinX = minX, m_fMinY = minY, m_fMaxX = maxX, m_fMaxY = maxY, m_fInvCell = 1 / cell;
  m_nCellsX = m_bUnbounded ? 1 : std::min(kMaxCellsPerAxis, static_cast<int>((maxX - minX) * m_fInvCell) + 1);
  m_nCellsY = m_bUnbounded ? 1 : std::min(kMaxCellsPerAxis, static_cast<int>((maxY - minY) * m_fInvCell) + 1);
  // Counting sort of the placed units by cell.
  m_cellStart.assign(static_cast<size_t>(m_nCellsX * m_nCellsY) + 1, 0);
  for (size_t i = 0; i < m_nSize; ++i) {
    if (m_unitCell[i] == kNoCell) continue;
    const Vector3& p = m_position[i];
    m_unitCell[i] = static_cast<uint32_t>(CellY(p.y) * m_nCellsX + CellX(p.x));
    ++m_cellStart[m_unitCell[i] + 1];
  }
  for (size_t c = 1; c < m_cellStart.size(); ++c) m_cellStart[c] += m_cellStart[c - 1];
  m_cellUnits.resize(m_cellStart.back());
  std::vector<uint32_t>& fill = m_candidates;  // scratch: the next free place of each cell
  fill.assign(m_cellStart.begin(), m_cellStart.end() - 1);
  for (size_t i = 0; i < m_nSize; ++i)
    if (m_unitCell[i] != kNoCell) m_cellUnits[fill[m_unitCell[i]]++] = static_cast<uint32_t>(i);
  m_candidates.clear();
}

bool UnitGrid::Collect(Vector3 a, Vector3 b, float fReach) {
  if (m_bUnbounded) return false;
  float reach = fReach + m_fMaxRadius + kMargin;
  float x0 = std::min(a.x, b.x) - reach, x1 = std::max(a.x, b.x) + reach;
  float y0 = std::min(a.y, b.y) - reach, y1 = std::max(a.y, b.y) + reach;
  if (!Finite(x0) || !Finite(x1) || !Finite(y0) || !Finite(y1)) return false;
  m_candidates.clear();
  // Only centres inside the widened box can be near enough; none of the placed ones when it misses them all.
  if (x1 >= m_fMinX && x0 <= m_fMaxX && y1 >= m_fMinY && y0 <= m_fMaxY) {
    const CellRange r{CellX(x0), CellY(y0), CellX(x1), CellY(y1)};
    // The cells of a row are stored one after another, so a row's units are one run.
    for (int y = r.y0; y <= r.y1; ++y) {
      size_t row = static_cast<size_t>(y * m_nCellsX);
      for (uint32_t k = m_cellStart[row + r.x0], end = m_cellStart[row + r.x1 + 1]; k < end; ++k) {
        uint32_t i = m_cellUnits[k];
        const Vector3& p = m_position[i];
        if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) m_candidates.push_back(i);
      }
    }
  }
  // Each unit is in one cell or in the always list: sorting gives list order without repeats.
  m_candidates.insert(m_candidates.end(), m_always.begin(), m_always.end());
  if (m_candidates.size() > 1) std::sort(m_candidates.begin(), m_candidates.end());
  return true;
}

void UnitGrid::SortByDistance(Vector3 vOrigin, float fExtra) {
  if (m_nSortBuild == m_nBuilds && m_vSortOrigin == vOrigin && m_fSortExtra == fExtra) return;
  m_nSortBuild = m_nBuilds, m_vSortOrigin = vOrigin, m_fSortExtra = fExtra;
  m_byDistance.clear();
  for (size_t i = 0; i < m_nSize; ++i) {
    if (!m_pData[i].get()) continue;
    float m = Vector3::Distance(vOrigin, m_position[i]) + fExtra;
    // A measure that is not a number is below no bound.
    if (m == m) m_byDistance.push_back({m, static_cast<uint32_t>(i)});
  }
  std::sort(m_byDistance.begin(), m_byDistance.end(), [](const Measured& a, const Measured& b) {
    return a.measure < b.measure || (a.measure == b.measure && a.index < b.index);
  });
}
