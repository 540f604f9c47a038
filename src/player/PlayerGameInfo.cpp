/*
 * Holds the player's state at run time: it turns a decoded GameData record into item and skill
 * objects, then answers queries and applies gains, losses, equipment, stage and ranking changes.
 * LoadData fills m_GameData, and BuildItems and BuildSkills create objects in owning lists, with
 * raw pointers to them in the lists by kind and the equipped pointers. Items share their saved
 * records with m_GameData, so a change through an item changes the record too. Init comes before
 * LoadData, because it empties the item lists that BuildItems appends to. Without a loaded record,
 * getters that read it return null, zero, empty or default values.
 */
#include "player/PlayerGameInfo.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "player/ClientPrefs.h"
#include "player/GlobalFunction.h"
#include "player/QuestManager.h"

namespace {

using ItemType = CommDefine::ItemType;

// The result may be null, so each caller tests it before looking up a row.
const rtDataMethod* Method() { return OrbaltDataManager::GetMethod(); }

// Whether a reply's data carries the gem total (the key the merge reads as the balance).
bool HoldsGemTotal(std::string_view strJsonData) {
  // With exceptions turned off, malformed text parses to a discarded value, which is not an
  // object, so it counts as holding no total.
  const nlohmann::json data = nlohmann::json::parse(strJsonData, nullptr, false);
  return data.is_object() && data.contains("gem") && data["gem"].is_number();
}

template <class T>
void Remove(std::vector<T*>& list, const void* item) {
  // Compares bare addresses, so an ItemInfo pointer can be found in a list of a derived kind as
  // long as the base sits at the start of the object, as with single inheritance. Removes the
  // first match and leaves the list alone if there is none.
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

template <class T>
bool Contains(const std::vector<T*>& list, const void* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The size class a slot position takes: 0-2 small, 3 and 4 medium, 5 and 6 large, none beyond.
CommDefine::WeaponType SlotSize(int nSlotPos) {
  if (nSlotPos >= 0 && nSlotPos <= 2) return CommDefine::WeaponType::WT_Small;
  if (nSlotPos == 3 || nSlotPos == 4) return CommDefine::WeaponType::WT_Medium;
  if (nSlotPos == 5 || nSlotPos == 6) return CommDefine::WeaponType::WT_Larger;
  return CommDefine::WeaponType::WT_None;
}

// Fallbacks for getters that return a reference or an address while no record is loaded. They live
// as long as the program, whereas a temporary would be gone when the getter returns.
const std::vector<CSlotInfoPtr> kNoSlots;
const std::vector<CSkillInfoPtr> kNoSkills;
const std::vector<CQueestinfoPtr> kNoQuests;
const std::string kNoText;
const CRankManager kNoRanking;

}  // namespace

// ---- lifecycle ----

PlayerGameInfo::PlayerGameInfo() {
  engine::Engine* e = engine::Engine::Current();
  m_strPlayerKey = (e ? e->platform().app.deviceUniqueIdentifier() : std::string()) + "orbalt";
  // The lambda keeps its own copy of the key instead of reaching through this object, so it does
  // not depend on the object's lifetime.
  ClientPrefs::SetPlayerKeySource([key = m_strPlayerKey] { return key; });
}

PlayerGameInfo::~PlayerGameInfo() = default;

// Takes back the key source that the constructor installed; the defaulted destructor does not do
// this itself.
void PlayerGameInfo::OnDestroy() { ClientPrefs::SetPlayerKeySource(nullptr); }

// Empties the raw pointer lists and the equipped pointers before the owning lists, so none of them
// refers to an item that has already been destroyed. An item that someone else still holds through
// a shared_ptr lives on. The saved record in m_GameData is not touched.
void PlayerGameInfo::ClearRuntimeLists() {
  m_listItem.clear();
  m_listWeaponItem.clear();
  m_listEquipAutoWeaponItem.clear();
  m_listUnEquipUserWeaponItem.clear();
  m_listUnEquipAutoWeaponItem.clear();
  m_listCharacterItem.clear();
  m_listSpaceShipItem.clear();
  m_listActiveSkillInfo.clear();
  m_listArtifactItem.clear();
  m_EquipUserWeaponItem = nullptr;
  m_EquipCharacterItem = nullptr;
  m_EquipSpaceShipItem = nullptr;
  m_listItemOwned.clear();
  m_listActiveSkillOwned.clear();
}

void PlayerGameInfo::Init(bool bForce) {
  // Once data is loaded, a plain call changes nothing; a forced one drops the runtime objects so
  // that LoadData can build them afresh.
  if (m_bLoaded && !bForce) return;
  ClearRuntimeLists();
  Links().LoadEventInfo(m_EventInfo);
  Links().InitAds();
}

bool PlayerGameInfo::LoadData(std::string_view strData) {
  // Decoding goes into a new record, so a reply that fails to decode or has no access token leaves
  // the current player as it was.
  auto record = std::make_shared<GameData>();
  // A record cut short by a malformed element would leave the player without currencies or lists.
  if (!record->StartJsonDecode(strData) || record->m_strAccessToken.empty()) return false;
  m_GameData = std::move(record);
  // Gems still flying belong to the replaced record. Keeping the amount would make the next
  // EditItemInfo subtract them from the new balance.
  m_dGemInFlight = 0;
  Links().SetCurRefreshTokenKeyTime();
  BuildItems();
  BuildSkills();
  if (QuestManager* quests = QuestManager::Instance()) quests->SetInfo(m_GameData->m_listQuestInfo);
  // Sets the current stage row and, if the saved best level is below the current one, raises it
  // and sends the score.
  OnChangeNextStage(m_GameData->m_nCurAdventureStageLevel);
  m_bLoaded = true;
  return true;
}

// Appends to the lists without clearing them, so they must be empty on entry. Without design data
// nothing is built and nothing is equipped.
void PlayerGameInfo::BuildItems() {
  const rtDataMethod* method = Method();
  if (!method) return;
  for (const CItemInfoPtr& record : m_GameData->m_listItem) {
    const rtDataItem* row = method->GetItem(record->m_nDataIndex);
    if (!row) continue;  // the record stays; it gets no item
    std::unique_ptr<ItemInfo> item = CreateItemInfo(row, record);
    if (!item) continue;
    ItemInfo* raw = item.get();
    switch (row->m_eItemType) {
      case ItemType::IT_Weapon: {
        // The static casts in this switch rely on CreateItemInfo having chosen the class from the
        // same m_eItemType of the same row.
        auto* weapon = static_cast<WeaponItemInfo*>(raw);
        m_listWeaponItem.push_back(weapon);
        // Weapons start out as unequipped; the equip calls after the loop move the chosen ones
        // over. A weapon whose record is neither a user nor an auto weapon stays in the general
        // weapon list alone.
        if (record->GetItemInfoType() == CIIT_UserWeapon) m_listUnEquipUserWeaponItem.push_back(weapon);
        if (record->GetItemInfoType() == CIIT_AutoWeapon) m_listUnEquipAutoWeaponItem.push_back(weapon);
        break;
      }
      case ItemType::IT_Character: {
        auto* character = static_cast<CharacterItemInfo*>(raw);
        m_listCharacterItem.push_back(character);
        if (row->Index == m_GameData->m_nEquipCharacterIndex) m_EquipCharacterItem = character;
        break;
      }
      case ItemType::IT_SpaceShip: {
        auto* ship = static_cast<SpaceShipItemInfo*>(raw);
        m_listSpaceShipItem.push_back(ship);
        if (row->Index == m_GameData->m_nEquipSpaceShipIndex) m_EquipSpaceShipItem = ship;
        break;
      }
      case ItemType::IT_Artifact: m_listArtifactItem.push_back(static_cast<ArtifactItemInfo*>(raw)); break;
      default: break;
    }
    m_listItem.push_back(raw);
    // Moving into the shared_ptr list is what makes shared_from_this usable on the item. The
    // object stays at the same address, so the raw pointers stored above remain valid.
    m_listItemOwned.push_back(std::move(item));
  }
  OnEquipUserWeapon();
  // Runs after the loop because the equip calls search the unequipped lists. The UID is passed by
  // value, so it is read from the slot before OnEquipAutoWeapon clears that field. A slot whose
  // UID is 0 or unknown gets a base weapon of its size, if one is free.
  for (const CSlotInfoPtr& slot : m_GameData->m_listSlotInfo) OnEquipAutoWeapon(slot->m_lEquipWeaponUID, slot->m_bySlotPos);
}

// The skills follow the order of the player's design row, not that of the saved list. A linked
// skill without a saved record is left out, and with duplicate records the first one is used.
// Unlike BuildItems, this clears its own lists and can be run again.
void PlayerGameInfo::BuildSkills() {
  m_listActiveSkillInfo.clear();
  m_listActiveSkillOwned.clear();
  const rtDataPlayer* player = GetPlayerData();
  if (!player) return;
  for (const rtDataSkill* row : player->linkActiveSkill) {
    CSkillInfoPtr record;
    for (const CSkillInfoPtr& s : m_GameData->m_listSkill)
      if (s->m_nSkillIndex == row->Index) {
        record = s;
        break;
      }
    if (!record) continue;
    auto skill = std::make_unique<SkillInfo>();
    skill->SetInfo(row, record);
    m_listActiveSkillInfo.push_back(skill.get());
    m_listActiveSkillOwned.push_back(std::move(skill));
  }
}

// ---- items ----

std::unique_ptr<ItemInfo> PlayerGameInfo::CreateItemInfo(const rtDataItem* row, CItemInfoPtr record) {
  if (!row) return nullptr;
  std::unique_ptr<ItemInfo> item;
  switch (row->m_eItemType) {
    case ItemType::IT_Goods: item = std::make_unique<GoodsItemInfo>(); break;
    case ItemType::IT_Character: item = std::make_unique<CharacterItemInfo>(); break;
    case ItemType::IT_SpaceShip: item = std::make_unique<SpaceShipItemInfo>(); break;
    case ItemType::IT_Weapon:
      // A weapon's class depends on its record, not its row; with no record it becomes a plain
      // WeaponItemInfo.
      switch (record ? record->GetItemInfoType() : CIIT_Base) {
        case CIIT_UserWeapon: item = std::make_unique<UserWeaponItemInfo>(); break;
        case CIIT_AutoWeapon: item = std::make_unique<AutoWeaponItemInfo>(); break;
        default: item = std::make_unique<WeaponItemInfo>(); break;
      }
      break;
    case ItemType::IT_Artifact: item = std::make_unique<ArtifactItemInfo>(); break;
    default: item = std::make_unique<ItemInfo>(); break;
  }
  item->SetData(row, std::move(record));
  // A kind refuses a row of another class (logged): such a row makes no item.
  if (!item->m_rtItemData) return nullptr;
  return item;
}

// Adds to the owned item for kinds that stack and creates a new item otherwise: 5 owned and 3
// received make one item with 8, while two weapons with the same index stay separate. The returned
// pointer belongs to the player's lists. Null means there was no record, no loaded data, no design
// row or a row of the wrong class.
ItemInfo* PlayerGameInfo::AddItem(CItemInfoPtr record) {
  if (!record || !m_GameData) return nullptr;
  if (ItemInfo* owned = GetItem(record->m_nDataIndex); owned && owned->GetItemType() != ItemType::IT_Weapon) {
    owned->AddCount(record->m_dCount);
    return owned;
  }
  const rtDataMethod* method = Method();
  const rtDataItem* row = method ? method->GetItem(record->m_nDataIndex) : nullptr;
  if (!row) {
    engine::LogWarning("PlayerGameInfo::AddItem: item " + std::to_string(record->m_nDataIndex) +
                       " has no design row; its record gets no item");
    return nullptr;
  }
  auto& records = m_GameData->m_listItem;
  // Compared by pointer, so a record that is already in the saved list is not entered twice.
  if (std::find(records.begin(), records.end(), record) == records.end()) records.push_back(record);
  std::unique_ptr<ItemInfo> item = CreateItemInfo(row, record);
  if (!item) return nullptr;
  ItemInfo* raw = item.get();
  // Marks an item gained during play; items rebuilt by BuildItems keep the default false.
  raw->SetNewItem(true);
  m_listItem.push_back(raw);
  m_listItemOwned.push_back(std::move(item));
  switch (row->m_eItemType) {
    case ItemType::IT_Weapon: {
      auto* weapon = static_cast<WeaponItemInfo*>(raw);
      // A new weapon goes to the unequipped lists even if its slot is free; mounting it takes a
      // separate equip call.
      if (weapon->GetWeaponDetailType() == CommDefine::WeaponDetailType::WDT_User)
        m_listUnEquipUserWeaponItem.push_back(weapon);
      else if (weapon->GetWeaponDetailType() == CommDefine::WeaponDetailType::WDT_Auto)
        m_listUnEquipAutoWeaponItem.push_back(weapon);
      m_listWeaponItem.push_back(weapon);
      break;
    }
    case ItemType::IT_Character: m_listCharacterItem.push_back(static_cast<CharacterItemInfo*>(raw)); break;
    case ItemType::IT_SpaceShip: m_listSpaceShipItem.push_back(static_cast<SpaceShipItemInfo*>(raw)); break;
    case ItemType::IT_Artifact: m_listArtifactItem.push_back(static_cast<ArtifactItemInfo*>(raw)); break;
    default: break;
  }
  return raw;
}

ItemInfo* PlayerGameInfo::AddItem(const rtDataItem* row, double dCount) {
  if (!row) return nullptr;
  // Looks for an owned stack before a record is created, so topping up an existing item makes no
  // spare record.
  if (ItemInfo* owned = GetItem(row->Index); owned && owned->GetItemType() != ItemType::IT_Weapon) {
    owned->AddCount(dCount);
    return owned;
  }
  return AddItem(GlobalFunction::CreateItem(row, dCount));
}

void PlayerGameInfo::AddItem(int nIndex, double dCount) {
  const rtDataMethod* method = Method();
  if (const rtDataItem* row = method ? method->GetItem(nIndex) : nullptr) AddItem(row, dCount);
}

void PlayerGameInfo::AddItem(ItemInfo* item, double dCount) {
  if (item) item->AddCount(dCount);
}

void PlayerGameInfo::SubItem(ItemInfo* item, double dCount) {
  if (item) item->SubCount(dCount);
}

// Merges a server reply into the record and gives newly created records their items. If the reply
// states a gem total of 120 while 20 gems are still flying, the balance is set back to 100, and
// the landing brings it to 120. A reply without a gem total leaves the flying gems out of the sum.
bool PlayerGameInfo::EditItemInfo(std::string_view strJsonData) {
  if (!m_GameData) return false;
  const std::vector<CItemInfoPtr>* created = m_GameData->EditItemInfo(strJsonData);
  if (!created) return false;
  const std::vector<CItemInfoPtr> added = *created;  // the record's own list; copied before adding
  for (const CItemInfoPtr& record : added) AddItem(record);
  // The server's gem total holds the gems still flying, which their landing credits again.
  if (m_dGemInFlight > 0 && HoldsGemTotal(strJsonData)) SubDia(m_dGemInFlight);
  return true;
}

bool PlayerGameInfo::DelItem(ItemInfo* item) {
  // The pointer is looked up before it is read, so one that is no longer in the list is refused
  // without being dereferenced.
  if (!item || !Contains(m_listItem, item)) return false;
  switch (item->GetItemType()) {
    case ItemType::IT_Character:
      // Equipped items are refused before any list changes, so a false result means nothing was
      // removed.
      if (item == m_EquipCharacterItem) return false;
      Remove(m_listCharacterItem, item);
      break;
    case ItemType::IT_SpaceShip:
      if (item == m_EquipSpaceShipItem) return false;
      Remove(m_listSpaceShipItem, item);
      break;
    case ItemType::IT_Artifact: Remove(m_listArtifactItem, item); break;
    case ItemType::IT_Weapon:
      if (item == m_EquipUserWeaponItem || Contains(m_listEquipAutoWeaponItem, item)) return false;
      Remove(m_listUnEquipUserWeaponItem, item);
      Remove(m_listUnEquipAutoWeaponItem, item);
      Remove(m_listWeaponItem, item);
      break;
    default: break;
  }
  // The UID is read and the record dropped while the item is still alive. The owning entry goes
  // last, because erasing it may destroy the item.
  DelItem(item->GetItemUID());
  Remove(m_listItem, item);
  auto owned = std::find_if(m_listItemOwned.begin(), m_listItemOwned.end(),
                            [item](const std::shared_ptr<ItemInfo>& p) { return p.get() == item; });
  if (owned != m_listItemOwned.end()) m_listItemOwned.erase(owned);
  return true;
}

// Removes the saved record alone, and the first one if several carry that UID. A runtime item with
// that UID stays in its lists and keeps its record alive; the overload that takes an item handles
// both sides.
void PlayerGameInfo::DelItem(int64_t lUID) {
  if (!m_GameData) return;
  auto& records = m_GameData->m_listItem;
  auto it = std::find_if(records.begin(), records.end(), [lUID](const CItemInfoPtr& r) { return r->m_CUID == lUID; });
  if (it != records.end()) records.erase(it);
}

// This and the five methods below work on the goods item of their kind. If the player has no such
// item, the amount is dropped and no item is created. The Add forms report to the quests through
// AddCount, and the Sub forms stop at 0.
void PlayerGameInfo::AddGold(double dCount) {
  if (GoodsItemInfo* goods = GetItemGoods(GoodsType::GT_Coin)) goods->AddCount(dCount);
}
void PlayerGameInfo::SubGold(double dCount) {
  if (GoodsItemInfo* goods = GetItemGoods(GoodsType::GT_Coin)) goods->SubCount(dCount);
}
void PlayerGameInfo::AddDia(double dCount) {
  if (GoodsItemInfo* goods = GetItemGoods(GoodsType::GT_Gem)) goods->AddCount(dCount);
}
void PlayerGameInfo::SubDia(double dCount) {
  if (GoodsItemInfo* goods = GetItemGoods(GoodsType::GT_Gem)) goods->SubCount(dCount);
}
void PlayerGameInfo::AddRebirthPoint(double dCount) {
  if (GoodsItemInfo* goods = GetItemGoods(GoodsType::GT_RebirthPoint)) goods->AddCount(dCount);
}
void PlayerGameInfo::SubRebirthPoint(double dCount) {
  if (GoodsItemInfo* goods = GetItemGoods(GoodsType::GT_RebirthPoint)) goods->SubCount(dCount);
}

// ---- equipment ----

void PlayerGameInfo::OnUnEquipUserWeapon() {
  if (!m_EquipUserWeaponItem) return;
  m_EquipUserWeaponItem->SetEquiped(false);
  m_listUnEquipUserWeaponItem.push_back(m_EquipUserWeaponItem);
  m_EquipUserWeaponItem = nullptr;
}

WeaponItemInfo* PlayerGameInfo::OnEquipUserWeapon() {
  // The current weapon goes back to the unequipped list first, so that choosing the same UID again
  // can find it there. If the saved UID matches nothing, the player ends up with no user weapon.
  OnUnEquipUserWeapon();
  if (!m_GameData) return nullptr;
  const int64_t uid = m_GameData->m_lEquipUserWeaponUID;
  for (auto it = m_listUnEquipUserWeaponItem.begin(); it != m_listUnEquipUserWeaponItem.end(); ++it) {
    if ((*it)->GetItemUID() != uid) continue;
    WeaponItemInfo* weapon = *it;
    weapon->SetEquiped(true);
    m_listUnEquipUserWeaponItem.erase(it);
    m_EquipUserWeaponItem = weapon;
    return weapon;
  }
  return nullptr;
}

void PlayerGameInfo::OnUnEquipAutoWeapon(int nSlotPos) {
  CSlotInfo* slot = GetSlotInfo(nSlotPos);
  if (!slot) return;
  // The slot's UID is cleared even if no weapon is mounted there, so record and runtime lists
  // agree on an empty slot.
  slot->m_lEquipWeaponUID = 0;
  for (auto it = m_listEquipAutoWeaponItem.begin(); it != m_listEquipAutoWeaponItem.end(); ++it) {
    if ((*it)->GetSlotPos() != nSlotPos) continue;
    WeaponItemInfo* weapon = *it;
    // Position -1 marks a weapon as being in no slot; GetEquipAutoWeaponItem and the
    // OnEquipAutoWeapon without arguments rely on that.
    weapon->SetSlotPos(-1);
    weapon->SetEquiped(false);
    m_listEquipAutoWeaponItem.erase(it);
    m_listUnEquipAutoWeaponItem.push_back(weapon);
    return;
  }
}

// Expects a non-null weapon from the unequipped list and a slot that has already been emptied. It
// changes the slot record, the weapon and both lists together, which keeps them in step.
WeaponItemInfo* PlayerGameInfo::MountAutoWeapon(WeaponItemInfo* weapon, CSlotInfo* slot) {
  slot->m_lEquipWeaponUID = weapon->GetItemUID();
  weapon->SetSlotPos(slot->m_bySlotPos);
  weapon->SetEquiped(true);
  weapon->SetSlotInfo(slot);
  m_listEquipAutoWeaponItem.push_back(weapon);
  Remove(m_listUnEquipAutoWeaponItem, weapon);
  return weapon;
}

WeaponItemInfo* PlayerGameInfo::OnEquipAutoWeapon(int64_t lUID, int nSlotPos) {
  CSlotInfo* slot = GetSlotInfo(nSlotPos);
  if (!slot) return nullptr;
  // Emptying the slot first puts its weapon among the unequipped ones, so equipping the same UID
  // again works. A weapon mounted in another slot is not in that list, so asking for it here leads
  // to the base weapon instead. MountAutoWeapon changes the list being walked, which is why the
  // loop returns with it at once.
  OnUnEquipAutoWeapon(nSlotPos);
  if (lUID != 0)
    for (WeaponItemInfo* weapon : m_listUnEquipAutoWeaponItem)
      if (weapon->GetItemUID() == lUID) return MountAutoWeapon(weapon, slot);
  return OnEquipAutoBaseWeapon(nSlotPos);
}

WeaponItemInfo* PlayerGameInfo::OnEquipAutoBaseWeapon(int nSlotPos) {
  CSlotInfo* slot = GetSlotInfo(nSlotPos);
  if (!slot) return nullptr;
  // Coming from OnEquipAutoWeapon the slot is already empty and this changes nothing; a direct
  // call needs it.
  OnUnEquipAutoWeapon(nSlotPos);
  const CommDefine::WeaponType size = SlotSize(nSlotPos);
  if (size == CommDefine::WeaponType::WT_None) return nullptr;
  // The base weapon must match the slot's size: position 4 takes a free medium one, position 6 a
  // large one. If none is free, the slot stays empty with UID 0.
  for (WeaponItemInfo* weapon : m_listUnEquipAutoWeaponItem)
    if (weapon->IsBaseWeapon() && weapon->GetWeaponType() == size) return MountAutoWeapon(weapon, slot);
  return nullptr;
}

// Brings the lists into line with slot positions already set on the weapons, moving at most one
// weapon each way per call. With one at -1 in the equipped list and one at 3 in the unequipped
// list, the two change places and the second is returned.
WeaponItemInfo* PlayerGameInfo::OnEquipAutoWeapon() {
  for (auto it = m_listEquipAutoWeaponItem.begin(); it != m_listEquipAutoWeaponItem.end(); ++it) {
    if ((*it)->GetSlotPos() != -1) continue;
    WeaponItemInfo* weapon = *it;
    weapon->SetEquiped(false);
    m_listEquipAutoWeaponItem.erase(it);
    m_listUnEquipAutoWeaponItem.push_back(weapon);
    // Erasing has invalidated the iterator, so the loop must end here. The weapon just moved has
    // position -1, so the next loop passes over it.
    break;
  }
  for (auto it = m_listUnEquipAutoWeaponItem.begin(); it != m_listUnEquipAutoWeaponItem.end(); ++it) {
    if ((*it)->GetSlotPos() < 0) continue;
    WeaponItemInfo* weapon = *it;
    weapon->SetSlotInfo(GetSlotInfo(weapon->GetSlotPos()));
    weapon->SetEquiped(true);
    m_listUnEquipAutoWeaponItem.erase(it);
    m_listEquipAutoWeaponItem.push_back(weapon);
    return weapon;
  }
  return nullptr;
}

void PlayerGameInfo::OnEquipCharacterItem() {
  // Follows the index in the saved record, so that must be set first. The checked cast gives null
  // when the index belongs to an item of another kind.
  m_EquipCharacterItem =
      m_GameData ? dynamic_cast<CharacterItemInfo*>(GetItem(m_GameData->m_nEquipCharacterIndex)) : nullptr;
}

void PlayerGameInfo::OnEquipSpaceShipItem() {
  m_EquipSpaceShipItem =
      m_GameData ? dynamic_cast<SpaceShipItemInfo*>(GetItem(m_GameData->m_nEquipSpaceShipIndex)) : nullptr;
}

// ---- stage ----

const rtDataStage* PlayerGameInfo::OnChangeNextStage(int nLevel) {
  m_dataCurStage = GlobalFunction::GetStageData(nLevel);
  if (!m_GameData) return m_dataCurStage;
  m_GameData->m_nCurAdventureStageLevel = nLevel;
  // With a best level of 10, moving to 12 raises the best and sends 12; going back to 11 changes
  // just the current level and sends nothing.
  if (m_GameData->m_nBestAdventureStageLevel < nLevel) {
    m_GameData->m_nBestAdventureStageLevel = nLevel;
    Links().SendLeaderBoardScore(nLevel);
  }
  return m_dataCurStage;
}

// ---- queries ----

ItemInfo* PlayerGameInfo::GetItem(int nIndex) const {
  // The argument's type picks the overload: an int searches by design index, an int64_t by UID. A
  // UID narrowed to int would be taken for an index. With several weapons of one index, the first
  // in the list is returned.
  for (ItemInfo* item : m_listItem)
    if (item->GetItemIndex() == nIndex) return item;
  return nullptr;
}

ItemInfo* PlayerGameInfo::GetItem(int64_t lUID) const {
  for (ItemInfo* item : m_listItem)
    if (item->GetItemUID() == lUID) return item;
  return nullptr;
}

WeaponItemInfo* PlayerGameInfo::GetWeaponItem(int64_t lUID) const {
  ItemInfo* item = GetItem(lUID);
  return item && item->GetItemType() == ItemType::IT_Weapon ? static_cast<WeaponItemInfo*>(item) : nullptr;
}

GoodsItemInfo* PlayerGameInfo::GetItemGoods(GoodsType type) const {
  for (ItemInfo* item : m_listItem)
    if (item->GetItemType() == ItemType::IT_Goods) {
      auto* goods = static_cast<GoodsItemInfo*>(item);
      if (goods->GetGoodsType() == type) return goods;
    }
  return nullptr;
}

double PlayerGameInfo::GoodsCount(GoodsType type) const {
  const GoodsItemInfo* goods = GetItemGoods(type);
  return goods ? goods->GetItemCount() : 0;
}

double PlayerGameInfo::GetItemCount(int nIndex) const {
  const ItemInfo* item = GetItem(nIndex);
  return item ? item->GetItemCount() : 0;
}

// Weapons do not stack, so this counts objects, while GetItemCount gives the count of the first
// item with that index.
int32_t PlayerGameInfo::GetWeaponItemCount(int nIndex) const {
  int32_t n = 0;
  for (const WeaponItemInfo* weapon : m_listWeaponItem)
    if (weapon->GetItemIndex() == nIndex) ++n;
  return n;
}

WeaponItemInfo* PlayerGameInfo::GetEquipAutoWeaponItem(int nSlotPos) const {
  // Position -1 means no slot, so without this test a weapon waiting to be taken off could be
  // returned as mounted.
  if (nSlotPos < 0) return nullptr;
  for (WeaponItemInfo* weapon : m_listEquipAutoWeaponItem)
    if (weapon->GetSlotPos() == nSlotPos) return weapon;
  return nullptr;
}

ArtifactItemInfo* PlayerGameInfo::GetArtifactItemInfo(int nIndex) const {
  for (ArtifactItemInfo* artifact : m_listArtifactItem)
    if (artifact->GetItemIndex() == nIndex) return artifact;
  return nullptr;
}

CSlotInfo* PlayerGameInfo::GetSlotInfo(int nSlotPos) const {
  return m_GameData ? m_GameData->GetSlotInfo(nSlotPos) : nullptr;
}

int32_t PlayerGameInfo::GetSlotLevel(int nSlotPos) const {
  const CSlotInfo* slot = GetSlotInfo(nSlotPos);
  return slot ? slot->m_nSlotLevel : 0;
}

int32_t PlayerGameInfo::GetAutoWeaponSlotCount() const {
  return m_GameData ? static_cast<int32_t>(m_GameData->m_listSlotInfo.size()) : 0;
}

const std::vector<CSlotInfoPtr>& PlayerGameInfo::GetSlotInfoList() const {
  return m_GameData ? m_GameData->m_listSlotInfo : kNoSlots;
}

// Tells whether a weapon has an open slot of its size, occupied or not: a medium auto weapon needs
// position 3 or 4 open. Weapons of other detail types do not use these slots and pass.
bool PlayerGameInfo::IsOpenSlotWeaponType(const WeaponItemInfo* weapon) const {
  if (!weapon) return false;
  if (weapon->GetWeaponDetailType() != CommDefine::WeaponDetailType::WDT_Auto) return true;
  const CommDefine::WeaponType size = weapon->GetWeaponType();
  if (size == CommDefine::WeaponType::WT_None) return false;
  for (const CSlotInfoPtr& slot : GetSlotInfoList())
    if (slot->m_bOpened && SlotSize(slot->m_bySlotPos) == size) return true;
  return false;
}

void PlayerGameInfo::SetStageClearRewardLevel(int nLevel) {
  if (m_GameData) m_GameData->m_nStageClearRewardLevel = nLevel;
}

SkillInfo* PlayerGameInfo::GetActiveSkillInfo(int nIndex) const {
  for (SkillInfo* skill : m_listActiveSkillInfo)
    if (skill->GetSkillIndex() == nIndex) return skill;
  return nullptr;
}

const std::vector<CSkillInfoPtr>& PlayerGameInfo::GetSkillInfos() const {
  return m_GameData ? m_GameData->m_listSkill : kNoSkills;
}

const std::vector<CQueestinfoPtr>& PlayerGameInfo::GetQuestInfos() const {
  return m_GameData ? m_GameData->m_listQuestInfo : kNoQuests;
}

// ---- event notices ----

void PlayerGameInfo::SetEventInfo(std::string_view strData) {
  m_EventInfo.StartJsonDecode(strData);
  SaveEventInfo();
}

void PlayerGameInfo::SaveEventInfo() { Links().SaveEvenInfo(m_EventInfo); }

CEventInfoItem* PlayerGameInfo::GetEventInfo(int nID) {
  const engine::DateTime now = Links().GetCurUtcTimeZone();
  for (const CEventInfoItemPtr& notice : m_EventInfo.m_listHideOneDayEventInfoItem) {
    if (notice->m_nID != nID) continue;
    // Both ends count, so a notice is valid at exactly its start and end times. The pointer
    // returned belongs to m_EventInfo and lasts as long as its entry there.
    if (notice->m_dateStartEvent > now || notice->m_dateEndEvent < now) continue;
    if (notice->m_bOnlyOne && IsOnlyOneEventDone(nID)) continue;
    return notice.get();
  }
  return nullptr;
}

bool PlayerGameInfo::IsOnlyOneEventDone(int nID) const {
  if (!m_GameData) return false;
  const auto& done = m_GameData->m_listOnlyOneEvent;
  return std::find(done.begin(), done.end(), nID) != done.end();
}

// ---- times, fever, ranking ----

void PlayerGameInfo::SetShowAdsNextTime() {
  if (!m_GameData) return;
  const rtDataMethod* method = Method();
  const rtDataKeyValue* cool = method ? method->GetKeyValue("InGameShowAdsCoolTime") : nullptr;
  if (!cool) engine::LogError("PlayerGameInfo: tuning constant \"InGameShowAdsCoolTime\" is missing");
  // Fractions of a second are cut off, so 90.5 becomes 90. If the constant is missing, the wait is
  // 0 and the next time is now.
  const auto seconds = static_cast<int64_t>(cool ? cool->m_fValue : 0.0f);
  m_GameData->m_dateNextShowAdsLastTime =
      engine::DateTime::UtcNow().AddTicks(seconds * engine::DateTime::TicksPerSecond);
}

engine::DateTime PlayerGameInfo::GetNextShowAdsLastTime() const {
  return m_GameData ? m_GameData->m_dateNextShowAdsLastTime : engine::DateTime();
}

void PlayerGameInfo::SetSCPowerNowTime() {
  if (m_GameData) m_GameData->m_dateSCPowerTime = engine::DateTime::UtcNow();
}
void PlayerGameInfo::SetSCGetGemNowTime() {
  if (m_GameData) m_GameData->m_dateSCGetGemTime = engine::DateTime::UtcNow();
}
void PlayerGameInfo::SetSCSkillCoolNowTime() {
  if (m_GameData) m_GameData->m_dateSCSkillCoolTime = engine::DateTime::UtcNow();
}
engine::DateTime PlayerGameInfo::GetSCPowerTime() const {
  return m_GameData ? m_GameData->m_dateSCPowerTime : engine::DateTime();
}
engine::DateTime PlayerGameInfo::GetSCGetGemTime() const {
  return m_GameData ? m_GameData->m_dateSCGetGemTime : engine::DateTime();
}
engine::DateTime PlayerGameInfo::GetSCSkillCoolTime() const {
  return m_GameData ? m_GameData->m_dateSCSkillCoolTime : engine::DateTime();
}

void PlayerGameInfo::SetFeverPoint(int nValue) {
  if (m_GameData) m_GameData->m_nFeverPoint = nValue;
}

void PlayerGameInfo::SetRankInfo(std::string_view strData) {
  if (m_GameData) m_GameData->m_RankingManager.StartJsonDecode(strData);
}

const CRankInfo* PlayerGameInfo::GetRankInfo() const {
  // The conditional picks one of two existing objects without copying, so the address outlives the
  // call and is never null. It should not be kept across a LoadData, which replaces the record.
  return &(m_GameData ? m_GameData->m_RankingManager : kNoRanking).m_RankInfo;
}

Rank_Type PlayerGameInfo::GetRankType() const { return static_cast<Rank_Type>(GetRankInfo()->rank_game_type); }

const CRanking* PlayerGameInfo::GetMyRank() const {
  return &(m_GameData ? m_GameData->m_RankingManager : kNoRanking).m_MyRank;
}

const std::vector<CRanking>& PlayerGameInfo::GetRankList() const {
  return (m_GameData ? m_GameData->m_RankingManager : kNoRanking).m_listRank;
}

const std::vector<CRankRewardInfo>& PlayerGameInfo::GetRankRewardList() const {
  return (m_GameData ? m_GameData->m_RankingManager : kNoRanking).m_listRankReward;
}

const std::vector<CRankRewardResult>& PlayerGameInfo::GetRankRewardResultList() const {
  return (m_GameData ? m_GameData->m_RankingManager : kNoRanking).m_listRankRewardResult;
}

void PlayerGameInfo::ClearRankRewardResultInfo() {
  // Drops the reward results alone; the ranking list and the player's own rank stay.
  if (m_GameData) m_GameData->m_RankingManager.m_listRankRewardResult.clear();
}

// ---- access token ----

const std::string& PlayerGameInfo::GetAccessToken() const {
  return m_GameData ? m_GameData->m_strAccessToken : kNoText;
}

void PlayerGameInfo::OnRefreshAccessToken(std::string_view strData) {
  // Updates the token inside the current record, so items and skills keep their objects and need
  // no rebuild.
  if (m_GameData) m_GameData->OnRefreshAccessToken(strData);
  Links().SetCurRefreshTokenKeyTime();
}
