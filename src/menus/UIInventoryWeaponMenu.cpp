/*
 * Builds, fills and answers the three weapon action menus. A template builder adds the menu
 * component, makes its buttons and pushes their labels in the order that the menu's SetLocalize
 * list follows. After opening, SetEvent stores the callbacks and SetInfo stores the weapon's uid,
 * switches the conditional buttons between live and grey, and places the panel. A tap on a
 * conditional button first checks that its live look is on; Report then passes the stored uid to
 * the callback and closes the menu. The active flags of the looks are the only record of what may
 * be tapped.
 */
#include "menus/UIInventoryWeaponMenu.h"

#include <string>

#include "core/TremicMath.h"
#include "data/OrbaltDataManager.h"
#include "menus/UIInventoryWeaponDetailInfo.h"
#include "player/WeaponItemInfo.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

constexpr float kSideShift = 122;
// In PlaceMenu both gaps of this kind push the panel upward: they shorten the downward move of a
// top cell and lengthen the upward move of a bottom cell.
constexpr float kMenuGap = 42;         // menus 19 and 20
constexpr float kEnchantMenuGap = 27;  // menu 21

// Compares by uid, so two different objects for one weapon count as the same. A null on either
// side gives false, even when both are null, which lets callers pass an empty material slot
// without a check.
bool SameWeapon(const WeaponItemInfo* a, const WeaponItemInfo* b) {
  return a && b && a->GetItemUID() == b->GetItemUID();
}

}  // namespace

// A weapon at level 3 is asked for its row 4; no such row means it is at its last level. Null
// gives false, which greys the enchant button.
bool HasNextEnchant(const WeaponItemInfo* itemInfo) {
  return itemInfo && itemInfo->GetDataEnchant(itemInfo->GetItemLevel() + 1) != nullptr;
}

// ---- shared ----

void UIInventoryWeaponMenuBase::OnClickClose() {
  if (OnCloseEvent) {
    // The copy keeps the running function alive if the callback clears OnCloseEvent, as OnDestroy
    // does. Close comes after it, so the callback still finds the menu open.
    std::function<void()> close = OnCloseEvent;
    close();
  }
  Close();
}

// Dropping the callback also releases whatever it captured. The derived menus clear their own
// callbacks first and then come here, so an override that skips this call would leave OnCloseEvent
// set.
void UIInventoryWeaponMenuBase::OnDestroy() {
  OnCloseEvent = nullptr;
  UIPopUp::OnDestroy();
}

engine::Vector3 UIInventoryWeaponMenuBase::GetMenuPosition() const {
  return m_transUIPopup ? m_transUIPopup->localPosition() : engine::Vector3{};
}

// Top is tested before bottom and left before right, so of two opposite bits the first wins; with
// neither bit set that axis keeps the start position. Take h = 300 and a start y of 50: an
// ordinary menu goes to 50 - 108 = -58 for top and 50 + 192 = 242 for bottom. The enchant menu
// goes to 0 for top, whatever the start y, and to 50 + 123 = 173 for bottom.
void UIInventoryWeaponMenuBase::PlaceMenu(int nAnchor, engine::Vector3 vStartPos, bool bEnchantMenu) {
  const float h = static_cast<float>(m_nMaxValue);
  engine::Vector3 pos = vStartPos;
  if (TremicMath::CheckBitSet(nAnchor, MAT_Top))
    pos.y = bEnchantMenu ? 0 : pos.y - (h * 0.5f - kMenuGap);
  else if (TremicMath::CheckBitSet(nAnchor, MAT_Bottom))
    pos.y += bEnchantMenu ? h * 0.5f - kEnchantMenuGap : h * 0.5f + kMenuGap;
  if (TremicMath::CheckBitSet(nAnchor, MAT_Left))
    pos.x -= kSideShift;
  else if (TremicMath::CheckBitSet(nAnchor, MAT_Right))
    pos.x += kSideShift;
  if (m_transUIPopup) m_transUIPopup->SetLocalPosition(pos);
}

// An unset callback is skipped but the menu still closes. Close is called directly, so a chosen
// action does not run OnCloseEvent from here; only OnClickClose does.
void UIInventoryWeaponMenuBase::Report(const UIDEvent& event) {
  if (event) {
    UIDEvent call = event;  // the callback may reset this menu's callbacks
    call(m_lUID);
  }
  Close();
}

// Exactly one of the two looks is left active. The builders hide neither, so SetInfo has to call
// this for each pair before the menu shows a proper state.
void UIInventoryWeaponMenuBase::SetButton(engine::GameObject* objOn, engine::GameObject* objOff, bool bLive) {
  PimTools::SetActive(objOn, bLive);
  PimTools::SetActive(objOff, !bLive);
}

bool UIInventoryWeaponMenuBase::IsLive(const engine::GameObject* objOn) { return objOn && objOn->activeSelf(); }

// Keys and labels are matched by position alone. Keys beyond the last label are ignored, and
// labels beyond the last key keep their text.
void UIInventoryWeaponMenuBase::SetTexts(std::initializer_list<const char*> keys) {
  size_t i = 0;
  for (const char* key : keys) {
    if (i < m_labelLocalize.size()) PimTools::SetLabelText(m_labelLocalize[i], OrbaltDataManager::ToLocalize(key));
    ++i;
  }
}

// ---- 19: a stored weapon ----

void UIInventoryWeaponMenu::SetLocalize() {
  // The doubled keys are the live and grey labels of one button. The order has to stay that of
  // BuildWeaponMenu: equip, enchant, decomposition, detail; moving a button there without moving
  // its keys here would mislabel the buttons.
  SetTexts({"$strKey_Inventory_Do_Equip", "$strKey_Inventory_Do_Equip", "$strKey_Inventory_Do_Enchant",
            "$strKey_Inventory_Do_Enchant", "$strKey_Inventory_Do_Decomposition", "$strKey_Inventory_DetailInfo"});
}

void UIInventoryWeaponMenu::OnDestroy() {
  OnEquipEvent = OnEnchantEvent = OnDecompositionEvent = OnDetailInfoEvent = nullptr;
  UIInventoryWeaponMenuBase::OnDestroy();
}

void UIInventoryWeaponMenu::SetEvent(UIDEvent equipEvent, UIDEvent enchantEvent, UIDEvent decompositionEvent,
                                     UIDEvent detailInfoEvent, std::function<void()> closeEvent) {
  OnEquipEvent = std::move(equipEvent);
  OnEnchantEvent = std::move(enchantEvent);
  OnDecompositionEvent = std::move(decompositionEvent);
  OnDetailInfoEvent = std::move(detailInfoEvent);
  OnCloseEvent = std::move(closeEvent);
}

// Only the uid is kept, so later taps never touch itemInfo. Null gives uid 0 and greys both pairs.
// Decomposition and detail have a single look and are therefore not switched here.
void UIInventoryWeaponMenu::SetInfo(const WeaponItemInfo* itemInfo, double /*dItemCount*/, int nAnchor,
                                    engine::Vector3 vStartPos) {
  m_lUID = itemInfo ? itemInfo->GetItemUID() : 0;
  SetButton(m_objEquipOn, m_objEquipOff, itemInfo && !itemInfo->IsEquiped());
  SetButton(m_objEnchantOn, m_objEnchantOff, HasNextEnchant(itemInfo));
  PlaceMenu(nAnchor, vStartPos, false);
}

void UIInventoryWeaponMenu::OnClickEquip() {
  // The active look doubles as the permission, so a direct call to this handler while the button
  // is grey also does nothing.
  if (IsLive(m_objEquipOn)) Report(OnEquipEvent);
}

void UIInventoryWeaponMenu::OnClickEnchant() {
  if (IsLive(m_objEnchantOn)) Report(OnEnchantEvent);
}

// ---- 20: an equipped weapon ----

void UIInventoryEquipWeaponMenu::SetLocalize() {
  // Five keys for three buttons: two pairs and the single detail button, in the order of
  // BuildEquipWeaponMenu.
  SetTexts({"$strKey_Inventory_Do_UnEquip", "$strKey_Inventory_Do_UnEquip", "$strKey_Inventory_Do_Enchant",
            "$strKey_Inventory_Do_Enchant", "$strKey_Inventory_DetailInfo"});
}

void UIInventoryEquipWeaponMenu::OnDestroy() {
  OnUnEquipEvent = OnEnchantEvent = OnDetailInfoEvent = nullptr;
  UIInventoryWeaponMenuBase::OnDestroy();
}

void UIInventoryEquipWeaponMenu::SetEvent(UIDEvent unEquipEvent, UIDEvent enchantEvent, UIDEvent detailInfoEvent,
                                          std::function<void()> closeEvent) {
  OnUnEquipEvent = std::move(unEquipEvent);
  OnEnchantEvent = std::move(enchantEvent);
  OnDetailInfoEvent = std::move(detailInfoEvent);
  OnCloseEvent = std::move(closeEvent);
}

void UIInventoryEquipWeaponMenu::SetInfo(const WeaponItemInfo* itemInfo, double /*dItemCount*/, int nAnchor,
                                         engine::Vector3 vStartPos) {
  m_lUID = itemInfo ? itemInfo->GetItemUID() : 0;
  // A base weapon can never be taken off here, even when it is equipped. The null test must stay
  // first, since the two calls after it dereference itemInfo.
  SetButton(m_objUnEquipOn, m_objUnEquipOff, itemInfo && !itemInfo->IsBaseWeapon() && itemInfo->IsEquiped());
  SetButton(m_objEnchantOn, m_objEnchantOff, HasNextEnchant(itemInfo));
  PlaceMenu(nAnchor, vStartPos, false);
}

void UIInventoryEquipWeaponMenu::OnClickUnEquip() {
  if (IsLive(m_objUnEquipOn)) Report(OnUnEquipEvent);
}

void UIInventoryEquipWeaponMenu::OnClickEnchant() {
  if (IsLive(m_objEnchantOn)) Report(OnEnchantEvent);
}

// ---- 21: material choice ----

void UIInventoryWeaponEnchantMenu::SetLocalize() {
  SetTexts({"$strKey_Enchant_Weapon_Use", "$strKey_Enchant_Weapon_Use", "$strKey_UI_Cancle", "$strKey_UI_Cancle"});
}

void UIInventoryWeaponEnchantMenu::OnDestroy() {
  OnEnchantEvent = OnCancleEvent = nullptr;
  UIInventoryWeaponMenuBase::OnDestroy();
}

void UIInventoryWeaponEnchantMenu::SetEvent(UIDEvent enchantEvent, UIDEvent cancleEvent,
                                            std::function<void()> closeEvent) {
  OnEnchantEvent = std::move(enchantEvent);
  OnCancleEvent = std::move(cancleEvent);
  OnCloseEvent = std::move(closeEvent);
}

// Say the target has uid 10 and index 5, and the tapped weapon uid 11 and index 5. With no
// material chosen, use is live and cancel grey; once 11 is the material, the two swap. Tapping the
// target itself, or a weapon of another index that is not the material, leaves both grey.
void UIInventoryWeaponEnchantMenu::SetInfo(const WeaponItemInfo* itemInfo, const WeaponItemInfo* leftItemInfo,
                                           const WeaponItemInfo* rightItemInfo, double /*dItemCount*/, int nAnchor,
                                           engine::Vector3 vStartPos) {
  m_lUID = itemInfo ? itemInfo->GetItemUID() : 0;
  // Without a target nothing can be used as material. The null test on leftItemInfo also guards
  // the index comparison at the end, while rightItemInfo may be null because SameWeapon accepts
  // it.
  const bool use = itemInfo && leftItemInfo && !SameWeapon(itemInfo, leftItemInfo) &&
                   !SameWeapon(itemInfo, rightItemInfo) && itemInfo->GetItemIndex() == leftItemInfo->GetItemIndex();
  SetButton(m_objEnchantUseOn, m_objEnchantUseOff, use);
  SetButton(m_objCancleOn, m_objCancleOff, SameWeapon(itemInfo, rightItemInfo));
  PlaceMenu(nAnchor, vStartPos, true);
}

void UIInventoryWeaponEnchantMenu::OnClickEnchant() {
  if (IsLive(m_objEnchantUseOn)) Report(OnEnchantEvent);
}

void UIInventoryWeaponEnchantMenu::OnClickCancle() {
  if (IsLive(m_objCancleOn)) Report(OnCancleEvent);
}

// ---- templates ----

namespace {

// Buttons are made 20 narrower than this, which leaves 10 on either side.
constexpr int kMenuWidth = 220;
constexpr int kButtonHeight = 64;

// A live look bound to its handler and a greyed look without one, at the same place.
struct TwoLooks {
  engine::GameObject* on = nullptr;
  engine::GameObject* off = nullptr;
};

// The grey look is a plain sprite without a handler, so it cannot start the action. Both looks
// share one y so that switching them does not move the button. The live label is pushed before the
// grey one, which is why the key lists name each such button twice in a row.
TwoLooks MakeTwoLooks(UIInventoryWeaponMenuBase& menu, engine::GameObject* content, const char* name, float y,
                      std::function<void()> onClick) {
  engine::Label* onLabel = nullptr;
  engine::Label* offLabel = nullptr;
  TwoLooks looks;
  looks.on = &UITemplateTools::MakeLabelButton(content, std::string(name) + "On", std::move(onClick), &onLabel,
                                               kMenuWidth - 20, kButtonHeight)
                  ->gameObject();
  looks.off = &UITemplateTools::MakeSprite(content, std::string(name) + "Off", "btn_grey", kMenuWidth - 20,
                                           kButtonHeight)
                   ->gameObject();
  offLabel = UITemplateTools::MakeLabel(looks.off, "Label", kMenuWidth - 20, kButtonHeight);
  looks.on->transform().SetLocalPosition({0, y, 0});
  looks.off->transform().SetLocalPosition({0, y, 0});
  menu.m_labelLocalize.push_back(onLabel);
  menu.m_labelLocalize.push_back(offLabel);
  return looks;
}

void MakeOneLook(UIInventoryWeaponMenuBase& menu, engine::GameObject* content, const char* name, float y,
                 std::function<void()> onClick) {
  engine::Label* label = nullptr;
  UITemplateTools::MakeLabelButton(content, name, std::move(onClick), &label, kMenuWidth - 20, kButtonHeight)
      ->transform()
      .SetLocalPosition({0, y, 0});
  menu.m_labelLocalize.push_back(label);
}

// The frame of a menu: a screen-wide backdrop whose tap is the menu's close, then the sized background.
engine::GameObject* MakeMenuFrame(engine::GameObject& root, UIInventoryWeaponMenuBase& menu, int nButtons) {
  // A button takes 72 with its spacing, so four buttons give a height of 304, three give 232 and
  // two give 160.
  UIPopUpFrame frame = UITemplateTools::MakeFrame(
      root, menu, {.width = kMenuWidth, .height = nButtons * (kButtonHeight + 8) + 16, .exit = false});
  UIInventoryWeaponMenuBase* p = &menu;
  engine::Button* backdrop = UITemplateTools::MakeButton(&root, "Backdrop", [p] { p->OnClickClose(); }, 1280, 720);
  // The backdrop is made after the frame but has to precede it among the siblings, so that it lies
  // behind the buttons instead of covering them.
  backdrop->transform().SetAsFirstSibling();
  return frame.content;
}

// Centres n rows around 0 with row 0 on top. For n = 4 the rows lie at 108, 36, -36 and -108; for
// n = 3 at 72, 0 and -72. With the height from MakeMenuFrame this leaves 12 above the first button
// and below the last.
float Row(int n, int i) { return (static_cast<float>(n - 1) * 0.5f - static_cast<float>(i)) * (kButtonHeight + 8); }

// The handlers capture the raw menu pointer, which works because the component and its buttons
// hang on the same root. The number given to MakeMenuFrame and to Row must be the number of
// buttons, or the column is no longer centred in its background.
void BuildWeaponMenu(engine::GameObject& root) {
  auto* menu = root.AddComponent<UIInventoryWeaponMenu>();
  engine::GameObject* content = MakeMenuFrame(root, *menu, 4);
  TwoLooks equip = MakeTwoLooks(*menu, content, "Equip", Row(4, 0), [menu] { menu->OnClickEquip(); });
  TwoLooks enchant = MakeTwoLooks(*menu, content, "Enchant", Row(4, 1), [menu] { menu->OnClickEnchant(); });
  menu->m_objEquipOn = equip.on, menu->m_objEquipOff = equip.off;
  menu->m_objEnchantOn = enchant.on, menu->m_objEnchantOff = enchant.off;
  MakeOneLook(*menu, content, "Decomposition", Row(4, 2), [menu] { menu->OnClickDecomposition(); });
  MakeOneLook(*menu, content, "DetailInfo", Row(4, 3), [menu] { menu->OnClickDetailInfo(); });
}

void BuildEquipWeaponMenu(engine::GameObject& root) {
  auto* menu = root.AddComponent<UIInventoryEquipWeaponMenu>();
  engine::GameObject* content = MakeMenuFrame(root, *menu, 3);
  TwoLooks unequip = MakeTwoLooks(*menu, content, "UnEquip", Row(3, 0), [menu] { menu->OnClickUnEquip(); });
  TwoLooks enchant = MakeTwoLooks(*menu, content, "Enchant", Row(3, 1), [menu] { menu->OnClickEnchant(); });
  menu->m_objUnEquipOn = unequip.on, menu->m_objUnEquipOff = unequip.off;
  menu->m_objEnchantOn = enchant.on, menu->m_objEnchantOff = enchant.off;
  MakeOneLook(*menu, content, "DetailInfo", Row(3, 2), [menu] { menu->OnClickDetailInfo(); });
}

// The two pairs push four labels, use before cancel, matching the four keys of this menu's
// SetLocalize.
void BuildWeaponEnchantMenu(engine::GameObject& root) {
  auto* menu = root.AddComponent<UIInventoryWeaponEnchantMenu>();
  engine::GameObject* content = MakeMenuFrame(root, *menu, 2);
  TwoLooks use = MakeTwoLooks(*menu, content, "EnchantUse", Row(2, 0), [menu] { menu->OnClickEnchant(); });
  TwoLooks cancel = MakeTwoLooks(*menu, content, "Cancle", Row(2, 1), [menu] { menu->OnClickCancle(); });
  menu->m_objEnchantUseOn = use.on, menu->m_objEnchantUseOff = use.off;
  menu->m_objCancleOn = cancel.on, menu->m_objCancleOff = cancel.off;
}

}  // namespace

// Each menu id here must be the one that the menu class returns from GetPopUIID, since the id is
// what ties an opened popup to its builder.
void RegisterInventoryWeaponTemplates(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_INVENTORY_WEAPON_MENU, "UIInventoryWeaponMenu", BuildWeaponMenu);
  UIPopUpTemplate::Register(resources, UI_INVENTORY_EQUIP_WEAPON_MENU, "UIInventoryEquipWeaponMenu",
                            BuildEquipWeaponMenu);
  UIPopUpTemplate::Register(resources, UI_INVENTORY_WEAPON_ENCHANT_MENU, "UIInventoryWeaponEnchantMenu",
                            BuildWeaponEnchantMenu);
  UIInventoryWeaponDetailInfo::RegisterTemplate(resources);
}
