/*
 * A tap changes no flag in the row itself: it passes m_Index to OnSelected, and a callback that is
 * empty is skipped.
 */
#include "ui/UIListItemBase.h"

void UIListItemBase::Awake() {
  UIBase::Awake();
  SetLocalize();
}

void UIListItemBase::Selected() {
  if (OnSelected) OnSelected(m_Index);
}

void UIListItemBase::SetInfo(int nIndex, SelectEvent selectEvent, std::function<void()> selectOK) {
  m_Index = nIndex;
  OnSelected = std::move(selectEvent);
  OnOK = std::move(selectOK);
}

void UIListItemBase::OnDoubleClick() {
  if (!m_bSelected) Selected();
  if (OnOK) OnOK();
}
