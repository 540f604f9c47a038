// The ship side panel's button.
#include "menus/UISpaceShip.h"
#include "ui/PimTools.h"
#include "ui/UIGameManager.h"

// Opening an open panel only fills it again.
void UIGameManager::OnClickSpaceShip() {
  if (!m_UISpaceShip) return;
  PimTools::SetActive(m_UISpaceShip, true);
  m_UISpaceShip->OnOpen();
}
