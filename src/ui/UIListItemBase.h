// Base of the rows of a list. A row's m_Index is its position in the list's numbering of rows; the data
// it shows is the list subclass's business. A tap selects the row; a double tap selects it when needed and
// then confirms.
#pragma once

#include <functional>
#include <vector>

#include "engine/widgets.h"
#include "ui/UIBase.h"

class UIListItemBase : public UIBase {
 public:
  using SelectEvent = std::function<UIListItemBase*(int)>;

  int m_Index = 0;
  bool m_bSelected = false;
  std::vector<engine::Label*> m_labelLocalize;
  SelectEvent OnSelected;          // the list's SelectItemByIndex
  std::function<void()> OnOK;      // the list's SelectItem

  // Creation step: the transform, then SetLocalize.
  void Awake() override;
  void Start() override {}
  virtual void SetLocalize() {}
  virtual void OnLanguageChange() { SetLocalize(); }
  virtual void Selected();
  virtual void SelectItem() { m_bSelected = true; }
  virtual void NonSelectItem() { m_bSelected = false; }

  void SetInfo(int nIndex, SelectEvent selectEvent, std::function<void()> selectOK);
  bool IsSelectItem() const { return m_bSelected; }
  // Bound to the row's tap and double tap in the template.
  void OnClick() { Selected(); }
  void OnDoubleClick();
};
