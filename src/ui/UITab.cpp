/*
 * Switches the looks of tabs and stars by toggling objects; deselecting the other tabs is the
 * caller's task.
 */
#include "ui/UITab.h"

#include "ui/PimTools.h"

void UITab::OnWindowActive(bool bActive) { PimTools::SetActive(m_objWindow, bActive); }

void UIObjTab::SetSelect(bool bSelect) {
  PimTools::SetActive(m_OnTap, bSelect);
  PimTools::SetActive(m_OffTap, !bSelect);
  OnWindowActive(bSelect);
}

void UIStar::SetInfo(bool bOn) { PimTools::SetActive(m_objOn, bOn); }
