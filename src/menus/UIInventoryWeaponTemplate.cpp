// The weapons tab's widget tree: the mount area (base and rebirth mounts behind their tabs, the user-weapon
// cell beside them), the size tabs and the stored grid.
#include <array>
#include <string>

#include "engine/engine.h"
#include "menus/UIInventoryWeapon.h"
#include "ui/PimTools.h"
#include "ui/UITemplateTools.h"

namespace {

using SizeType = CommDefine::WeaponType;

constexpr int kBaseMounts = 7;
constexpr int kRebirthMounts = 8;
constexpr float kMountGap = 120;
constexpr engine::Vector3 kMountCentre{-300, 20, 0};
constexpr engine::Vector3 kGridCorner{110, 200, 0};
// Three columns by four rows, 330 by 440, which shows exactly the 12 cells that the list has at
// least.
constexpr int kGridWidth = 3 * UIInventoryWeaponItem::kCellSize, kGridHeight = 4 * UIInventoryWeaponItem::kCellSize;

engine::Transform* PlaceAt(engine::GameObject* parent, const std::string& name, float x, float y) {
  engine::GameObject* obj = UITemplateTools::MakeChild(parent, name);
  obj->transform().SetLocalPosition({x, y, 0});
  return &obj->transform();
}

// Mount places in rows of four around the area's centre, as the ship carries them.
std::vector<engine::Transform*> MakePlaces(engine::GameObject* parent, const char* name, int count) {
  // With four to a row, i % 4 is the column and the whole-number division i / 4 the row. Place 0
  // lies at (-180, 60), place 3 at (180, 60) and place 4 starts the second row at (-180, -60).
  // Seven mounts leave the last place of that row empty.
  std::vector<engine::Transform*> places;
  for (int i = 0; i < count; ++i) {
    const float x = (static_cast<float>(i % 4) - 1.5f) * kMountGap;
    const float y = 60 - static_cast<float>(i / 4) * kMountGap;
    places.push_back(PlaceAt(parent, name + std::to_string(i), x, y));
  }
  return places;
}

// A tab's two looks, each with one caption label, and a button on the unselected look.
template <class Tab>
Tab* MakeTab(engine::GameObject* parent, const std::string& name, float x, float y, UIInventoryWeapon& tab,
             std::function<void(Tab*)> onClick) {
  engine::GameObject* obj = UITemplateTools::MakeChild(parent, name);
  obj->transform().SetLocalPosition({x, y, 0});
  auto* t = obj->AddComponent<Tab>();
  t->m_OnTap = &UITemplateTools::MakeSprite(obj, "On", "tab_on", 150, 56)->gameObject();
  // Only the unselected look gets a handler, so tapping the selected tab does nothing. The lambda
  // holds its own copy of onClick and hands over the tab itself, whose m_eType the caller sets
  // after this returns.
  engine::Button* off = UITemplateTools::MakeButton(obj, "Off", [t, onClick] { onClick(t); }, 150, 56);
  t->m_OffTap = &off->gameObject();
  tab.m_labelLocalize.push_back(UITemplateTools::MakeLabel(t->m_OnTap, "Label", 150, 56));
  tab.m_labelLocalize.push_back(UITemplateTools::MakeLabel(t->m_OffTap, "Label", 150, 56));
  return t;
}

void BuildMounts(engine::GameObject* root, UIInventoryWeapon& tab) {
  engine::GameObject* area = UITemplateTools::MakeChild(root, "Mounts");
  area->transform().SetLocalPosition(kMountCentre);
  tab.m_tranItemListCenter = &area->transform();
  engine::GameObject* base = UITemplateTools::MakeChild(area, "BaseSlots");
  engine::GameObject* rebirth = UITemplateTools::MakeChild(area, "RebirthSlots");
  tab.m_arrayTranWeaponSlot = MakePlaces(base, "Slot", kBaseMounts);
  // The user-weapon place comes after the seven base mounts, so its index is 7. It hangs under the
  // area and not under BaseSlots, so it stays visible when the base set is hidden.
  tab.m_arrayTranWeaponSlot.push_back(PlaceAt(area, "UserWeaponSlot", 0, 200));
  tab.m_arrayTranWeaponRebirthSlot = MakePlaces(rebirth, "RebirthSlot", kRebirthMounts);
  // Captions: the user weapon, then the sizes over the base and over the rebirth mounts.
  tab.m_labelLocalize.push_back(UITemplateTools::MakeLabel(area, "UserWeaponCaption", 200, 30));
  // The captions are children of their set and are shown and hidden with it. Base captions are
  // pushed before rebirth ones.
  for (engine::GameObject* set : {base, rebirth})
    for (int i = 0; i < 3; ++i)
      tab.m_labelLocalize.push_back(UITemplateTools::MakeLabel(set, "SizeCaption" + std::to_string(i), 120, 30));
  UIInventoryWeapon* p = &tab;
  auto onSlotTab = [p](UIInventoryWeaponEquipTab* t) { p->OnClickEquipTab(t); };
  for (int i = 0; i < 2; ++i) {
    auto* t = MakeTab<UIInventoryWeaponEquipTab>(area, i == 0 ? "BaseTab" : "RebirthTab", -90 + 180.0f * i, -240,
                                                 tab, onSlotTab);
    t->m_eType = i == 0 ? WSTT_Base : WSTT_Rebirth;
    // The window is the set of mounts that belongs to the tab. Base comes first, so a tab's index
    // in m_UIEquipTap equals its WeaponSlotTabType value.
    t->m_objWindow = i == 0 ? base : rebirth;
    tab.m_UIEquipTap.push_back(t);
  }
  // The area starts with the base mounts showing and the rebirth mounts hidden.
  rebirth->SetActive(false);
}

void BuildStorage(engine::GameObject* root, UIInventoryWeapon& tab) {
  engine::GameObject* storage = UITemplateTools::MakeChild(root, "Storage");
  storage->transform().SetLocalPosition(kGridCorner);
  tab.m_spriteBG = UITemplateTools::MakeSprite(storage, "BG", "inven_bg", kGridWidth + 20, kGridHeight + 20);
  // The storage origin is the centre of the top-left cell, so half a cell, 55, is taken off half
  // the grid. That puts the centre at (110, -165), and the extra 20 in size shows as a border of
  // 10 around the cells.
  tab.m_spriteBG->transform().SetLocalPosition({kGridWidth / 2.0f - 55, -kGridHeight / 2.0f + 55, 0});
  UIInventoryWeapon* p = &tab;
  auto onSizeTab = [p](UIInventoryWeaponTab* t) { p->OnClickTab(t); };
  // The order runs from left to right: the three auto-weapon sizes, then the user weapons. m_UITap
  // has the same order, so an index into it is not a WeaponType value.
  constexpr std::array<SizeType, 4> kTabs = {SizeType::WT_Small, SizeType::WT_Medium, SizeType::WT_Larger,
                                              SizeType::WT_None};
  for (size_t i = 0; i < kTabs.size(); ++i) {
    auto* t = MakeTab<UIInventoryWeaponTab>(storage, "SizeTab" + std::to_string(i), -20 + 120.0f * i, 90, tab,
                                            onSizeTab);
    t->m_eType = kTabs[i];
    tab.m_UITap.push_back(t);
  }
  engine::GameObject* listObj = UITemplateTools::MakeChild(storage, "WeaponList");
  auto* panel = listObj->AddComponent<engine::Panel>();
  panel->clipping = engine::Clipping::SoftClip;
  // The clip region spans x from -55 to 275 and y from 55 down to -385, the outer edges of the 3
  // by 4 cells, so scrolled rows are cut at the grid's border.
  panel->baseClipRegion = {kGridWidth / 2.0f - 55, -kGridHeight / 2.0f + 55, kGridWidth, kGridHeight};
  auto* scroll = listObj->AddComponent<UIScrollViewOptimize>();
  scroll->movement = engine::ScrollMovement::Vertical;
  auto* list = listObj->AddComponent<UIInventoryWeaponList>();
  list->m_ScrollView = scroll;
  list->m_tranGrid = &UITemplateTools::MakeChild(listObj, "Grid")->transform();
  list->m_ItemPrefab = UIInventoryWeaponItem::GetTemplate(root->engine().platform().resources, false);
  list->m_nItemWidth = list->m_nItemHeight = UIInventoryWeaponItem::kCellSize;
  // Has to agree with the 3 in kGridWidth; a fourth column would fall outside the clip region.
  list->m_nHorizontalCount = 3;
  tab.m_UIInventoryWeaponList = list;
}

}  // namespace

UIInventoryWeapon* UIInventoryWeapon::Build(engine::GameObject* parent) {
  engine::GameObject* root = UITemplateTools::MakeChild(parent, "UIInventoryWeapon");
  root->SetActive(false);  // the tab wakes once its widgets are bound
  auto* tab = root->AddComponent<UIInventoryWeapon>();
  engine::Resources& resources = root->engine().platform().resources;
  tab->m_objPrefabsWeapon = UIInventoryWeaponItem::GetTemplate(resources, false);
  tab->m_objPrefabsWeaponForRebirth = UIInventoryWeaponItem::GetTemplate(resources, true);
  // Mounts go before storage because both append to m_labelLocalize: first 11 labels (seven
  // captions, then two for either mount tab), then 8 for the size tabs. Swapping the calls would
  // shift every label's index.
  BuildMounts(root, *tab);
  BuildStorage(root, *tab);
  root->SetActive(true);
  return tab;
}
