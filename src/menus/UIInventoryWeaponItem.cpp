/*
 * Draws weapons in cells and fills the scrolling grid of stored weapons with them. The grid keeps
 * a pointer to the player's list, picks the entries that fit the chosen size and hands them to a
 * limited set of cells, which are reused while scrolling. A cell only points at its weapon and
 * reads level, grade and enchant marker from it at each refresh, so a change in the weapon shows
 * after the next OnUpdateInfo. Taps go through the grid for grid cells and through the cell's own
 * event for mounts. The list needs Init before SetInfo, because SetInfo uses the scroll view found
 * there.
 */
#include "menus/UIInventoryWeaponItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/WeaponItemInfo.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UITemplateTools.h"

using WeaponDetailType = CommDefine::WeaponDetailType;
using SizeType = CommDefine::WeaponType;

namespace {

// The lowest point of the blink; above zero, so the widget never vanishes completely.
constexpr float kBlinkLowAlpha = 0.3f;
// Four full rows of three, shown even when few or no weapons are stored.
constexpr int kMinGridCells = 12;
constexpr int kGridCellsPerRow = 3;
constexpr int kFirstRebirthSlot = 6;  // slot position 7 is the first rebirth mount

std::string WithoutBlanks(std::string text) {
  // Taking the byte as unsigned char matters: isspace is undefined for negative values, which
  // bytes of non-ASCII text can have where char is signed.
  std::erase_if(text, [](unsigned char c) { return std::isspace(c) != 0; });
  return text;
}

}  // namespace

// ---- blinking ----

void UITweenAlpha::Play() {
  // Starting from zero makes each blink begin at full alpha.
  m_fTime = 0;
  SetEnabled(true);
}

void UITweenAlpha::Stop() {
  // Once disabled, Update no longer writes the alpha, so it is put back to full here; otherwise
  // the widget would stay at whatever value the blink had reached.
  SetEnabled(false);
  PimTools::SetAlpha(m_widget, 1.0f);
}

void UITweenAlpha::Update() {
  // A period of zero would make the remainder and the division below meaningless.
  if (m_fPeriod <= 0) return;
  // The remainder keeps the time within one period, even after a long frame.
  m_fTime = std::fmod(m_fTime + engine().time().unscaledDeltaTime(), m_fPeriod);
  const float swing = std::abs(2.0f * m_fTime / m_fPeriod - 1.0f);  // 1 -> 0 -> 1 over a period
  // With a period of 2 s: at 0 s the swing is 1 and the alpha 1.0, at 0.5 s it is 0.5 and 0.65, at
  // 1 s it is 0 and 0.3, then it rises again.
  PimTools::SetAlpha(m_widget, kBlinkLowAlpha + (1.0f - kBlinkLowAlpha) * swing);
}

// ---- one cell ----

void UIInventoryWeaponItem::SetEvent(WeaponSelectEvent userWeaponSelectEvent, WeaponEquipEvent userWeaponEquipEvent) {
  OnWeaponSelectEvent = std::move(userWeaponSelectEvent);
  OnWeaponEquipEvent = std::move(userWeaponEquipEvent);
}

// OnSelected tells the two uses of a cell apart: when it is set the tap takes the list's route,
// otherwise the cell reports itself through its own select event. Empty cells ignore the tap.
void UIInventoryWeaponItem::Selected() {
  if (!m_WeaponItemInfo) return;
  if (OnSelected) {
    UIListItemBase::Selected();  // a grid cell: the grid selects it and reports it
    return;
  }
  if (OnWeaponSelectEvent) OnWeaponSelectEvent(this);
}

void UIInventoryWeaponItem::SelectItem() {
  UIListItemBase::SelectItem();
  PimTools::SetActive(m_objSelect, true);
}

void UIInventoryWeaponItem::NonSelectItem() {
  UIListItemBase::NonSelectItem();
  PimTools::SetActive(m_objSelect, false);
}

// Null is allowed and gives a visible, empty cell. Since this switches the cell on, a caller that
// wants it hidden must do so afterwards.
void UIInventoryWeaponItem::SetInfo(WeaponItemInfo* itemInfo) {
  m_WeaponItemInfo = itemInfo;
  PimTools::SetActive(this, true);
  OnUpdateInfo();
}

// A plain mount has no lock, so slot number and rebirth count are ignored; they are taken so that
// both kinds of mount can be filled with the same arguments.
void UIInventoryWeaponItem::SetInfo(WeaponItemInfo* itemInfo, int /*nSlotNumber*/, int /*nRebirthCount*/) {
  SetInfo(itemInfo);
}

void UIInventoryWeaponItem::OnUpdateInfo() {
  const WeaponItemInfo* weapon = m_WeaponItemInfo;
  PimTools::SetActive(m_spriteIcon, weapon != nullptr);
  PimTools::SetActive(m_objEnchant, weapon && weapon->GetItemLevel() > 0);
  // Hidden first and shown again only when the weapon's grade has an icon name.
  PimTools::SetActive(m_spriteGrade, false);
  if (weapon) {
    PimTools::SetSprite(m_spriteIcon, weapon->GetItemIconName(), false);
    PimTools::SetLabelText(m_labelEnchantCount, "+" + std::to_string(weapon->GetItemLevel()));
    const std::string grade = UIFunction::GetIconNameWeaponGrade(*weapon);
    PimTools::SetSprite(m_spriteGrade, grade, false);
    PimTools::SetActive(m_spriteGrade, !grade.empty());
  }
  // A refresh also removes the selection frame, which equip-select shares, so
  // OnEnableEquipSelect(true) has to come after SetInfo or OnUpdateInfo.
  PimTools::SetActive(m_objSelect, false);
  UpdateEnchantSelect();
}

void UIInventoryWeaponItem::UpdateEnchantSelect() {
  // An empty cell counts as unmarked, so the marker of the weapon it held before disappears.
  const EnchantChoiceType choice = m_WeaponItemInfo ? m_WeaponItemInfo->GetEnchantChoiceType() : ECT_None;
  PimTools::SetActive(m_spriteEnchantSelect, choice != ECT_None);
  if (choice == ECT_Left) PimTools::SetSprite(m_spriteEnchantSelect, "enchant_left", false);
  if (choice == ECT_Right) PimTools::SetSprite(m_spriteEnchantSelect, "enchant_right", false);
}

void UIInventoryWeaponItem::OnEnableItemSelect(bool bEnable) { PimTools::SetActive(m_objBtnItemSelect, bEnable); }

// Turns button, selection frame and blinking on or off together. The frame and button work without
// a tween; then the cell just does not blink.
void UIInventoryWeaponItem::OnEnableEquipSelect(bool bEnable) {
  PimTools::SetActive(m_objBtnEquipSelect, bEnable);
  PimTools::SetActive(m_objSelect, bEnable);
  if (!m_tweenAlpha) return;
  if (bEnable)
    m_tweenAlpha->Play();
  else
    m_tweenAlpha->Stop();
}

void UIInventoryWeaponItem::OnClickEquipSelect() {
  // The active state of the button object is itself the equip-select flag. The uid sent is that of
  // the weapon now in the mount, so an empty mount sends nothing.
  if (!IsEquipSelectOn() || !m_WeaponItemInfo) return;
  if (OnWeaponEquipEvent) OnWeaponEquipEvent(m_WeaponItemInfo->GetItemUID());
}

bool UIInventoryWeaponItem::IsEquipSelectOn() const { return PimTools::GetActive(m_objBtnEquipSelect); }
bool UIInventoryWeaponItem::IsItemSelectOn() const { return PimTools::GetActive(m_objBtnItemSelect); }

void UIInventoryWeaponItem::OnDestroy() {
  // Dropping the callbacks releases whatever they captured and keeps a late tap from reaching it.
  OnWeaponSelectEvent = nullptr;
  OnWeaponEquipEvent = nullptr;
  OnSelected = nullptr;
  OnOK = nullptr;
}

// ---- a rebirth mount ----

void UIInventoryWeaponRebirthItem::SetInfo(WeaponItemInfo* itemInfo, int nSlotNumber, int nRebirthCount) {
  // The weapon is drawn first, and the lock is then decided independently of whether the mount
  // holds one.
  UIInventoryWeaponItem::SetInfo(itemInfo);
  const rtDataAutoWeaponSlot* slot = GlobalFunction::GetSlotData(nSlotNumber);
  // For a rebirth condition the level limit is compared with the rebirth count: with a limit of 2,
  // one rebirth leaves the mount locked and two open it. A slot without data, or with another kind
  // of condition, stays locked.
  m_bOpen = slot && slot->m_eOpenConditionType == CommDefine::AutoWeaponOpenConditionType::AWOCT_Rebirth &&
            nRebirthCount >= slot->m_nLevelLimit;
  PimTools::SetActive(m_objLock, !m_bOpen);
  // The number counts from the first rebirth mount, so slot 7 gives 1 and slot 8 gives 2. The text
  // is set for open mounts too, where it stays hidden with the lock it is a child of.
  PimTools::SetLabelText(m_labelLock, WithoutBlanks(UIFunction::GetCountString(nSlotNumber - kFirstRebirthSlot)) +
                                          "\n" + OrbaltDataManager::ToLocalize("$strKey_Ability_Info_Rebirth"));
}

// ---- the stored grid ----

void UIInventoryWeaponList::Init() {
  UIListBase::Init();
  // Null when the scroll view is of another type.
  m_ScrollViewOptimize = dynamic_cast<UIScrollViewOptimize*>(m_ScrollView);
}

void UIInventoryWeaponList::SetInfo(PlayerGameInfo* gameInfo, SizeType eType) {
  OnEnableItemSelect(true);
  // Type and source must be set before the count, which reads both, and the count before the
  // cells, which use it as their limit.
  m_eWeaponType = eType;
  m_listUnEquipWeaponItem = nullptr;
  // WT_None stands for the user weapons, other types for the auto weapons. The list is pointed at,
  // not copied, so it must outlive its use here; without game info the grid shows empty cells.
  if (gameInfo)
    m_listUnEquipWeaponItem =
        eType == SizeType::WT_None ? &gameInfo->GetUnEquipUserWeaponItems() : &gameInfo->GetUnEquipAutoWeaponItems();
  m_nMaxEmptyCount = CalItemCount();
  CreateWeaponItem(0, 0, 0);
  SetScrollViewBounds(m_ScrollViewOptimize, m_nMaxEmptyCount, 0);
  InitScrollView();
}

// Gives the number of grid places, filled and empty together, not the number of weapons.
int UIInventoryWeaponList::CalItemCount() const {
  int count = 0;
  if (m_listUnEquipWeaponItem)
    for (const WeaponItemInfo* weapon : *m_listUnEquipWeaponItem) {
      if (!weapon) continue;
      if (m_eWeaponType == SizeType::WT_None)
        count += weapon->GetWeaponDetailType() == WeaponDetailType::WDT_User;
      else
        count += weapon->GetWeaponType() == m_eWeaponType && weapon->GetWeaponDetailType() == WeaponDetailType::WDT_Auto;
    }
  return CalMinItemCount(count);
}

int UIInventoryWeaponList::CalMinItemCount(int nCount) {
  if (nCount < kMinGridCells) return kMinGridCells;
  // Rounds up to whole rows: 13 weapons give 15 / 3 * 3 = 15 places, 15 stay 15, and 5 get the
  // minimum of 12 above.
  return (nCount + kGridCellsPerRow - 1) / kGridCellsPerRow * kGridCellsPerRow;
}

bool UIInventoryWeaponList::IsShown(const WeaponItemInfo* weapon) const {
  if (!weapon || weapon->IsBaseWeapon()) return false;
  // User weapons come from a list of their own, so their size is not compared.
  return m_eWeaponType == SizeType::WT_None || weapon->GetWeaponType() == m_eWeaponType;
}

// Fills the cells from place nStartIndex onward. Entry runs through the source, position counts
// the places of the filtered grid, and used counts the cells filled. With nStartIndex 3 and nine
// cells, places 0 to 2 are passed over and cells 0 to 8 show places 3 to 11.
void UIInventoryWeaponList::CreateWeaponItem(int nStartIndex, float fPosGab_X, float fPosGab_Y) {
  static const std::vector<WeaponItemInfo*> kNone;
  const std::vector<WeaponItemInfo*>& source = m_listUnEquipWeaponItem ? *m_listUnEquipWeaponItem : kNone;
  int used = 0;
  for (size_t entry = 0, position = 0; static_cast<int>(position) < m_nMaxEmptyCount && used < m_nShowFullCount;
       ++entry) {
    // Past the end of the source the weapon is null, which fills the remaining places with empty
    // cells.
    WeaponItemInfo* weapon = entry < source.size() ? source[entry] : nullptr;
    // A filtered weapon takes no place, so the shown ones move up without gaps. The size check
    // keeps the empty places from being dropped by the same filter.
    if (entry < source.size() && !IsShown(weapon)) continue;
    // The position advances even when the place lies before the start; otherwise the loop would
    // never reach the start index.
    if (static_cast<int>(position++) < nStartIndex) continue;
    // Existing cells are moved and refilled; new ones are created only while there are too few,
    // and only those need their buttons set to the browse state.
    auto* cell = static_cast<UIInventoryWeaponItem*>(GetItem(used));
    if (cell) {
      PimTools::SetActive(cell, true);
      RePosition(cell, fPosGab_X, fPosGab_Y);
    } else {
      int nIndex = used;
      cell = static_cast<UIInventoryWeaponItem*>(CreateItem({}, nIndex, fPosGab_X, fPosGab_Y));
      if (!cell) break;
      cell->OnEnableItemSelect(true);
      cell->OnEnableEquipSelect(false);
    }
    cell->SetInfo(weapon);
    ++used;
  }
  // Cells left over from a longer fill are emptied and hidden. SetInfo switches the cell on, so
  // hiding must come second.
  for (UIListItemBase* row : m_listItem) {
    if (row->m_Index < used) continue;
    auto* cell = static_cast<UIInventoryWeaponItem*>(row);
    cell->SetInfo(nullptr);
    PimTools::SetActive(cell, false);
  }
}

void UIInventoryWeaponList::UpdateDragList(int nStartIndex) {
  // Turns the first visible place into a row: place 6 with three columns is row 2, and the cells
  // move down by two item heights. With a single column the place is the row.
  const int rows = m_nHorizontalCount >= 2 ? nStartIndex / m_nHorizontalCount : nStartIndex;
  CreateWeaponItem(nStartIndex, 0, -static_cast<float>(m_nItemHeight * rows));
}

UIListItemBase* UIInventoryWeaponList::SelectItemByIndex(int nIndex) {
  UIListItemBase* row = UIListBase::SelectItemByIndex(nIndex);
  auto* cell = static_cast<UIInventoryWeaponItem*>(row);
  // Empty cells can be selected in the base list but are not reported, so listeners always get a
  // cell that holds a weapon.
  if (cell && cell->GetWeaponItemInfo() && OnSelectWeaponItemEvent) OnSelectWeaponItemEvent(cell);
  return row;
}

void UIInventoryWeaponList::OnEnableItemSelect(bool bEnable) {
  for (UIListItemBase* row : m_listItem) static_cast<UIInventoryWeaponItem*>(row)->OnEnableItemSelect(bEnable);
}

void UIInventoryWeaponList::NonSelectItem() {
  if (UIListItemBase* current = GetItem(m_nSelectItemIndex)) current->NonSelectItem();
  // No cell is selected any more, so the index must not go on naming the old one.
  m_nSelectItemIndex = -1;
}

// Walks the source and not the cells, so weapons scrolled out of view lose their marker too. The
// cells show it after their next refresh.
void UIInventoryWeaponList::OnInitDoEnchant() {
  if (!m_listUnEquipWeaponItem) return;
  for (WeaponItemInfo* weapon : *m_listUnEquipWeaponItem)
    if (weapon) weapon->SetEnchantChoiceType(ECT_None);
}

std::vector<UIInventoryWeaponItem*> UIInventoryWeaponList::ActiveCells() const {
  std::vector<UIInventoryWeaponItem*> cells;
  for (UIListItemBase* row : m_listItem)
    if (PimTools::GetActive(row)) cells.push_back(static_cast<UIInventoryWeaponItem*>(row));
  // Sorted by index, so callers get grid order whatever the order of the list.
  std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->m_Index < b->m_Index; });
  return cells;
}

// ---- templates ----

namespace {

constexpr const char* kCellPath = "UI/Prefabs/UIInventoryWeaponItem";
constexpr const char* kRebirthCellPath = "UI/Prefabs/UIInventoryWeaponRebirthItem";

engine::GameObject* Place(engine::Component* c, float x, float y) {
  c->transform().SetLocalPosition({x, y, 0});
  return &c->gameObject();
}

// Shared by both kinds of cell and by both ways of making them, so a widget added here appears in
// mounts and grid alike.
void BuildCell(engine::GameObject& root, UIInventoryWeaponItem& cell) {
  constexpr int size = UIInventoryWeaponItem::kCellSize;
  UITemplateTools::MakeSprite(&root, "Slot", "inven_slot", size, size);
  cell.m_spriteIcon = UITemplateTools::MakeSprite(&root, "Icon", {}, size - 20, size - 20);
  cell.m_spriteGrade = UITemplateTools::MakeSprite(&root, "Grade", {}, 32, 32);
  Place(cell.m_spriteGrade, -36, 36);
  cell.m_objEnchant = UITemplateTools::MakeChild(&root, "Enchant");
  cell.m_objEnchant->transform().SetLocalPosition({30, -38, 0});
  cell.m_labelEnchantCount = UITemplateTools::MakeLabel(cell.m_objEnchant, "Count", 50, 30);
  cell.m_spriteEnchantSelect = UITemplateTools::MakeSprite(&root, "EnchantSelect", {}, 40, 40);
  Place(cell.m_spriteEnchantSelect, 36, 36);
  cell.m_objSelect = &UITemplateTools::MakeSprite(&root, "Select", "inven_select", size, size)->gameObject();
  // The button closures hold a bare pointer to the cell, which sits on the same root object as the
  // buttons' parent.
  UIInventoryWeaponItem* p = &cell;
  cell.m_objBtnItemSelect = &UITemplateTools::MakeButton(&root, "BtnItemSelect", [p] { p->OnClick(); }, size, size)
                                 ->gameObject();
  engine::Button* equip = UITemplateTools::MakeButton(&root, "BtnEquipSelect", [p] { p->OnClickEquipSelect(); },
                                                      size, size);
  cell.m_objBtnEquipSelect = &equip->gameObject();
  cell.m_tweenAlpha = root.AddComponent<UITweenAlpha>();
  // The blink changes the alpha of the equip button's own widget, so icon and grade keep theirs.
  cell.m_tweenAlpha->m_widget = equip->gameObject().GetComponent<engine::Widget>();
  // Starts at rest, matching the hidden equip button and frame below; OnEnableEquipSelect wakes
  // them together.
  cell.m_tweenAlpha->SetEnabled(false);
  cell.m_objBtnEquipSelect->SetActive(false);
  cell.m_objSelect->SetActive(false);
}

void BuildRebirthCell(engine::GameObject& root, UIInventoryWeaponRebirthItem& cell) {
  BuildCell(root, cell);
  cell.m_objLock = &UITemplateTools::MakeSprite(&root, "Lock", "inven_lock", UIInventoryWeaponItem::kCellSize,
                                                UIInventoryWeaponItem::kCellSize)
                        ->gameObject();
  // A child of the lock, so it is shown and hidden with it.
  cell.m_labelLock = UITemplateTools::MakeLabel(cell.m_objLock, "Label", 100, 60);
}

}  // namespace

UIInventoryWeaponItem* UIInventoryWeaponItem::Build(engine::GameObject* parent, std::string_view strName,
                                                    bool bForRebirth) {
  engine::GameObject* root = UITemplateTools::MakeChild(parent, strName);
  // The state is remembered and restored at the end, so an object that was inactive is not
  // switched on by building the cell.
  const bool active = root->activeSelf();
  root->SetActive(false);  // the cell wakes once its widgets are bound
  UIInventoryWeaponItem* cell = nullptr;
  if (bForRebirth) {
    auto* rebirth = root->AddComponent<UIInventoryWeaponRebirthItem>();
    BuildRebirthCell(*root, *rebirth);
    cell = rebirth;
  } else {
    cell = root->AddComponent<UIInventoryWeaponItem>();
    BuildCell(*root, *cell);
  }
  root->SetActive(active);
  return cell;
}

// The first call for a kind registers its template and later calls load it again. Each kind has
// its own path, so the two are not mixed up.
const engine::Template* UIInventoryWeaponItem::GetTemplate(engine::Resources& resources, bool bForRebirth) {
  const char* path = bForRebirth ? kRebirthCellPath : kCellPath;
  if (const engine::Template* t = resources.Load<engine::Template>(path)) return t;
  return resources.RegisterTemplate(path, [bForRebirth](engine::GameObject& root) {
    root.SetLayer(PimTools::NameToLayer("UI"));
    if (bForRebirth)
      BuildRebirthCell(root, *root.AddComponent<UIInventoryWeaponRebirthItem>());
    else
      BuildCell(root, *root.AddComponent<UIInventoryWeaponItem>());
  });
}
