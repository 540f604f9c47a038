// The shop's and the artifact panel's buttons.
#include "engine/engine.h"
#include "menus/UIArtifact.h"
#include "menus/UIShop.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIGameManager.h"

// The plain shop button starts on the character tab; OpenShop takes other tabs.
void UIGameManager::OnClickShop() { OpenShop(STT_Character); }

void UIGameManager::OpenShop(ShopTabType eShopCategory) {
  PopUpManager* manager = PopUpManager::Instance();
  auto* shop = manager ? manager->OpenPopUpUI<UIShop>(UI_SHOP) : nullptr;
  if (!shop) return;
  engine::Ref<UIGameManager> self(this);
  // The three callbacks refresh the gem count, fly bought goods to the HUD and refresh the
  // inventory. Each tests its reference first, as the shop popup may outlast this object.
  shop->SetEvent(
      [self] {
        if (self) self->OnRefeshGem();
      },
      [self](int nItemIndex, double dCount, engine::Camera* camera, engine::Vector3 vPos) {
        if (self) self->OnRewardGoodsItem(nItemIndex, dCount, camera, vPos);
      },
      [self] {
        if (self) self->RefreshInventory();
      });
  shop->SetInfo(m_getPlayerGameInfo, eShopCategory);
}

// Opening an open panel only fills it again.
void UIGameManager::OnClickArtifact() {
  // Without the panel the tap does nothing, and no side menu is switched.
  if (!m_UIArtifact) return;
  ShowSideMenu(m_UIArtifact);
  m_UIArtifact->OnOpen();
}
