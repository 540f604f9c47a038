// The weapon-slot menu built in code: the side-menu frame with one scrolling list and its row template.
#include "engine/engine.h"
#include "menus/UIWeapon.h"
#include "ui/PimTools.h"
#include "ui/UIButtonPress.h"
#include "ui/UITemplateTools.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using UT = UITemplateTools;

constexpr int kRowWidth = UISideMenu::cRowWidth;
constexpr int kRowHeight = 120;
using Layout = UISideMenuRow;
constexpr Vector3 kMenuPos{-400, 240, 0};  // where the ship menu is: one side menu shows at a time
constexpr Vector3 kButtonPos{Layout::kButtonX, -15, 0};
constexpr int kButtonWidth = Layout::kButtonWidth;
constexpr int kButtonHeight = Layout::kButtonHeight;
constexpr int kLine = 24;  // a text line of the row
constexpr const char* kRowPath = "UI/Weapon/Slot";

engine::Label* LabelAt(GameObject* parent, const char* name, Vector3 pos, int w = Layout::kTextWidth, int h = kLine) {
  engine::Label* l = UT::MakeLabel(parent, name, w, h);
  l->transform().SetLocalPosition(pos);
  return l;
}

// One button of the row as its live look (carrying the action) and its greyed look, each with its caption
// (a fixed label, in the row's order) and a price label.
void MakeButtonPair(UIWeaponListItem& row, const char* name, std::function<void()> onClick,
                    GameObject*& objEnable, GameObject*& objDisable) {
  engine::Label* caption = nullptr;
  engine::Button* live = UT::MakeLabelButton(&row.gameObject(), std::string(name) + "Enable", std::move(onClick),
                                             &caption, kButtonWidth, kButtonHeight);
  live->transform().SetLocalPosition(kButtonPos);
  caption->transform().SetLocalPosition({0, 12, 0});
  caption->SetDimensions(kButtonWidth, kLine);
  objEnable = &live->gameObject();
  engine::Sprite* grey = UT::MakeSprite(&row.gameObject(), std::string(name) + "Disable", "btn_grey", kButtonWidth,
                                        kButtonHeight);
  grey->transform().SetLocalPosition(kButtonPos);
  objDisable = &grey->gameObject();
  row.m_labelLocalize.push_back(caption);
  row.m_labelLocalize.push_back(LabelAt(objDisable, "Label", {0, 12, 0}, kButtonWidth));
  row.m_labelCost.push_back(LabelAt(objEnable, "Cost", {0, -12, 0}, kButtonWidth));
  row.m_labelCost.push_back(LabelAt(objDisable, "Cost", {0, -12, 0}, kButtonWidth));
  PimTools::SetActive(objEnable, false);
  PimTools::SetActive(objDisable, false);
}

void BuildRow(GameObject& root) {
  root.SetLayer(PimTools::NameToLayer("UI"));
  auto* row = root.AddComponent<UIWeaponListItem>();
  UT::MakeButton(&root, "Back", [row] { row->OnClick(); }, kRowWidth, kRowHeight - 6);
  // The size tag and the slot's number above the icon; the slot's name, the weapon's name and level and the
  // damage in the text column.
  row->m_spriteIcon = UT::MakeSprite(&root, "Icon", {}, Layout::kIconSize, Layout::kIconSize);
  row->m_spriteIcon->transform().SetLocalPosition({Layout::kIconX, -14, 0});
  row->m_spriteTag = UT::MakeSprite(&root, "Tag", {}, 48, kLine);
  row->m_spriteTag->transform().SetLocalPosition({-180, 40, 0});
  row->m_labelSlotNumber = LabelAt(&root, "SlotNumber", {-133, 40, 0}, 40);
  row->m_labelSlotName = LabelAt(&root, "SlotName", {Layout::kTextX, 40, 0});
  row->m_labelWeaponName = LabelAt(&root, "WeaponName", {Layout::kTextX, 14, 0});
  row->m_labelWeaponLevel = LabelAt(&root, "WeaponLevel", {Layout::kTextX, -10, 0});
  row->m_labelDMG = LabelAt(&root, "DMG", {Layout::kTextX, -34, 0});
  // Open, buy-skill and level-up, in the order of the fixed labels.
  MakeButtonPair(*row, "Open", [row] { row->OnClickLevelUp(); }, row->m_objBtnOpenEnable, row->m_objBtnOpenDisable);
  MakeButtonPair(*row, "BuySkill", [row] { row->OnClickBuySkill(); }, row->m_objBtnBuySkillEnable,
                 row->m_objBtnBuySkillDisable);
  MakeButtonPair(*row, "LevelUp", [row] { row->OnClickLevelUp(); }, row->m_objBtnLevelUpEnable,
                 row->m_objBtnLevelUpDisable);
  row->m_UIBtnPressed = row->m_objBtnLevelUpEnable->AddComponent<UIButtonPressed>();
  if (auto* live = row->m_objBtnLevelUpEnable->GetComponent<engine::Button>())
    live->onPress = [p = row->m_UIBtnPressed](bool b) { p->OnPress(b); };
  // What the next level adds, just above the button.
  row->m_labelDMG1 = LabelAt(row->m_objBtnLevelUpEnable, "DMG1", {0, 48, 0}, kButtonWidth);
  row->m_labelDMG2 = LabelAt(row->m_objBtnLevelUpDisable, "DMG2", {0, 48, 0}, kButtonWidth);
  engine::Sprite* lock = UT::MakeSprite(&root, "Lock", "btn_lock", kButtonWidth, kButtonHeight);
  lock->transform().SetLocalPosition(kButtonPos);
  row->m_objBtnLock = &lock->gameObject();
  row->m_labelLocalize.push_back(LabelAt(row->m_objBtnLock, "UnLock", {0, 12, 0}, kButtonWidth));
  row->m_labelRequireLevel = LabelAt(row->m_objBtnLock, "RequireLevel", {0, -12, 0}, kButtonWidth);
  PimTools::SetActive(row->m_objBtnLock, false);
}

}  // namespace

UIWeapon* UIWeapon::Create(engine::GameObject* parent) {
  GameObject* go = UT::MakeChild(parent, "UIWeapon");
  go->SetActive(false);
  go->transform().SetLocalPosition(kMenuPos);
  auto* menu = go->AddComponent<UIWeapon>();
  UISideMenuFrame frame = MakeFrame(*go, *menu, {});
  auto* list = MakeScrollList<UIWeaponList>(frame, kRowWidth, kRowHeight);
  engine::Resources& res = menu->engine().platform().resources;
  list->m_ItemPrefab = res.Load<engine::Template>(kRowPath);
  if (!list->m_ItemPrefab) list->m_ItemPrefab = res.RegisterTemplate(kRowPath, BuildRow);
  menu->m_UIWeaponList = list;
  return menu;
}
