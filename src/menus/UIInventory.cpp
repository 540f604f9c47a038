/*
 * Runs the inventory screen: two lists that show each character and spaceship of the design
 * tables, owned or not, beside a weapons tab driven through its own object. Clicks travel from a
 * row to its list, from there to the screen, and the screen either opens a popup, sends an equip
 * request or calls the owner's callbacks. Awake wires that chain once, while SetEvent and SetInfo
 * supply the owner's callbacks and the player data. After a change in the data the lists are
 * filled again over the rows they already have. Each row borrows a render texture and a pooled
 * model, and both must go back to the managers that lent them.
 */
#include "menus/UIInventory.h"

#include <array>
#include <memory>

#include "battle/ModelInfo.h"
#include "battle/Player.h"
#include "core/PlayerPoolManager.h"
#include "core/ResourceManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/log.h"
#include "menus/UICharacterInfo.h"
#include "menus/UIEnchantAsks.h"
#include "menus/UIInventoryWeapon.h"
#include "menus/UIMenuTemplates.h"
#include "menus/UISpaceShipInfo.h"
#include "net/WebNetwork.h"
#include "player/CItemInfo.h"
#include "player/ItemInfo.h"
#include "player/PlayerGameInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIFunction.h"

namespace {

using ItemType = CommDefine::ItemType;

// Filled in by label position, so the order must match the screen's label array; the repeated keys
// give two labels the same text.
constexpr std::array<const char*, 7> kScreenTexts = {
    "$strKey_Inventory_Title",     "$strKey_Inventory_Character", "$strKey_Inventory_Character",
    "$strKey_Inventory_SpaceShip", "$strKey_Inventory_SpaceShip", "$strKey_Inventory_Weapon",
    "$strKey_Inventory_Weapon"};
// One key per label of a row, by position, as the row's template lists them.
constexpr std::array<const char*, 5> kRowTexts = {"$strKey_Inventory_Do_Enchant", "$strKey_Inventory_Do_Enchant",
                                                  "$strKey_Inventory_Do_Equip", "$strKey_Inventory_Do_Equip",
                                                  "$strKey_Inventory_Equiped"};
// Tint of the model preview for an item the player does not own. TakeRenderTexture sets the tint
// back to white, so a reused row does not stay dark.
constexpr engine::Color kNotOwnedColor{0, 0, 0, 0.5f};

// A button's live look shown iff bLive, its greyed look otherwise.
void SetLive(engine::GameObject* on, engine::GameObject* off, bool bLive) {
  PimTools::SetActive(on, bLive);
  PimTools::SetActive(off, !bLive);
}

// A row of another type, or null, gives an empty name, which SetShopModel takes as no model.
std::string ModelNameOf(const rtDataItem* row) {
  if (const auto* c = dynamic_cast<const rtDataCharacter*>(row)) return c->m_strModelName;
  if (const auto* s = dynamic_cast<const rtDataSpaceShip*>(row)) return s->m_strModelName;
  return {};
}

// Without the tables or the table asked for, the result is empty and the list simply shows no
// rows. Entries that are not item rows are skipped, so a position in the result need not be the
// position in the table.
std::vector<const rtDataItem*> TableRows(rtDataEnum::TABLE table) {
  std::vector<const rtDataItem*> rows;
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataIndexMap* map = method ? method->GetTable(table) : nullptr;
  if (!map) return rows;
  for (const rtDataIndexMap::Entry& e : *map)
    if (const auto* row = dynamic_cast<const rtDataItem*>(e.row)) rows.push_back(row);
  return rows;
}

// The owned item of that design index when it is of that kind, else none.
ItemInfo* OwnedOfKind(const PlayerGameInfo* gameInfo, int nIndex, ItemType eKind) {
  ItemInfo* item = gameInfo ? gameInfo->GetItem(nIndex) : nullptr;
  return item && item->GetItemType() == eKind ? item : nullptr;
}

// Also the null check for its callers, which use the item right after it.
bool IsCharacterOrShip(const ItemInfo* item) {
  return item && (item->GetItemType() == ItemType::IT_Character || item->GetItemType() == ItemType::IT_SpaceShip);
}

}  // namespace

// ---- row ----

void UIInventoryListItem::SetLocalize() { UIMenuTemplates::LocalizeLabels(m_labelLocalize, kRowTexts); }

void UIInventoryListItem::SelectItem() {
  UIListItemBase::SelectItem();
  PimTools::SetActive(m_objSelect, true);
}

void UIInventoryListItem::NonSelectItem() {
  UIListItemBase::NonSelectItem();
  PimTools::SetActive(m_objSelect, false);
}

// The callbacks go first, then the texture and the model are handed back; afterwards the row holds
// nothing borrowed.
void UIInventoryListItem::OnDestroy() {
  OnEquipItemEvent = nullptr;
  OnEnchantItemEvent = nullptr;
  OnClose();
  GiveModelBack();
}

void UIInventoryListItem::SetEvent(ItemEvent equipItemEvent, ItemEvent enchantItemEvent) {
  OnEquipItemEvent = std::move(equipItemEvent);
  OnEnchantItemEvent = std::move(enchantItemEvent);
}

// Puts the row into its not-owned look, with both buttons greyed, and gives it a fresh render
// texture. SetInfo relies on this: for an item that is not owned it leaves the buttons as they are
// here.
void UIInventoryListItem::InitInfo() {
  PimTools::SetActive(m_objEnchant, false);
  SetLive(m_objBtnEnchantOn, m_objBtnEnchantOff, false);
  SetLive(m_objBtnEquipOn, m_objBtnEquipOff, false);
  PimTools::SetActive(m_objSelect, false);
  PimTools::SetActive(m_objHide, false);
  PimTools::SetLabelText(m_labelAbilityInfo, "");
  // The texture held goes back before one is taken (the caches ignore one they did not lend): one per row.
  OnClose();
  TakeRenderTexture();
}

// Rows are reused for other items, so everything is reset by InitInfo before the new item is
// applied. The tint for a missing item must come after that call, because taking the texture makes
// the preview white again.
void UIInventoryListItem::SetInfo(const rtDataItem* dataItem, ItemInfo* itemInfo, bool bEquiped) {
  InitInfo();
  m_nItemIndex = dataItem ? dataItem->Index : 0;
  PimTools::SetLabelText(m_labelName, dataItem ? OrbaltDataManager::ToLocalize(dataItem->m_strViewName) : "");
  if (itemInfo) {
    const int level = itemInfo->GetItemLevel();
    // At level 0 the label is set to \"+0\" but its parent stays hidden.
    PimTools::SetActive(m_objEnchant, level > 0);
    PimTools::SetLabelText(m_labelEnchant, "+" + std::to_string(level));
    // The table entry for the next level decides: an item at level 4 needs an entry for 5, and
    // without one the button is greyed as the item can go no higher.
    SetLive(m_objBtnEnchantOn, m_objBtnEnchantOff, itemInfo->GetDataEnchant(level + 1) != nullptr);
    // An owned item shows either the live equip button or the equipped mark, never both; the
    // greyed equip button is left to items not owned.
    PimTools::SetActive(m_objBtnEquipOn, !bEquiped);
    PimTools::SetActive(m_objBtnEquipOff, false);
    // Filling the row counts as having seen the item, even if it is scrolled out of view.
    itemInfo->SetNewItem(false);
  } else {
    PimTools::SetActive(m_objHide, true);
    if (m_texModel) m_texModel->color = kNotOwnedColor;
  }
  PimTools::SetActive(m_objBtnEquiped, bEquiped);
  SetShopModel(ModelNameOf(dataItem));
  if (auto* ability = dynamic_cast<AbilityItemInfo*>(itemInfo)) {
    AbilityInfo totals = ability->GetAbilityInfo();
    PimTools::SetLabelText(m_labelAbilityInfo, UIFunction::GetViewerStringAbilityInfos(totals));
  }
}

// The camera draws into the same texture that the widget displays, so both must always be given
// the same one. Call OnClose first, or a texture still held would be overwritten and not returned.
void UIInventoryListItem::TakeRenderTexture() {
  ResourceManager* resources = ResourceManager::Instance();
  engine::RenderTexture* rt = resources ? resources->GetRenderTexture() : nullptr;
  if (m_cameraModel) m_cameraModel->targetTexture = rt;
  if (!m_texModel) return;
  m_texModel->mainTexture = rt;
  m_texModel->color = {1, 1, 1, 1};
}

// Swaps the pooled model under the row's camera for the named one. The name is recorded only when
// the pool delivered a model, so a failed load is tried again at the next call.
void UIInventoryListItem::SetShopModel(std::string_view strModelName) {
  // After OnClose the row has no texture, and a preview set then needs a new one.
  if (m_texModel && !m_texModel->mainTexture) {
    OnClose();
    TakeRenderTexture();
  }
  // The same model stays in place, which spares a trip through the pool when a refresh does not
  // change the item.
  if (m_objModel && m_strModelName == strModelName) return;
  GiveModelBack();
  PlayerPoolManager* pool = PlayerPoolManager::Instance();
  m_objModel = pool && !strModelName.empty() ? pool->AddResource(strModelName, m_tranModelPos) : nullptr;
  if (m_objModel) m_strModelName.assign(strModelName);
}

void UIInventoryListItem::GiveModelBack() {
  // The manager is asked for only while it exists; a row destroyed after it just forgets its
  // pointer.
  if (m_objModel && PlayerPoolManager::IsInited()) PlayerPoolManager::Instance()->SubResource(m_objModel);
  m_objModel = nullptr;
  m_strModelName.clear();
}

void UIInventoryListItem::OnClickEnchant() {
  if (OnEnchantItemEvent) OnEnchantItemEvent(m_nItemIndex);
}

void UIInventoryListItem::OnClickEquip() {
  if (OnEquipItemEvent) OnEquipItemEvent(m_nItemIndex);
}

// Returns the borrowed render texture, looking at the camera first and at the widget if the camera
// has none. Both references are cleared before the return so nothing points at a texture lent to
// someone else. A second call finds no texture and returns nothing, which lets several closing
// paths call it.
void UIInventoryListItem::OnClose() {
  engine::RenderTexture* rt = m_cameraModel ? m_cameraModel->targetTexture : nullptr;
  if (!rt && m_texModel)
    rt = const_cast<engine::RenderTexture*>(dynamic_cast<const engine::RenderTexture*>(m_texModel->mainTexture));
  if (m_cameraModel) m_cameraModel->targetTexture = nullptr;
  if (m_texModel) m_texModel->mainTexture = nullptr;
  if (rt && ResourceManager::IsInited()) ResourceManager::Instance()->DelRenderTexture(rt);
}

const engine::RenderTexture* UIInventoryListItem::GetRenderTexture() const {
  return m_cameraModel ? m_cameraModel->targetTexture : nullptr;
}

void UIInventoryCharacterListItem::SetInfo(const rtDataItem* dataItem, ItemInfo* itemInfo, bool bEquiped) {
  UIInventoryListItem::SetInfo(dataItem, itemInfo, bEquiped);
  // The pose can only be set after the base call has put the model in place; the model is null
  // when it could not be loaded.
  if (auto* model = m_objModel ? m_objModel->GetComponentInChildren<CharacterModelInfo>() : nullptr) model->OnIdle();
}

// ---- lists ----

void UIInventoryItemList::SetEvent(ItemEvent selectItemEvent, ItemEvent equipItemEvent, ItemEvent enchantItemEvent) {
  OnSelecttemEvent = std::move(selectItemEvent);
  OnEquipItemEvent = std::move(equipItemEvent);
  OnEnchantItemEvent = std::move(enchantItemEvent);
}

// Unlike OnRefreshInfo, this also scrolls the list back to its start, so it suits an opening and
// not an update while the player is browsing.
void UIInventoryItemList::SetInfo(PlayerGameInfo* gameInfo) {
  OnRefreshInfo(gameInfo);
  InitScrollView();
}

// Walks the design rows and fills one list row for each, reusing rows by position. The cursor x, y
// is carried from row to row through RowAt. Without player data the list is left as it was.
void UIInventoryItemList::OnRefreshInfo(PlayerGameInfo* gameInfo) {
  if (!gameInfo) return;
  const int equiped = EquipedIndex(*gameInfo);
  float x = 0, y = 0;
  int n = 0;
  for (const rtDataItem* row : DesignRows()) {
    UIInventoryListItem* item = RowAt(n, x, y);
    if (!item) break;
    ItemInfo* owned = gameInfo->GetItem(row->Index);
    // Equipped needs an owned item as well, so an index of 0 from EquipedIndex cannot mark an item
    // that is not owned.
    item->SetInfo(row, owned, owned && owned->GetItemIndex() == equiped);
    ++n;
  }
  // Surplus rows from a longer earlier fill are hidden and kept for reuse: with 5 items now and 7
  // rows, those at index 5 and 6 go dark. The same happens to the rest when RowAt stopped the
  // fill.
  for (UIListItemBase* row : m_listItem)
    if (row->m_Index >= n) PimTools::SetActive(row, false);
}

// The k-th list row, shown and placed at the cursor, or a new one wired to the list's callbacks.
UIInventoryListItem* UIInventoryItemList::RowAt(int n, float& fPosGab_X, float& fPosGab_Y) {
  if (UIListItemBase* row = GetItem(n)) {
    PimTools::SetActive(row, true);
    RePosition(row, fPosGab_X, fPosGab_Y);
    return dynamic_cast<UIInventoryListItem*>(row);
  }
  int nIndex = n;
  auto* row = dynamic_cast<UIInventoryListItem*>(CreateItem({}, nIndex, fPosGab_X, fPosGab_Y));
  if (!row) return nullptr;
  // The row's callbacks read the list's members at click time, so a SetEvent on the list after its
  // rows exist still takes effect. Rows are wired here once and not again when reused.
  row->SetEvent(
      [this](int i) {
        if (OnEquipItemEvent) OnEquipItemEvent(i);
      },
      [this](int i) {
        if (OnEnchantItemEvent) OnEnchantItemEvent(i);
      });
  return row;
}

// The base class does the selecting; the callback then receives the design index of the row's
// item, which is not nIndex, and is skipped when no row was selected.
UIListItemBase* UIInventoryItemList::SelectItemByIndex(int nIndex) {
  UIListItemBase* row = UIListBase::SelectItemByIndex(nIndex);
  auto* item = dynamic_cast<UIInventoryListItem*>(row);
  if (item && OnSelecttemEvent) OnSelecttemEvent(item->GetItemIndex());
  return row;
}

// Gives back the textures of all rows, hidden ones included. The models stay with their rows until
// another item or OnDestroy replaces or returns them.
void UIInventoryItemList::OnClose() {
  for (UIListItemBase* row : m_listItem)
    if (auto* item = dynamic_cast<UIInventoryListItem*>(row)) item->OnClose();
}

// Leaves out the surplus rows that OnRefreshInfo has hidden.
std::vector<UIInventoryListItem*> UIInventoryItemList::ActiveRows() const {
  std::vector<UIInventoryListItem*> rows;
  for (UIListItemBase* row : m_listItem)
    if (row->gameObject().activeSelf())
      if (auto* item = dynamic_cast<UIInventoryListItem*>(row)) rows.push_back(item);
  return rows;
}

std::vector<const rtDataItem*> UIInventoryCharacterList::DesignRows() const {
  return TableRows(rtDataEnum::TABLE::Character);
}

int UIInventoryCharacterList::EquipedIndex(const PlayerGameInfo& gameInfo) const {
  const ItemInfo* equiped = gameInfo.GetEquipCharacterItem();
  // 0 stands for nothing equipped.
  return equiped ? equiped->GetItemIndex() : 0;
}

std::vector<const rtDataItem*> UIInventorySpaceShipList::DesignRows() const {
  return TableRows(rtDataEnum::TABLE::SpaceShip);
}

int UIInventorySpaceShipList::EquipedIndex(const PlayerGameInfo& gameInfo) const {
  const ItemInfo* equiped = gameInfo.GetEquipSpaceShipItem();
  return equiped ? equiped->GetItemIndex() : 0;
}

// ---- screen ----

void UIInventory::Awake() {
  UIPopUp::Awake();
  if (m_UICharacterList) {
    m_UICharacterList->Init();
    m_UICharacterList->SetEvent([this](int i) { OnShowCharacterItemDetailInfo(i); },
                                [this](int i) { OnEquipCharacterItem(i); }, [this](int i) { OnItemEnchant(i); });
  }
  if (m_UISpaceShipList) {
    m_UISpaceShipList->Init();
    m_UISpaceShipList->SetEvent([this](int i) { OnShowSpaceShipItemDetailInfo(i); },
                                [this](int i) { OnEquipSpaceShipItem(i); }, [this](int i) { OnItemEnchant(i); });
  }
  if (m_UIWeapon)
    m_UIWeapon->SetEvent([this](int64_t a, int64_t b) { OnEquipWeaponItem(a, b); },
                         [this](int64_t a) { OnUnEquipWeaponItem(a); },
                         [this](int64_t a, int64_t b) { StartWeaponEnchant(a, b); },
                         [this](int64_t a) { OnDisassemble(a); });
}

void UIInventory::OnDestroy() {
  // Drops all seven owner callbacks, so nothing captured by them is kept or called from here on.
  SetEvent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  UIPopUp::OnDestroy();
}

void UIInventory::SetLocalize() { UIMenuTemplates::LocalizeLabels(m_labelLocalize, kScreenTexts); }

void UIInventory::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  if (m_UICharacterList) m_UICharacterList->OnLanguageChange();
  if (m_UISpaceShipList) m_UISpaceShipList->OnLanguageChange();
  if (m_UIWeapon) m_UIWeapon->SetLocalize();
}

// The preview textures go back as soon as the closing starts, and the weapon enchant popup, which
// works on this screen's data, is closed along with it.
void UIInventory::Close() {
  UIPopUp::Close();
  if (m_UICharacterList) m_UICharacterList->OnClose();
  if (m_UISpaceShipList) m_UISpaceShipList->OnClose();
  if (PopUpManager* popups = PopUpManager::Instance()) popups->ClosePopUpUI(UI_INVENTORY_WEAPON_ENCHANT);
}

// The textures are returned before the base class ends the window. When Close ran earlier, the
// rows have none left and these calls do nothing.
void UIInventory::CloseWindow() {
  if (m_UICharacterList) m_UICharacterList->OnClose();
  if (m_UISpaceShipList) m_UISpaceShipList->OnClose();
  UIPopUp::CloseWindow();
}

void UIInventory::SetEvent(IndexEvent itemEquipEvent, TwoUIDEvent weaponEquipEvent, UIDEvent weaponUnEquipEvent,
                           IndexEvent itemEnchantEvent, TwoUIDEvent weaponEnchantEvent,
                           UIDEvent weaponDisassembleEvent, NotEnoughPayItemEvent notEnoughPayItemEvent) {
  OnEquipItemEvent = std::move(itemEquipEvent);
  OnEquipWeaponEvent = std::move(weaponEquipEvent);
  OnUnEquipWeaponEvent = std::move(weaponUnEquipEvent);
  OnItemEnchantEvent = std::move(itemEnchantEvent);
  OnWeaponEnchantEvent = std::move(weaponEnchantEvent);
  OnWeaponDisassembleEvent = std::move(weaponDisassembleEvent);
  OnNotEnoughPayItemEvent = std::move(notEnoughPayItemEvent);
}

// Keeps both pointers without owning them, so they must stay valid as long as the screen uses
// them. The tab is chosen last, after the lists and the weapons tab have their data.
void UIInventory::SetInfo(PlayerGameInfo* gameInfo, Player* player) {
  m_getGameInfo = gameInfo;
  m_getPlayer = player;
  if (m_UICharacterList) m_UICharacterList->SetInfo(gameInfo);
  if (m_UISpaceShipList) m_UISpaceShipList->SetInfo(gameInfo);
  if (m_UIWeapon) m_UIWeapon->SetInfo(gameInfo, player, m_PopupCamera);
  if (!m_UITap.empty()) OnClickTab(m_UITap.front());
}

void UIInventory::OnRefreshInfo() { RefreshLists(); }

// Redraws the two lists in place and keeps their scroll position; the weapons tab is updated by
// OnUpdateEnchant and OnUpdateDisassemble.
void UIInventory::RefreshLists() {
  if (m_UICharacterList) m_UICharacterList->OnRefreshInfo(m_getGameInfo);
  if (m_UISpaceShipList) m_UISpaceShipList->OnRefreshInfo(m_getGameInfo);
}

// Acts only while the weapon enchant popup is open. The weapons tab is updated before that popup
// is closed.
void UIInventory::OnUpdateEnchant() {
  PopUpManager* popups = PopUpManager::Instance();
  if (!popups || !popups->IsPopupUIOpened(UI_INVENTORY_WEAPON_ENCHANT)) return;
  if (m_UIWeapon) m_UIWeapon->OnUpdateEnchant();
  popups->ClosePopUpUI(UI_INVENTORY_WEAPON_ENCHANT);
}

void UIInventory::OnUpdateDisassemble() {
  if (m_UIWeapon) m_UIWeapon->UpdateWeaponList();
}

void UIInventory::OnClickTab(UIInventoryTab* tab) {
  // A click on the tab already chosen is ignored, so it does not throw away the scroll position.
  if (!tab || tab == m_SelectUITab) return;
  m_SelectUITab = tab;
  for (UIInventoryTab* t : m_UITap)
    if (t) t->SetSelect(t == tab);
  // Each list returns to its start, whichever tab was picked, so a tab is found at the top when
  // the player comes back to it.
  if (m_UICharacterList) m_UICharacterList->InitScrollView();
  if (m_UISpaceShipList) m_UISpaceShipList->InitScrollView();
  if (m_UIWeapon) m_UIWeapon->OnInitTab();
}

// ---- detail popups ----

namespace {
// The detail popup of a design row, with the owned item of it or none.
template <class Screen, class Item, class Row>
void OpenDetail(UI_ID eUIID, ItemType eKind, const Player* player, const PlayerGameInfo* gameInfo, int nIndex) {
  PopUpManager* popups = PopUpManager::Instance();
  auto* screen = popups ? popups->OpenPopUpUI<Screen>(eUIID) : nullptr;
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  if (!screen || !method) return;
  screen->SetInfo(player, dynamic_cast<const Item*>(OwnedOfKind(gameInfo, nIndex, eKind)), method->Get<Row>(nIndex),
                  gameInfo ? gameInfo->GetPlayerLevel() : 0);
}
}  // namespace

void UIInventory::OnShowCharacterItemDetailInfo(int nIndex) {
  OpenDetail<UICharacterInfo, CharacterItemInfo, rtDataCharacter>(UI_CHARACTER_INFO, ItemType::IT_Character,
                                                                  m_getPlayer, m_getGameInfo, nIndex);
}

void UIInventory::OnShowSpaceShipItemDetailInfo(int nIndex) {
  OpenDetail<UISpaceShipInfo, SpaceShipItemInfo, rtDataSpaceShip>(UI_SPACESHIP_INFO, ItemType::IT_SpaceShip,
                                                                  m_getPlayer, m_getGameInfo, nIndex);
}

// ---- equipment ----

void UIInventory::OnEquipCharacterItem(int nIndex) { SendEquip(nIndex, false); }
void UIInventory::OnEquipSpaceShipItem(int nIndex) { SendEquip(nIndex, true); }

// Only an owned item of the row's kind is sent; the request hub may still refuse a second one meanwhile.
void UIInventory::SendEquip(int nIndex, bool bSpaceShip) {
  // This also covers a missing m_getGameInfo, as OwnedOfKind then finds nothing; the uses of it
  // further down depend on that.
  if (!OwnedOfKind(m_getGameInfo, nIndex, bSpaceShip ? ItemType::IT_SpaceShip : ItemType::IT_Character)) {
    engine::LogInfo("UIInventory: item " + std::to_string(nIndex) + " is not owned; no equip is sent");
    return;
  }
  WebNetwork* hub = WebNetwork::Instance();
  if (!hub) return;
  // The reply can arrive after the screen is gone, so the callback holds a Ref and checks it
  // instead of capturing this.
  engine::Ref<UIInventory> self(this);
  WebNetwork::IndexEvent onSuccess = [self](int32_t i, const std::string& data) {
    if (self) self->OnEquipSuccess(i, data);
  };
  const std::string token = m_getGameInfo->GetAccessToken();
  const double gold = m_getGameInfo->GetGoldCount();
  const bool bAccepted =
      bSpaceShip ? hub->OnSendEquipSpaceship(token, gold, nIndex, std::move(onSuccess), &PopUpManager::HideLoading)
                 : hub->OnSendEquipCharacter(token, gold, nIndex, std::move(onSuccess), &PopUpManager::HideLoading);
  // Only an accepted request brings up the loading screen; HideLoading was handed to the hub with
  // the request to take it down again.
  if (bAccepted) PopUpManager::ShowLoading();
}

void UIInventory::OnEquipSuccess(int nIndex, const std::string& strData) {
  // The reply is merged into the player data before anything else, so the owner's callback and the
  // redrawn lists already see the new equipment. If the merge fails, neither of them runs.
  if (!m_getGameInfo || !m_getGameInfo->EditItemInfo(strData)) {
    engine::LogWarning("UIInventory: the equip reply could not be merged");
    return;
  }
  if (OnEquipItemEvent) OnEquipItemEvent(nIndex);
  RefreshLists();
}

// ---- enchantment ----

void UIInventory::OnItemEnchant(int nIndex) {
  ItemInfo* item = m_getGameInfo ? m_getGameInfo->GetItem(nIndex) : nullptr;
  if (!IsCharacterOrShip(item)) return;
  const rtDataEnchant* next = item->GetDataEnchant(item->GetItemLevel() + 1);
  if (!next) return;
  PopUpManager* popups = PopUpManager::Instance();
  auto* ask = popups ? popups->OpenPopUpUI<UIInventoryEnchantAsk>(UI_ENCHANT_ASK) : nullptr;
  if (!ask) return;
  engine::Ref<UIInventory> self(this);
  ask->SetEvent([self](ItemInfo* chosen) {
    if (self) self->StartItemEnchant(chosen);
  });
  ask->SetInfo(item, next);
}

void UIInventory::StartItemEnchant(ItemInfo* itemInfo) {
  // The kind is checked again because the item comes back from the popup's callback, and it must
  // come first: CheckPayment reads the item without a null check.
  if (!IsCharacterOrShip(itemInfo) || !CheckPayment(itemInfo)) return;
  if (OnItemEnchantEvent) OnItemEnchantEvent(itemInfo->GetItemIndex());
}

// lUID_1 is the weapon to be raised, whose next level sets the price, and lUID_2 a second weapon.
// Both must be owned and different, so a weapon cannot be paired with itself.
void UIInventory::StartWeaponEnchant(int64_t lUID_1, int64_t lUID_2) {
  WeaponItemInfo* target = m_getGameInfo ? m_getGameInfo->GetWeaponItem(lUID_1) : nullptr;
  if (!target || lUID_1 == lUID_2 || !m_getGameInfo->GetWeaponItem(lUID_2)) return;
  if (!CheckPayment(target)) return;
  if (OnWeaponEnchantEvent) OnWeaponEnchantEvent(lUID_1, lUID_2);
}

// True when the player holds enough of the payment item for the next level. With a price of 300
// and 250 held it reports the held item and 300 to the owner and returns false. Without a next
// level or payment row it returns false and reports nothing.
bool UIInventory::CheckPayment(const ItemInfo* itemInfo) {
  const rtDataEnchant* next = itemInfo->GetDataEnchant(itemInfo->GetItemLevel() + 1);
  const rtDataItem* payment = next ? next->linkPaymentItem.GetData() : nullptr;
  if (!payment) return false;
  ItemInfo* held = m_getGameInfo ? m_getGameInfo->GetItem(payment->Index) : nullptr;
  const double price = next->m_PaymentItemCount;
  if (held && held->GetItemCount() >= price) return true;
  if (!OnNotEnoughPayItemEvent) return false;
  // Without any of it, an item of the payment row with a count of 0 names what is missing.
  std::unique_ptr<ItemInfo> none;
  if (!held) {
    auto record = std::make_shared<CItemInfo>();
    record->m_nDataIndex = payment->Index;
    none = PlayerGameInfo::CreateItemInfo(payment, record);
  }
  OnNotEnoughPayItemEvent(held ? held : none.get(), price);
  return false;
}

// ---- weapons tab, handed on ----

void UIInventory::OnEquipWeaponItem(int64_t lUIDEquip, int64_t lUIDUnEquip) {
  if (OnEquipWeaponEvent) OnEquipWeaponEvent(lUIDEquip, lUIDUnEquip);
}

void UIInventory::OnUnEquipWeaponItem(int64_t lUIDUnEquip) {
  if (OnUnEquipWeaponEvent) OnUnEquipWeaponEvent(lUIDUnEquip);
}

// Only hands the request on; the weapon stays in the tab until OnUpdateDisassemble rebuilds its
// list.
void UIInventory::OnDisassemble(int64_t lUID) {
  if (OnWeaponDisassembleEvent) OnWeaponDisassembleEvent(lUID);
}
