/*
 * Lays out the rows of a scrolling list in a grid and keeps track of which one is selected.
 * Vertical lists fill a line from left to right and go down; horizontal ones fill a column
 * downwards and go right. Creating rows and repositioning them share one cursor, which
 * CalNextItemPosition moves from cell to cell. During a drag the scroll offset is turned into the
 * index of the first entry in view and passed to UpdateDragList. Lookup and selection go by each
 * row's m_Index.
 */
#include "ui/UIListBase.h"

#include <cmath>

#include "engine/engine.h"

using engine::ScrollMovement;

void UIListBase::Init() {
  if (!m_ScrollView) return;
  m_ScrollView->onDragStarted = [this] { m_bDrag = true; };
  // The flag is cleared when the view stops moving, not when the drag is let go, so UpdateDrag
  // keeps following the list while it glides on.
  m_ScrollView->onStoppedMoving = [this] { m_bDrag = false; };
  const engine::Panel* panel = m_ScrollView->panel();
  const float w = panel ? panel->baseClipRegion.z : 0;
  const float h = panel ? panel->baseClipRegion.w : 0;
  if (GetScrollViewMovement() == ScrollMovement::Vertical) {
    // Rows that fit in the clip area plus three spare ones, times the columns: a height of 500
    // with rows of 120 gives 4 + 3 = 7, and two columns make it 14. The item size must not be
    // zero.
    m_nShowFullCount = static_cast<int>(h / static_cast<float>(m_nItemHeight)) + 3;
    if (m_nHorizontalCount > 0) m_nShowFullCount *= m_nHorizontalCount;
  } else if (GetScrollViewMovement() == ScrollMovement::Horizontal) {
    m_nShowFullCount = static_cast<int>(w / static_cast<float>(m_nItemWidth)) + 3;
    if (m_nVerticalCount > 0) m_nShowFullCount *= m_nVerticalCount;
  }
}

void UIListBase::CalNextItemPosition(float& fPosGab_X, float& fPosGab_Y, int nWidth, int nHeight, int /*nIndex*/) {
  switch (GetScrollViewMovement()) {
    case ScrollMovement::Vertical:
      fPosGab_X += static_cast<float>(nWidth);
      // With three columns of width 100 the cursor takes x = 0, 100 and 200, then returns to 0 one
      // line lower. A column count of 0 or 1 wraps after every item, which makes a plain list.
      if (fPosGab_X >= static_cast<float>(nWidth * m_nHorizontalCount)) {
        fPosGab_X = 0;
        fPosGab_Y -= static_cast<float>(nHeight);
      }
      break;
    case ScrollMovement::Horizontal:
      fPosGab_Y -= static_cast<float>(nHeight);
      // The same wrap for columns; y grows downwards as a negative number, so the limit is
      // negative too.
      if (fPosGab_Y <= -static_cast<float>(nHeight * m_nVerticalCount)) {
        fPosGab_Y = 0;
        fPosGab_X += static_cast<float>(nWidth);
      }
      break;
    default: break;
  }
}

void UIListBase::StartCursor(int nStartIndex, float& fPosGab_X, float& fPosGab_Y) const {
  fPosGab_X = fPosGab_Y = 0;
  switch (GetScrollViewMovement()) {
    case ScrollMovement::Vertical: {
      int perLine = m_nHorizontalCount > 0 ? m_nHorizontalCount : 1;
      fPosGab_X = static_cast<float>((nStartIndex % perLine) * m_nItemWidth);
      fPosGab_Y = -static_cast<float>((nStartIndex / perLine) * m_nItemHeight);
      break;
    }
    case ScrollMovement::Horizontal: {
      int perColumn = m_nVerticalCount > 0 ? m_nVerticalCount : 1;
      fPosGab_X = static_cast<float>((nStartIndex / perColumn) * m_nItemWidth);
      fPosGab_Y = -static_cast<float>((nStartIndex % perColumn) * m_nItemHeight);
      break;
    }
    default: break;
  }
}

void UIListBase::SetScrollViewBounds(UIScrollViewOptimize* scrollViewOptimize, int nListFullCount, int nOffSet) {
  if (!scrollViewOptimize) return;
  const engine::Panel* panel = scrollViewOptimize->panel();
  const float clipW = panel ? panel->baseClipRegion.z : 0;
  const float clipH = panel ? panel->baseClipRegion.w : 0;
  const engine::Vector3 grid = m_tranGrid ? m_tranGrid->localPosition() : engine::Vector3::zero();
  const float offset = static_cast<float>(nOffSet);
  const float n = static_cast<float>(nListFullCount);
  engine::Vector3 center, size;
  switch (GetScrollViewMovement()) {
    case ScrollMovement::Vertical: {
      // A line that is only partly filled still needs its full height, so the count is rounded up:
      // 7 entries in 3 columns take 3 lines.
      float lines = m_nHorizontalCount >= 2 ? std::ceil(n / static_cast<float>(m_nHorizontalCount)) : n;
      float content = lines * static_cast<float>(m_nItemHeight);
      // Content shorter than the view is stretched to the view's height, so the bounds are never
      // smaller than the visible area.
      if (clipH > content) content = clipH;
      content = std::trunc(content);
      size = {clipW, offset + content, 0};
      // Rows are placed by their centres, so the top edge lies half an item above the grid's
      // origin. Half of nOffSet is added above that edge and the other half stays below the
      // content.
      center = {0, grid.y + static_cast<float>(m_nItemHeight) / 2 + offset / 2 - size.y / 2, 0};
      break;
    }
    case ScrollMovement::Horizontal: {
      float columns = m_nVerticalCount >= 2 ? std::ceil(n / static_cast<float>(m_nVerticalCount)) : n;
      float content = columns * static_cast<float>(m_nItemWidth);
      if (clipW > content) content = clipW;
      content = std::trunc(content);
      size = {offset + content, clipH, 0};
      // The mirrored case: the left edge lies half an item and half of nOffSet to the left of the
      // grid's origin.
      center = {grid.x - static_cast<float>(m_nItemWidth) / 2 - offset / 2 + size.x / 2, 0, 0};
      break;
    }
    default: return;
  }
  scrollViewOptimize->SetBounds(center, size);
}

void UIListBase::UpdateDrag(bool bForce) {
  // bForce skips only the drag test, for an update while the list is at rest; a panel is needed in
  // any case.
  if (!m_bDrag && !bForce) return;
  const engine::Panel* panel = m_ScrollView ? m_ScrollView->panel() : nullptr;
  if (!panel) return;
  int first = 0;
  int perCell = 0;
  switch (GetScrollViewMovement()) {
    case ScrollMovement::Vertical:
      first = -static_cast<int>((panel->clipOffset.y + panel->baseClipRegion.y) / static_cast<float>(m_nItemHeight));
      perCell = m_nHorizontalCount;
      break;
    case ScrollMovement::Horizontal:
      first = static_cast<int>((panel->clipOffset.x + panel->baseClipRegion.x) / static_cast<float>(m_nItemWidth));
      perCell = m_nVerticalCount;
      break;
    default: return;
  }
  // Pulling the list past its start would give a negative line; it is held at the first entry.
  if (first < 0) first = 0;
  if (perCell >= 2) first *= perCell;
  UpdateDragList(first);
}

ScrollMovement UIListBase::GetScrollViewMovement() const {
  return m_ScrollView ? m_ScrollView->movement : ScrollMovement::Custom;
}

void UIListBase::RePosition() {
  float x = 0, y = 0;
  for (size_t i = 0; i < m_listItem.size(); ++i) {
    // Rows are numbered again from their place in the list, so indices have no gaps after entries
    // were removed or moved.
    m_listItem[i]->m_Index = static_cast<int>(i);
    RePosition(m_listItem[i], x, y);
  }
}

void UIListBase::RePosition(UIListItemBase* item, float& fPosGab_X, float& fPosGab_Y) {
  if (!item) return;
  item->SetLocalPosition({fPosGab_X, fPosGab_Y, 0});
  CalNextItemPosition(fPosGab_X, fPosGab_Y, m_nItemWidth, m_nItemHeight, item->m_Index);
}

UIListItemBase* UIListBase::SelectItemByIndex(int nIndex) {
  // The old row is deselected before the new one is looked up, so an index without a row leaves
  // nothing selected: the stored index becomes -1 and null is returned.
  if (UIListItemBase* current = GetItem(m_nSelectItemIndex)) current->NonSelectItem();
  m_nSelectItemIndex = nIndex;
  if (UIListItemBase* row = GetItem(nIndex)) {
    row->SelectItem();
    return row;
  }
  m_nSelectItemIndex = -1;
  return nullptr;
}

UIListItemBase* UIListBase::GetItem(int nIndex) const {
  // Searches by m_Index and not by place in the vector, as the two can differ; with duplicates the
  // first match wins.
  for (UIListItemBase* row : m_listItem)
    if (row->m_Index == nIndex) return row;
  return nullptr;
}

UIListItemBase* UIListBase::CreateItem(std::string_view strName, int& nIndex, float& fPosGab_X, float& fPosGab_Y) {
  return CreateItem(m_ItemPrefab, strName, nIndex, fPosGab_X, fPosGab_Y, m_nItemWidth, m_nItemHeight);
}

// Advances nIndex and the cursor for the caller, so a loop can create rows one after another with
// the same variables. Both early returns leave them untouched, and a copy that carries no row
// component is destroyed again.
UIListItemBase* UIListBase::CreateItem(const engine::Template* prefab, std::string_view /*strName*/, int& nIndex,
                                       float& fPosGab_X, float& fPosGab_Y, int nWidth, int nHeight) {
  if (!prefab) {
    engine::LogError("UIListBase: no row template");
    return nullptr;
  }
  engine::Transform* parent = m_tranGrid ? m_tranGrid : &transform();
  engine::GameObject* go = engine().Instantiate(*prefab, &parent->gameObject());
  go->transform().SetLocalPosition({fPosGab_X, fPosGab_Y, 0});
  go->transform().SetLocalScale(engine::Vector3::one());
  UIListItemBase* row = go->GetComponent<UIListItemBase>();
  if (!row) {
    engine::LogError("UIListBase: the row template '" + prefab->path() + "' carries no row");
    engine().Destroy(go);
    return nullptr;
  }
  // The row gets the index from before the increment. Its callbacks hold a plain pointer to this
  // list, so the list has to outlive its rows.
  row->SetInfo(
      nIndex++, [this](int i) { return SelectItemByIndex(i); }, [this] { SelectItem(); });
  row->NonSelectItem();
  m_listItem.push_back(row);
  CalNextItemPosition(fPosGab_X, fPosGab_Y, nWidth, nHeight, nIndex);
  return row;
}

void UIListBase::AllDelItem() {
  // The objects are destroyed first and the pointers dropped right after, so no later lookup can
  // reach a destroyed row.
  for (UIListItemBase* row : m_listItem) engine().Destroy(&row->gameObject());
  m_listItem.clear();
}

void UIListBase::InitScrollView() {
  if (m_ScrollView) m_ScrollView->ResetPosition();
}

void UIListBase::OnLanguageChange() {
  for (UIListItemBase* row : m_listItem) row->OnLanguageChange();
}
