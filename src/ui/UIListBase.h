// Base of the scrolling lists. A list keeps only as many rows as fit in its clip region plus three lines
// (m_nShowFullCount); while the view moves it works out the first data index in view and the subclass
// refills its rows from there (UpdateDragList). The content box that dragging is clamped against is set
// arithmetically from the entry count (SetScrollViewBounds).
//
// Refill contract of UpdateDragList(nStartIndex): lay out up to m_nShowFullCount entries from nStartIndex,
// the cursor starting at the cell of nStartIndex; the k-th uses the row GetItem(k) (shown and moved with
// RePosition) or a new one from CreateItem; rows beyond the last used are hidden. FillRows does exactly
// that:
//
//   void UpdateDragList(int nStartIndex) override {
//     FillRows<UIQuestItem>(nStartIndex, static_cast<int>(m_listQuest.size()),
//                           [&](UIQuestItem* row, int nData) { row->SetInfo(m_listQuest[nData]); });
//   }
#pragma once

#include <string_view>
#include <vector>

#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/PimTools.h"
#include "ui/UIListItemBase.h"
#include "ui/UIScrollViewOptimize.h"
#include "ui/UIWindowBase.h"

class UIListBase : public UIWindowBase {
 public:
  // ---- Set by the template ----
  engine::ScrollView* m_ScrollView = nullptr;
  engine::Transform* m_tranGrid = nullptr;
  const engine::Template* m_ItemPrefab = nullptr;
  int m_nItemHeight = 40;
  int m_nItemWidth = 40;
  int m_nHorizontalCount = 1;  // cells per line of a vertical list
  int m_nVerticalCount = 0;    // cells per column of a horizontal list

  // Once, before the first fill: the drag notifications and the number of rows kept.
  virtual void Init();
  virtual void CalNextItemPosition(float& fPosGab_X, float& fPosGab_Y, int nWidth, int nHeight, int nIndex);
  virtual void SetScrollViewBounds(UIScrollViewOptimize* scrollViewOptimize, int nListFullCount, int nOffSet);
  // Works out the first index in view and refills, while the view moves (or when forced).
  virtual void UpdateDrag(bool bForce);
  virtual void UpdateDragList(int /*nStartIndex*/) {}
  // The scroll view's movement; Custom (3) without a scroll view.
  virtual engine::ScrollMovement GetScrollViewMovement() const;
  // Renumbers the rows by position and lays them out again from (0, 0).
  virtual void RePosition();
  // The selected row, or null (and no selection) when no row has that index.
  virtual UIListItemBase* SelectItemByIndex(int nIndex);
  // The confirmation of a double tap; subclasses give it meaning.
  virtual void SelectItem() {}
  // The first row whose m_Index is nIndex, or null.
  virtual UIListItemBase* GetItem(int nIndex) const;

  void Update() override { UpdateDrag(false); }

  // One row from the list's template and cell size.
  UIListItemBase* CreateItem(std::string_view strName, int& nIndex, float& fPosGab_X, float& fPosGab_Y);
  // One row from a template: placed at the cursor, numbered nIndex (then nIndex + 1), bound to the
  // selection, not selected; the cursor moves on by one cell.
  UIListItemBase* CreateItem(const engine::Template* prefab, std::string_view strName, int& nIndex,
                             float& fPosGab_X, float& fPosGab_Y, int nWidth, int nHeight);
  // Puts a row at the cursor and moves the cursor on.
  void RePosition(UIListItemBase* item, float& fPosGab_X, float& fPosGab_Y);
  int GetItemCount() const { return static_cast<int>(m_listItem.size()); }
  void AllDelItem();
  // The scroll view back at its start.
  void InitScrollView();
  void OnLanguageChange();

  int GetShowFullCount() const { return m_nShowFullCount; }
  int GetSelectItemIndex() const { return m_nSelectItemIndex; }
  bool IsDrag() const { return m_bDrag; }
  const std::vector<UIListItemBase*>& items() const { return m_listItem; }

 protected:
  // The refill contract for nDataCount entries; fill(row, dataIndex) writes one row.
  template <class Row, class Fill>
  void FillRows(int nStartIndex, int nDataCount, Fill&& fill) {
    float x = 0, y = 0;
    StartCursor(nStartIndex, x, y);
    int used = 0;
    for (int k = 0; k < m_nShowFullCount && nStartIndex + k < nDataCount; ++k) {
      UIListItemBase* row = GetItem(k);
      if (row) {
        PimTools::SetActive(row, true);
        RePosition(row, x, y);
      } else {
        int nIndex = k;
        row = CreateItem({}, nIndex, x, y);
        if (!row) break;
      }
      fill(static_cast<Row*>(row), nStartIndex + k);
      used = k + 1;
    }
    for (UIListItemBase* row : m_listItem)
      if (row->m_Index >= used) PimTools::SetActive(row, false);
  }
  // The cursor at the cell of a data index.
  void StartCursor(int nStartIndex, float& fPosGab_X, float& fPosGab_Y) const;

  std::vector<UIListItemBase*> m_listItem;
  int m_nShowFullCount = 0;
  int m_nSelectItemIndex = -1;
  bool m_bDrag = false;
};
