// The ship side panel's button.
#include "menus/UISpaceShip.h"
#include "ui/PimTools.h"
#include "ui/UIGameManager.h"

// Opening an open panel only fills it again.
void UIGameManager::OnClickSpaceShip() {
  if (!m_UISpaceShip) return;
  ShowSideMenu(m_UISpaceShip);
  m_UISpaceShip->OnOpen();
}
