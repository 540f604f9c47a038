#include "menus/UIInventoryWeaponItem.h"

#include "ui/UITemplateTools.h"

void UITweenAlpha::ResetToBeginning() {}
void UITweenAlpha::OnUpdate(float factor) {
  if (m_widget) m_widget->SetAlpha(1.0f - 0.7f * factor);
}

void UIInventoryWeaponItem::SetEvent(WeaponSelectEvent userWeaponSelectEvent, WeaponEquipEvent userWeaponEquipEvent) {
  OnWeaponSelectEvent = std::move(userWeaponSelectEvent);
  OnWeaponEquipEvent = std::move(userWeaponEquipEvent);
}
void UIInventoryWeaponItem::Selected() {}
void UIInventoryWeaponItem::SelectItem() { UIListItemBase::SelectItem(); }
void UIInventoryWeaponItem::NonSelectItem() { UIListItemBase::NonSelectItem(); }
void UIInventoryWeaponItem::SetInfo(WeaponItemInfo* itemInfo) { m_WeaponItemInfo = itemInfo; }
void UIInventoryWeaponItem::SetInfo(WeaponItemInfo* itemInfo, int, int) { m_WeaponItemInfo = itemInfo; }
void UIInventoryWeaponItem::OnUpdateInfo() {}
void UIInventoryWeaponItem::UpdateEnchantSelect() {}
void UIInventoryWeaponItem::OnEnableItemSelect(bool) {}
void UIInventoryWeaponItem::OnEnableEquipSelect(bool) {}
void UIInventoryWeaponItem::OnClickEquipSelect() {}
bool UIInventoryWeaponItem::IsEquipSelectOn() const { return false; }
bool UIInventoryWeaponItem::IsItemSelectOn() const { return false; }
void UIInventoryWeaponItem::OnDestroy() {
  OnWeaponSelectEvent = nullptr;
  OnWeaponEquipEvent = nullptr;
}

UIInventoryWeaponItem* UIInventoryWeaponItem::Build(engine::GameObject* parent, std::string_view strName,
                                                    bool bForRebirth) {
  engine::GameObject* root = UITemplateTools::MakeChild(parent, strName);
  if (bForRebirth) return root->AddComponent<UIInventoryWeaponRebirthItem>();
  return root->AddComponent<UIInventoryWeaponItem>();
}

void UIInventoryWeaponRebirthItem::SetInfo(WeaponItemInfo* itemInfo, int, int) { m_WeaponItemInfo = itemInfo; }

void UIInventoryWeaponList::Init() { UIListBase::Init(); }
void UIInventoryWeaponList::SetInfo(PlayerGameInfo*, CommDefine::WeaponType eType) { m_eWeaponType = eType; }
int UIInventoryWeaponList::CalItemCount() const { return 12; }
int UIInventoryWeaponList::CalMinItemCount(int nCount) { return nCount < 12 ? 12 : (nCount + 2) / 3 * 3; }
void UIInventoryWeaponList::CreateWeaponItem(int, float, float) {}
void UIInventoryWeaponList::UpdateDragList(int) {}
UIListItemBase* UIInventoryWeaponList::SelectItemByIndex(int nIndex) { return UIListBase::SelectItemByIndex(nIndex); }
void UIInventoryWeaponList::OnEnableItemSelect(bool) {}
void UIInventoryWeaponList::NonSelectItem() {}
void UIInventoryWeaponList::OnInitDoEnchant() {}
std::vector<UIInventoryWeaponItem*> UIInventoryWeaponList::ActiveCells() const { return {}; }
bool UIInventoryWeaponList::IsShown(const WeaponItemInfo*) const { return false; }
