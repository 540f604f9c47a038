/*
 * Fills the weapon details popup and builds the template it is made from. RegisterTemplate creates
 * the widgets and stores their pointers in the popup, and SetInfo later writes one weapon into
 * those same widgets. The widgets keep their contents between calls, so parts that not every
 * weapon has, such as the level badge and the effect text, are reset before they are filled. The
 * captions are handled apart from the weapon, by SetLocalize, which pairs keys and labels by
 * position.
 */
#include "menus/UIInventoryWeaponDetailInfo.h"

#include <string>
#include <string_view>

#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "player/WeaponItemInfo.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

// The line break goes in front of each line except the first, so the finished text neither starts
// nor ends with a blank line.
void AppendLine(std::string& out, std::string_view key, std::string_view value) {
  if (!out.empty()) out += '\n';
  out += OrbaltDataManager::ToLocalize(key);
  out += " : ";
  out += value;
}

}  // namespace

// A key belongs to the label with the same index, so the order here must match the order in which
// RegisterTemplate pushes the captions.
void UIInventoryWeaponDetailInfo::SetLocalize() {
  static constexpr std::string_view kKeys[] = {"$strKey_Inventory_Weapon_EffectName", "$strKey_Inventory_Weapon_Equip",
                                               "$strKey_Inventory_Weapon_Information",
                                               "$strKey_Inventory_Weapon_Description"};
  // Stops at the shorter of the two lists: with three labels bound, the fourth key is simply not
  // used.
  for (size_t i = 0; i < std::size(kKeys) && i < m_labelLocalize.size(); ++i)
    PimTools::SetLabelText(m_labelLocalize[i], OrbaltDataManager::ToLocalize(kKeys[i]));
}

std::string UIInventoryWeaponDetailInfo::GetInfoText(const WeaponItemInfo& itemInfo) {
  std::string text;
  AppendLine(text, "$strKey_Inventory_Weapon_Grade", UIFunction::GetViewerWeaponGrade(itemInfo));
  AppendLine(text, "$strKey_Inventory_Weapon_Kind", UIFunction::GetViewerWeaponKind(itemInfo));
  AppendLine(text, "$strKey_Inventory_Weapon_Feature", OrbaltDataManager::ToLocalize(itemInfo.GetViewFeature()));
  // The pattern keeps at most two decimals and drops trailing zeros, so a delay of 1.50 reads 1.5,
  // directly followed by the seconds text.
  AppendLine(text, "$strKey_Inventory_Weapon_AttackSpeed",
             TextFormat::Format("{0:0.##}", itemInfo.GetWeaponAttackDelay()) +
                 OrbaltDataManager::ToLocalize("$strKey_UI_Second"));
  return text;
}

void UIInventoryWeaponDetailInfo::SetInfo(const WeaponItemInfo* itemInfo) {
  // Without a weapon the popup keeps what it showed before.
  if (!itemInfo) return;
  PimTools::SetLabelText(m_labelWeaponName, itemInfo->GetItemName());
  PimTools::SetSprite(m_spriteWeaponIcon, itemInfo->GetItemIconName(), false);
  PimTools::SetLabelText(m_labelWeaponDescription, itemInfo->GetItemDescription());
  // ShowEnchant can switch the badge on but not off, so it is hidden first; otherwise a level 0
  // weapon would keep the badge of the one shown before it.
  PimTools::SetActive(m_objEnchant, false);
  ShowEnchant(itemInfo);
  // Emptied first because a weapon without enchant data skips the next step and would keep the
  // previous effect text.
  PimTools::SetLabelText(m_labelWeaponEquipEffectDescription, "");
  if (const rtDataEnchant* enchant = itemInfo->GetDataWeaponEnchant())
    PimTools::SetLabelText(m_labelWeaponEquipEffectDescription,
                           UIFunction::GetViewerStringAbilityInfos(enchant->m_arrayAbilityType,
                                                                   enchant->m_arrayAbilityValue));
  PimTools::SetLabelText(m_labelWeaponInfoDescription, GetInfoText(*itemInfo));
}

// Level 3 gives "+3"; level 0 or below returns early and leaves the badge as it stands.
void UIInventoryWeaponDetailInfo::ShowEnchant(const WeaponItemInfo* itemInfo) {
  if (!itemInfo || itemInfo->GetItemLevel() <= 0) return;
  PimTools::SetActive(m_objEnchant, true);
  PimTools::SetLabelText(m_labelEnchant, "+" + std::to_string(itemInfo->GetItemLevel()));
}

void UIInventoryWeaponDetailInfo::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_INVENTORY_WEAPON_DETAIL_INFO, "UIInventoryWeaponDetailInfo",
                            [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIInventoryWeaponDetailInfo>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *popup, {.width = 760, .height = 520});
    engine::GameObject* c = frame.content;
    // Moves a widget and hands it back as a plain Widget, which is why the caption loop casts the
    // result to Label again.
    auto place = [](engine::Widget* w, float x, float y) {
      w->transform().SetLocalPosition({x, y, 0});
      return w;
    };
    popup->m_spriteWeaponIcon = UITemplateTools::MakeSprite(c, "Icon", {}, 140, 140);
    place(popup->m_spriteWeaponIcon, -260, 130);
    // A child of the icon, so its offset counts from the icon: -260 + 45 and 130 - 55 put the
    // badge at (-215, 75) in the frame.
    popup->m_objEnchant = UITemplateTools::MakeChild(&popup->m_spriteWeaponIcon->gameObject(), "Enchant");
    popup->m_objEnchant->transform().SetLocalPosition({45, -55, 0});
    popup->m_labelEnchant = UITemplateTools::MakeLabel(popup->m_objEnchant, "Label", 60, 30);
    popup->m_labelWeaponName = UITemplateTools::MakeLabel(c, "Name", 440, 50);
    place(popup->m_labelWeaponName, 60, 200);
    // Captions: equip effect, equipped, information, description.
    const float captions[][2] = {{60, 150}, {-260, 30}, {60, 60}, {-160, -110}};
    // Names, positions and the keys in SetLocalize share one index; a caption added or moved here
    // needs the same change in the other two.
    const char* names[] = {"EffectCaption", "EquipCaption", "InfoCaption", "DescriptionCaption"};
    for (size_t i = 0; i < std::size(names); ++i)
      popup->m_labelLocalize.push_back(
          static_cast<engine::Label*>(place(UITemplateTools::MakeLabel(c, names[i], 300, 36), captions[i][0],
                                            captions[i][1])));
    popup->m_labelWeaponEquipEffectDescription = UITemplateTools::MakeLabel(c, "EquipEffect", 440, 60);
    place(popup->m_labelWeaponEquipEffectDescription, 60, 110);
    popup->m_labelWeaponInfoDescription = UITemplateTools::MakeLabel(c, "Info", 440, 120);
    place(popup->m_labelWeaponInfoDescription, 60, -10);
    popup->m_labelWeaponDescription = UITemplateTools::MakeLabel(c, "Description", 680, 100);
    place(popup->m_labelWeaponDescription, 0, -180);
  });
}
