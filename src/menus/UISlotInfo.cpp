/*
 * Fills a popup that shows one weapon slot. UISlotInfo::SetInfo first empties the weapon part
 * through InitInfo, then fills it from itemInfo if there is one, writes the slot level and hands
 * dataSlot to UISlotLevelInfoList, which fills one row per ability. RegisterTemplate builds the
 * widgets in code and sets the pointers that these methods write to, so it has to run before the
 * popup can be opened and filled.
 */
#include "menus/UISlotInfo.h"

#include <string>

#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "menus/MenuListRows.h"
#include "player/WeaponItemInfo.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

constexpr const char* kRowPath = "UI/Prefabs/UISlotLevelInfoListItem";
constexpr int kRowHeight = 60;

}  // namespace

// ---- row ----

void UISlotLevelInfoListItem::SetLocalize() {
  // Index 0 is the title label that RowTemplate pushes; a row built without one is left alone.
  if (!m_labelLocalize.empty())
    PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_Weapon_SlotLevel"));
}

void UISlotLevelInfoListItem::SetInfo(const rtDataAutoWeaponSlot* dataSlot,
                                      const rtDataAutoWeaponSlotAbility* dataAbility) {
  if (!dataAbility) return;
  // Level 5 becomes "05" and level 12 stays "12", so the numbers keep one width down the list.
  PimTools::SetLabelText(m_labelLevel, TextFormat::Format("{0:00}", dataAbility->m_nActiveLevel));
  PimTools::SetLabelText(m_labelDescription,
                         UIFunction::GetViewerStringSlotAbilityInfos(dataAbility->m_arrayAbilityType,
                                                                     dataAbility->m_arrayAbilityValue, dataSlot));
}

// ---- list ----

void UISlotLevelInfoList::SetInfo(const rtDataAutoWeaponSlot* dataSlot) {
  // A null slot leaves the vector empty, so the list is still filled, with a count of 0, and the
  // scroll view is set up again.
  std::vector<const rtDataAutoWeaponSlotAbility*> abilities;
  if (dataSlot) abilities = dataSlot->listSlotAbility.ToList();
  // The callback captures the locals by reference, so it is valid only while SetInfo runs; k is
  // the row position and also the index into abilities.
  FillRowsByPosition<UISlotLevelInfoListItem>(*this, static_cast<int>(abilities.size()),
                                              [&](UISlotLevelInfoListItem* row, int k) {
                                                row->SetInfo(dataSlot, abilities[static_cast<size_t>(k)]);
                                              });
  InitScrollView();
}

// ---- popup ----

void UISlotInfo::SetLocalize() {
  if (!m_labelLocalize.empty())
    PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_UI_DetailInfo"));
}

void UISlotInfo::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  if (m_UISlotLevelList) m_UISlotLevelList->OnLanguageChange();
}

// Resets only what depends on a weapon. SetInfo skips its whole weapon block for an empty slot, so
// without this a popup filled a second time would still show the previous weapon.
void UISlotInfo::InitInfo() {
  PimTools::SetActive(m_spriteWeaponIcon, false);
  PimTools::SetLabelText(m_labelWeaponName, "");
  PimTools::SetLabelText(m_labelWeaponEffectDescription, "");
  PimTools::SetActive(m_objEnchant, false);
}

void UISlotInfo::SetInfo(const rtDataAutoWeaponSlot* dataSlot, const WeaponItemInfo* itemInfo, int nSlotLevel) {
  InitInfo();
  if (itemInfo) {
    PimTools::SetActive(m_spriteWeaponIcon, true);
    PimTools::SetSprite(m_spriteWeaponIcon, itemInfo->GetItemIconName(), false);
    PimTools::SetLabelText(m_labelWeaponName, itemInfo->GetItemName());
    const int enchant = itemInfo->GetItemLevel();
    // The badge is switched both ways and m_labelEnchant is its child, so the text needs no
    // clearing: level 3 shows "+3", level 0 hides badge and label together.
    PimTools::SetActive(m_objEnchant, enchant > 0);
    if (enchant > 0) PimTools::SetLabelText(m_labelEnchant, "+" + std::to_string(enchant));
    // Without an enchant row the effect text stays empty, as InitInfo left it.
    if (const rtDataEnchant* row = itemInfo->GetDataWeaponEnchant())
      PimTools::SetLabelText(m_labelWeaponEffectDescription,
                             UIFunction::GetViewerStringAbilityInfos(row->m_arrayAbilityType, row->m_arrayAbilityValue));
  }
  // Level 4 reads "Lv. 4"; 0 or less gives an empty text, which also wipes the level of a slot
  // shown earlier.
  PimTools::SetLabelText(m_labelSlotLevel, nSlotLevel > 0 ? "Lv. " + std::to_string(nSlotLevel) : std::string());
  if (m_UISlotLevelList) m_UISlotLevelList->SetInfo(dataSlot);
}

// ---- templates ----

namespace {

// A template that already loads from kRowPath wins; the one built in code is registered under the
// same path only when Load finds none.
const engine::Template* RowTemplate(engine::Resources& resources) {
  if (const engine::Template* row = resources.Load<engine::Template>(kRowPath)) return row;
  return resources.RegisterTemplate(kRowPath, [](engine::GameObject& root) {
    root.SetLayer(PimTools::NameToLayer("UI"));
    auto* row = root.AddComponent<UISlotLevelInfoListItem>();
    row->m_labelLocalize.push_back(UITemplateTools::MakeLabel(&root, "LevelTitle", 140, 30));
    row->m_labelLocalize[0]->transform().SetLocalPosition({-210, 0, 0});
    row->m_labelLevel = UITemplateTools::MakeLabel(&root, "Level", 60, 30);
    row->m_labelLevel->transform().SetLocalPosition({-120, 0, 0});
    row->m_labelDescription = UITemplateTools::MakeLabel(&root, "Description", 340, 50);
    row->m_labelDescription->transform().SetLocalPosition({100, 0, 0});
  });
}

}  // namespace

void UISlotInfo::RegisterTemplate(engine::Resources& resources) {
  using UT = UITemplateTools;
  const engine::Template* row = RowTemplate(resources);
  // The popup's list needs the row template, so that is made first. The lambda copies the pointer,
  // not the template, which therefore has to live as long as popups are built from this
  // registration.
  UIPopUpTemplate::Register(resources, UI_SLOT_INFO, "UISlotInfo", [row](engine::GameObject& root) {
    auto* popup = root.AddComponent<UISlotInfo>();
    UIPopUpFrame frame = UT::MakeFrame(root, *popup, {.width = 640, .height = 560});
    popup->m_labelLocalize.push_back(UT::MakeLabel(frame.content, "Title", 400, 50));
    popup->m_labelLocalize[0]->transform().SetLocalPosition({0, 240, 0});
    popup->m_spriteWeaponIcon = UT::MakeSprite(frame.content, "WeaponIcon", {}, 96, 96);
    popup->m_spriteWeaponIcon->transform().SetLocalPosition({-230, 150, 0});
    popup->m_objEnchant = UT::MakeChild(frame.content, "Enchant");
    popup->m_objEnchant->transform().SetLocalPosition({-190, 190, 0});
    popup->m_labelEnchant = UT::MakeLabel(popup->m_objEnchant, "Label", 60, 30);
    popup->m_labelWeaponName = UT::MakeLabel(frame.content, "WeaponName", 400, 40);
    popup->m_labelWeaponName->transform().SetLocalPosition({40, 180, 0});
    popup->m_labelSlotLevel = UT::MakeLabel(frame.content, "SlotLevel", 200, 40);
    popup->m_labelSlotLevel->transform().SetLocalPosition({40, 130, 0});
    popup->m_labelWeaponEffectDescription = UT::MakeLabel(frame.content, "WeaponEffectDescription", 560, 80);
    popup->m_labelWeaponEffectDescription->transform().SetLocalPosition({0, 60, 0});
    popup->m_UISlotLevelList =
        MakeVerticalList<UISlotLevelInfoList>(frame.content, "SlotLevelList", 560, 280, row, kRowHeight);
    popup->m_UISlotLevelList->transform().SetLocalPosition({0, 0, 0});
  });
}
