// Lists of the menus reuse their rows by position: the k-th entry goes to the row numbered k (shown and
// laid out again) or, past the existing rows, to a new row from the list's template; rows past the last
// entry are hidden.
#pragma once

#include <string_view>

#include "engine/widgets.h"
#include "ui/PimTools.h"
#include "ui/UIListBase.h"
#include "ui/UIScrollViewOptimize.h"
#include "ui/UITemplateTools.h"

// Lays nCount entries out from (fStartX, 0); fill(row, k) writes the k-th. Returns the rows filled (fewer
// than nCount only when the list has no row template).
template <class Row, class Fill>
int FillRowsByPosition(UIListBase& list, int nCount, Fill&& fill, float fStartX = 0) {
  float x = fStartX, y = 0;
  int used = 0;
  for (int k = 0; k < nCount; ++k) {
    UIListItemBase* row = list.GetItem(k);
    if (row) {
      PimTools::SetActive(row, true);
      list.RePosition(row, x, y);
    } else {
      int nIndex = k;
      row = list.CreateItem({}, nIndex, x, y);
      if (!row) break;
    }
    fill(static_cast<Row*>(row), k);
    used = k + 1;
  }
  for (UIListItemBase* row : list.items())
    if (row->m_Index >= used) PimTools::SetActive(row, false);
  return used;
}

// A vertical list under parent: a clipping scroll view of w x h, its grid and rows of cellH from the row
// template.
template <class List>
List* MakeVerticalList(engine::GameObject* parent, std::string_view name, float w, float h,
                       const engine::Template* rowTemplate, int cellH) {
  engine::GameObject* go = UITemplateTools::MakeChild(parent, name);
  auto* list = go->AddComponent<List>();
  engine::GameObject* view = UITemplateTools::MakeChild(go, "ScrollView");
  auto* panel = view->AddComponent<engine::Panel>();
  panel->clipping = engine::Clipping::SoftClip;
  panel->baseClipRegion = {0, -h / 2 + static_cast<float>(cellH) / 2, w, h};
  auto* scroll = view->AddComponent<UIScrollViewOptimize>();
  scroll->movement = engine::ScrollMovement::Vertical;
  list->m_ScrollView = scroll;
  list->m_tranGrid = &UITemplateTools::MakeChild(view, "Grid")->transform();
  list->m_ItemPrefab = rowTemplate;
  list->m_nItemWidth = static_cast<int>(w);
  list->m_nItemHeight = cellH;
  return list;
}
