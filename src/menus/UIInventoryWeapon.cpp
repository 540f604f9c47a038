#include "menus/UIInventoryWeapon.h"

#include "ui/UITemplateTools.h"

void UIInventoryWeapon::Awake() {}
void UIInventoryWeapon::OnDestroy() {
  OnEquipWeaponEvent = nullptr;
  OnUnEquipWeaponEvent = nullptr;
  OnEnchantWeaponEvent = nullptr;
  OnDisassembleWeaponEvent = nullptr;
}

void UIInventoryWeapon::SetEvent(EquipWeaponEvent weaponEquipEvent, UIDEvent weaponUnEquipEvent,
                                 EnchantWeaponEvent weaponEnchantEvent, UIDEvent weaponDisassembleEvent) {
  OnEquipWeaponEvent = std::move(weaponEquipEvent);
  OnUnEquipWeaponEvent = std::move(weaponUnEquipEvent);
  OnEnchantWeaponEvent = std::move(weaponEnchantEvent);
  OnDisassembleWeaponEvent = std::move(weaponDisassembleEvent);
}

void UIInventoryWeapon::SetInfo(PlayerGameInfo* gameInfo, Player* player, engine::Camera* popupCamera) {
  m_getGameInfo = gameInfo;
  m_getPlayer = player;
  m_getPopupCamera = popupCamera;
}

void UIInventoryWeapon::OnInitTab() {}
void UIInventoryWeapon::UpdateWeaponList() {}
void UIInventoryWeapon::OnUpdateEnchant() {}
void UIInventoryWeapon::SetLocalize() {}
void UIInventoryWeapon::OnClickTab(UIInventoryWeaponTab*) {}
void UIInventoryWeapon::OnClickEquipTab(UIInventoryWeaponEquipTab*) {}
void UIInventoryWeapon::OnSelectEquipWeaponItem(UIInventoryWeaponItem*) {}
void UIInventoryWeapon::OnSelectWeaponItem(UIInventoryWeaponItem*) {}
void UIInventoryWeapon::OnClickEquipWeapon(int64_t) {}
void UIInventoryWeapon::OnClickUnEquipWeapon(int64_t) {}
void UIInventoryWeapon::OnClickEnchantWeapon(int64_t) {}
void UIInventoryWeapon::OnClickDisassemble(int64_t) {}
void UIInventoryWeapon::OnClickDetailInfo(int64_t) {}
void UIInventoryWeapon::OnAddEnchantWeaponUse(int64_t) {}
void UIInventoryWeapon::OnEnchantCancle(int64_t) {}
void UIInventoryWeapon::NonSelectEquipWeapon() {}
void UIInventoryWeapon::OnClickChangeWeapon(int64_t) {}
void UIInventoryWeapon::OnEnchantCancle() {}
void UIInventoryWeapon::OnChangeWeaponSuccess(int64_t, int64_t, const std::string&) {}
void UIInventoryWeapon::OnUnEquipWeaponSuccess(int64_t, const std::string&) {}
void UIInventoryWeapon::UpdateEquipWeapon() {}
void UIInventoryWeapon::InitEquipWeaponState() {}
void UIInventoryWeapon::BlockEquipWeaponState() {}

UIInventoryWeapon* UIInventoryWeapon::Build(engine::GameObject* parent) {
  return UITemplateTools::MakeChild(parent, "UIInventoryWeapon")->AddComponent<UIInventoryWeapon>();
}
