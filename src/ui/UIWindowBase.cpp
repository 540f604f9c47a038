/*
 * Shows or hides the window's object and keeps the open flag in step.
 */
#include "ui/UIWindowBase.h"

#include "ui/PimTools.h"

void UIWindowBase::OpenWindow() {
  PimTools::SetActive(&gameObject(), true);
  m_bOpened = true;
}

void UIWindowBase::CloseWindow() {
  PimTools::SetActive(&gameObject(), false);
  m_bOpened = false;
}
