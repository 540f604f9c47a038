// The widget trees of the inventory (18) and of its character and spaceship rows.
#include "menus/UIInventory.h"
#include "menus/UIInventoryWeapon.h"
#include "menus/UIMenuTemplates.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

namespace MT = UIMenuTemplates;
using UT = UITemplateTools;

constexpr int kWidth = 1100, kHeight = 660;
// The list reserves the full 160 for each row while the row's sprites are drawn at kRowHeight - 10
// = 150, which leaves a gap of 10 between neighbours.
constexpr int kRowWidth = 900, kRowHeight = 160;
constexpr int kModelSize = 140;
constexpr float kTabY = 250, kTabGap = 220;
constexpr const char* kCharacterRowPath = "UI/Prefabs/UIInventoryCharacterListItem";
constexpr const char* kSpaceShipRowPath = "UI/Prefabs/UIInventorySpaceShipListItem";

// The model camera sits far below the screen, its anchor in front of it; the texture shows what it draws.
void MakeModelPreview(engine::GameObject& root, UIInventoryListItem& row) {
  // The camera is a child of the row, so the offset of -2000 is measured from the row and moves
  // with it.
  engine::GameObject* model = UT::MakeChild(&root, "ModelCamera");
  model->transform().SetLocalPosition({0, -2000, 0});
  row.m_cameraModel = model->AddComponent<engine::Camera>();
  row.m_cameraModel->orthographic = true;
  row.m_tranModelPos = &UT::MakeChild(model, "ModelPos")->transform();
  // Only the widget and its size are made here. The render texture it shows is taken by the row at
  // run time, so a freshly built row has none.
  row.m_texModel = UT::MakeChild(&root, "TexModel")->AddComponent<engine::UITexture>();
  row.m_texModel->SetDimensions(kModelSize, kModelSize);
  row.m_texModel->transform().SetLocalPosition({-360, 0, 0});
}

// Both row kinds share this layout, and the type argument only decides which SetInfo fills it. Row
// has to derive from UIInventoryListItem, because MakeModelPreview and the button handlers work
// through that class.
template <class Row>
void BuildRow(engine::GameObject& root) {
  auto* row = root.AddComponent<Row>();
  engine::Button* tap = root.AddComponent<engine::Button>();
  // The handlers keep a plain pointer to the row. The row sits on the same root that holds its
  // buttons, so it must not be removed from that object on its own.
  tap->onClick.push_back([row] { row->OnClick(); });
  UT::MakeSprite(&root, "BackGround", "inventory_row_bg", kRowWidth, kRowHeight - 10);
  MakeModelPreview(root, *row);
  row->m_labelName = MT::MakeLabelAt(&root, "Name", -120, 40, 360, 40);
  row->m_labelAbilityInfo = MT::MakeLabelAt(&root, "AbilityInfo", -120, -25, 360, 80);
  row->m_objEnchant = UT::MakeChild(&root, "Enchant");
  row->m_objEnchant->transform().SetLocalPosition({-420, 55, 0});
  row->m_labelEnchant = UT::MakeLabel(row->m_objEnchant, "Label", 60, 30);
  MT::ButtonPair enchant = MT::MakeButtonPair(&root, "BtnEnchant", [row] { row->OnClickEnchant(); }, 310, 35);
  MT::ButtonPair equip = MT::MakeButtonPair(&root, "BtnEquip", [row] { row->OnClickEquip(); }, 310, -35);
  row->m_objBtnEnchantOn = &enchant.on->gameObject();
  row->m_objBtnEnchantOff = enchant.off;
  row->m_objBtnEquipOn = &equip.on->gameObject();
  row->m_objBtnEquipOff = equip.off;
  // This caption has the same place as the equip button pair, (310, -35), so only one of the three
  // may be active at a time or they would be drawn over each other.
  engine::Label* equiped = MT::MakeLabelAt(&root, "Equiped", 310, -35, 200, 60);
  row->m_objBtnEquiped = &equiped->gameObject();
  // SetLocalize finds the captions by index, so this order is fixed: a swap here would put a text
  // on the wrong button.
  row->m_labelLocalize = {enchant.onLabel, enchant.offLabel, equip.onLabel, equip.offLabel, equiped};
  row->m_objSelect = &UT::MakeSprite(&root, "Select", "inventory_row_select", kRowWidth, kRowHeight - 10)->gameObject();
  row->m_objHide = &UT::MakeSprite(&root, "Hide", "inventory_row_hide", kRowWidth, kRowHeight - 10)->gameObject();
}

// A tab with its selected and unselected looks (each with its caption) and its page.
UIInventoryTab* MakeTab(UIInventory& popup, engine::GameObject* content, const char* name, InventoryTabType type,
                        float x) {
  engine::Button* button = UT::MakeButton(content, name, nullptr, 200, 70);
  button->transform().SetLocalPosition({x, kTabY, 0});
  auto* tab = button->gameObject().AddComponent<UIInventoryTab>();
  tab->m_Type = type;
  // The handler is added after the button because it needs the tab component, which can exist only
  // once the button's object does.
  button->onClick.push_back([&popup, tab] { popup.OnClickTab(tab); });
  tab->m_OnTap = &UT::MakeSprite(&button->gameObject(), "On", "tab_on", 200, 70)->gameObject();
  tab->m_OffTap = &UT::MakeSprite(&button->gameObject(), "Off", "tab_off", 200, 70)->gameObject();
  // The selected look's caption goes in before the unselected one. With the title at 0, tab k owns
  // the entries 1 + 2k and 2 + 2k, so the weapons tab (k = 2) has 5 and 6.
  popup.m_labelLocalize.push_back(UT::MakeLabel(tab->m_OnTap, "Label", 200, 70));
  popup.m_labelLocalize.push_back(UT::MakeLabel(tab->m_OffTap, "Label", 200, 70));
  // The page hangs under the content and not under the tab button, so its position does not depend
  // on the tab's x.
  tab->m_objWindow = UT::MakeChild(content, std::string(name) + "Page");
  tab->m_objWindow->transform().SetLocalPosition({0, -40, 0});
  popup.m_UITap.push_back(tab);
  return tab;
}

template <class List>
List* MakeList(engine::GameObject* page, const engine::Template* row) {
  return MT::MakeVerticalList<List>(
      page, "List", row, {.width = kRowWidth, .height = 500, .rowWidth = kRowWidth, .rowHeight = kRowHeight});
}

void BuildInventory(engine::GameObject& root, const engine::Template* characterRow,
                    const engine::Template* spaceShipRow) {
  auto* popup = root.AddComponent<UIInventory>();
  UIPopUpFrame frame = UT::MakeFrame(root, *popup, {.width = kWidth, .height = kHeight});
  // The title has to be pushed before the first MakeTab call, as each tab appends two more
  // captions behind it.
  popup->m_labelLocalize.push_back(MT::MakeLabelAt(frame.content, "Title", 0, 300, 400, 50));
  // The order of these three calls fixes both the caption indices and which tab is the first in
  // m_UITap. The tabs stand at x = -220, 0 and 220.
  UIInventoryTab* characters = MakeTab(*popup, frame.content, "Character", ITT_Character, -kTabGap);
  UIInventoryTab* ships = MakeTab(*popup, frame.content, "SpaceShip", ITT_SpaceShip, 0);
  UIInventoryTab* weapons = MakeTab(*popup, frame.content, "Weapon", ITT_Weapon, kTabGap);
  popup->m_UICharacterList = MakeList<UIInventoryCharacterList>(characters->m_objWindow, characterRow);
  popup->m_UISpaceShipList = MakeList<UIInventorySpaceShipList>(ships->m_objWindow, spaceShipRow);
  popup->m_UIWeapon = UIInventoryWeapon::Build(weapons->m_objWindow);
  // The popup is built with no tab selected; the choice of the first one is left to the opening.
  for (UIInventoryTab* tab : popup->m_UITap) tab->SetSelect(false);
}

}  // namespace

void UIInventory::RegisterTemplate(engine::Resources& resources) {
  // The row templates come first because the popup's builder needs their pointers. It captures
  // them by value, so both templates must live as long as the popup can still be built.
  const engine::Template* characterRow =
      MT::RowTemplate(resources, kCharacterRowPath, [](engine::GameObject& root) {
        BuildRow<UIInventoryCharacterListItem>(root);
      });
  const engine::Template* spaceShipRow =
      MT::RowTemplate(resources, kSpaceShipRowPath, [](engine::GameObject& root) {
        BuildRow<UIInventorySpaceShipListItem>(root);
      });
  UIPopUpTemplate::Register(resources, UI_INVENTORY, "UIInventory",
                            [characterRow, spaceShipRow](engine::GameObject& root) {
                              BuildInventory(root, characterRow, spaceShipRow);
                            });
}
