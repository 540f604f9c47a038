// The inventory's button, its refreshes after the game mode's replies, and the message of a short payment
// with its way to the shop.
#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "engine/log.h"
#include "menus/UIInventory.h"
#include "menus/UIShop.h"
#include "player/ItemInfo.h"
#include "ui/PopUpManager.h"
#include "ui/UIGameManager.h"
#include "ui/UIMessageBox.h"

namespace {
constexpr const char* kNotGoodsKey = "$strKey_Shop_Buy_Error_Description";
constexpr const char* kGoToShopKey = "$strKey_Shop_Buy_Error_GoBuy";
}  // namespace

namespace {
// The inventory when it is open.
UIInventory* OpenInventory() {
  PopUpManager* popups = PopUpManager::Instance();
  return popups && popups->IsPopupUIOpened(UI_INVENTORY) ? popups->GetPopUpUI<UIInventory>(UI_INVENTORY) : nullptr;
}
}  // namespace

void UIGameManager::OnClickInventory() {
  PopUpManager* popups = PopUpManager::Instance();
  auto* inventory = popups ? popups->OpenPopUpUI<UIInventory>(UI_INVENTORY) : nullptr;
  if (!inventory) return;
  engine::Ref<UIGameManager> self(this);
  inventory->SetEvent(m_events.itemEquipEvent, m_events.weaponEquipEvent, m_events.weaponUnEquipEvent,
                      m_events.itemEnchantEvent, m_events.weaponEnchantEvent, m_events.weaponDisassembleEvent,
                      [self](ItemInfo* payItemInfo, double dPayCount) {
                        if (self) self->OnNotEnoughPaymentItem(payItemInfo, dPayCount);
                      });
  inventory->SetInfo(m_getPlayerGameInfo, m_getPlayer);
  RefreshInventory();
}

void UIGameManager::RefreshOpenInventory() {
  if (UIInventory* inventory = OpenInventory()) inventory->OnRefreshInfo();
}

void UIGameManager::OnUpdateEnchant() {
  if (UIInventory* inventory = OpenInventory()) inventory->OnUpdateEnchant();
}

void UIGameManager::OnUpdateDisassemble() {
  if (UIInventory* inventory = OpenInventory()) inventory->OnUpdateDisassemble();
}

void UIGameManager::OnNotEnoughPaymentItem(ItemInfo* payItemInfo, double /*dPayCount: not shown*/) {
  if (!payItemInfo || !payItemInfo->m_rtItemData) {
    engine::LogWarning("UIGameManager: a short payment without its item");
    return;
  }
  const bool bGoods = payItemInfo->GetItemType() == CommDefine::ItemType::IT_Goods;
  const std::string text =
      TextFormat::Format(OrbaltDataManager::ToLocalize(bGoods ? kGoToShopKey : kNotGoodsKey), payItemInfo->GetItemName());
  if (!bGoods) {
    PopUpManager::OnLineMessage(text, MsgT_Info, nullptr);
    return;
  }
  PopUpManager* popups = PopUpManager::Instance();
  auto* box = popups ? popups->OpenPopUpUI<UIMessageBox>(UI_MESSAGEBOX) : nullptr;
  if (!box) return;
  engine::Ref<UIGameManager> self(this);
  box->SetInfo("", text, "", [self](UIMessageBox* b) {
    if (self) self->OnShopOpen(b);
  }, nullptr, MsgT_Info);
}

// A second OK while the box closes leads nowhere: the shop opens once.
void UIGameManager::OnShopOpen(UIMessageBox* msgBox) {
  if (!msgBox || msgBox->IsClosing()) return;
  StartCoroutine(ShopAfterBoxClosed(engine::Ref<UIPopUp>(msgBox)));
}

// The wait ends once the box is hidden, or when it is opened again while closing.
engine::Routine UIGameManager::ShopAfterBoxClosed(engine::Ref<UIPopUp> box) {
  if (box) box->Close();
  while (box && box->IsOpened() && box->IsClosing()) co_await engine::NextFrame();
  OpenShop(STT_Character);
}
