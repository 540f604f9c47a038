#include "menus/UIEnchantResults.h"

#include "player/ItemInfo.h"

void UIInventoryWeaponDisassembleComplete::CloseAnimationComplete() {
  if (OnRewardGoodsEffectEvent && m_getItemInfo && m_getItemCount > 0)
    OnRewardGoodsEffectEvent(m_getItemInfo->GetItemIndex(), m_getItemCount, m_PopupCamera, transform().position());
  if (OnDisassembleDoneEvent) OnDisassembleDoneEvent();
}
