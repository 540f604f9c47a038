/*
 * Pairs a design row with a saved record and answers for the two as one item, giving neutral
 * values while either is unbound. SetData in a derived kind first checks the row's class, then
 * lets the base bind both pointers, stores its own typed pointer and, for the kinds with
 * abilities, computes the totals. SetLevelUp writes the level into the shared record and runs the
 * same computation again. Count gains also reach one quest callback that the items share.
 */
#include "player/ItemInfo.h"

#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/log.h"

namespace {

// A function-local static is built on first use, so setting the callback does not depend on the
// order in which source files initialise their globals.
ItemInfo::QuestFillEvent& QuestFill() {
  static ItemInfo::QuestFillEvent event;
  return event;
}

// The first enchant row of that level, in link order.
template <class T>
const rtDataEnchant* FindEnchant(const rtDataLinkList<T>& list, int level) {
  // An exact match is needed: with rows for levels 1 to 5, level 6 gives null rather than the row
  // of level 5.
  for (const T* row : list.ToList())
    if (row && row->m_nLevel == level) return row;
  return nullptr;
}

template <class T>
const T* RowAs(const rtDataItem* row, const char* kind) {
  // A null row fails the cast as well, so it is logged and refused like a row of the wrong class.
  // Callers return before binding, which leaves the item as it was.
  const T* typed = dynamic_cast<const T*>(row);
  if (!typed) engine::LogError(std::string(kind) + "::SetData: the row is not of the item's kind");
  return typed;
}

void AddEnchant(AbilityInfo& a, const rtDataEnchant* row) {
  if (row) a.AddAbilityInfo(row->m_arrayAbilityType, row->m_arrayAbilityValue);
}

}  // namespace

// ---- ItemInfo ----

void ItemInfo::SetQuestFillEvent(QuestFillEvent event) { QuestFill() = std::move(event); }

void ItemInfo::SetData(const rtDataItem* row, CItemInfoPtr record) {
  m_rtItemData = row;
  m_ItemInfo = std::move(record);
}

void ItemInfo::AddCount(double n) {
  if (!m_ItemInfo) return;
  m_ItemInfo->m_dCount += n;
  if (m_ItemInfo->m_dCount < 0) m_ItemInfo->m_dCount = 0;
  // The quests get the amount added, not the new total: a count of 5 plus 3 reports 3.
  if (n > 0 && QuestFill()) QuestFill()(n, GetItemIndex(), CommDefine::QuestType::QT_ItemCollection);
}

void ItemInfo::SubCount(double n) {
  if (!m_ItemInfo) return;
  m_ItemInfo->m_dCount -= n;
  if (m_ItemInfo->m_dCount < 0) m_ItemInfo->m_dCount = 0;
}

const rtDataEnchant* ItemInfo::GetDataEnchant(int) const { return nullptr; }

CommDefine::ItemType ItemInfo::GetItemType() const {
  return m_rtItemData ? m_rtItemData->m_eItemType : CommDefine::ItemType{};
}

int32_t ItemInfo::GetItemIndex() const { return m_rtItemData ? m_rtItemData->Index : 0; }

std::string ItemInfo::GetItemName() const {
  return m_rtItemData ? OrbaltDataManager::ToLocalize(m_rtItemData->m_strViewName) : std::string();
}

std::string ItemInfo::GetItemDescription() const {
  return m_rtItemData ? OrbaltDataManager::ToLocalize(m_rtItemData->m_strViewDescriprion) : std::string();
}

std::string ItemInfo::GetItemIconName() const { return m_rtItemData ? m_rtItemData->m_strImageName : std::string(); }

// ---- goods ----

void GoodsItemInfo::SetData(const rtDataItem* row, CItemInfoPtr record) {
  const rtDataGoods* goods = RowAs<rtDataGoods>(row, "GoodsItemInfo");
  if (!goods) return;
  ItemInfo::SetData(row, std::move(record));
  m_rtGoodsItemData = goods;
}

CommDefine::GoodsType GoodsItemInfo::GetGoodsType() const {
  return m_rtGoodsItemData ? m_rtGoodsItemData->m_eGoodsType : CommDefine::GoodsType{};
}

// ---- characters ----

void CharacterItemInfo::SetData(const rtDataItem* row, CItemInfoPtr record) {
  const rtDataCharacter* character = RowAs<rtDataCharacter>(row, "CharacterItemInfo");
  if (!character) return;
  ItemInfo::SetData(row, std::move(record));
  m_rtCharacterItemData = character;
  // Needs the typed row for the enchant list and the record for the level, so it comes after both
  // are bound.
  CalAbility();
}

const rtDataEnchant* CharacterItemInfo::GetDataEnchant(int level) const {
  return m_rtCharacterItemData ? FindEnchant(m_rtCharacterItemData->listCharacterEnchant, level) : nullptr;
}

void CharacterItemInfo::CalAbility() {
  // Clearing first keeps repeated calls from adding up; a level without an enchant row then leaves
  // the totals cleared.
  m_AbilityInfo.Init();
  AddEnchant(m_AbilityInfo, GetDataEnchant(GetItemLevel()));
}

void CharacterItemInfo::SetLevelUp(int level) {
  if (m_ItemInfo) m_ItemInfo->m_nLevel = level;
  CalAbility();
}

std::string CharacterItemInfo::GetCharacterModelName() const {
  return m_rtCharacterItemData ? m_rtCharacterItemData->m_strModelName : std::string();
}

std::string CharacterItemInfo::GetMiniIconName() const {
  return m_rtCharacterItemData ? m_rtCharacterItemData->m_strMiniIconName : std::string();
}

// ---- spaceships ----

void SpaceShipItemInfo::SetData(const rtDataItem* row, CItemInfoPtr record) {
  const rtDataSpaceShip* ship = RowAs<rtDataSpaceShip>(row, "SpaceShipItemInfo");
  if (!ship) return;
  ItemInfo::SetData(row, std::move(record));
  m_rtSpaceShipItemData = ship;
  CalAbility();
}

const rtDataEnchant* SpaceShipItemInfo::GetDataEnchant(int level) const {
  return m_rtSpaceShipItemData ? FindEnchant(m_rtSpaceShipItemData->listSpaceShipEnchant, level) : nullptr;
}

void SpaceShipItemInfo::CalAbility() {
  m_AbilityInfo.Init();
  AddEnchant(m_AbilityInfo, GetDataEnchant(GetItemLevel()));
}

// The record is shared, so the player's saved data takes the new level too. The value is stored as
// given, with no check against the enchant rows.
void SpaceShipItemInfo::SetLevelUp(int level) {
  if (m_ItemInfo) m_ItemInfo->m_nLevel = level;
  CalAbility();
}

std::string SpaceShipItemInfo::GetSpaceShipModelName() const {
  return m_rtSpaceShipItemData ? m_rtSpaceShipItemData->m_strModelName : std::string();
}

// ---- artifacts ----

void ArtifactItemInfo::SetData(const rtDataItem* row, CItemInfoPtr record) {
  const rtDataArtifact* artifact = RowAs<rtDataArtifact>(row, "ArtifactItemInfo");
  if (!artifact) return;
  ItemInfo::SetData(row, std::move(record));
  m_rtArtifactItemData = artifact;
  CalAbility();
}

void ArtifactItemInfo::CalAbility() {
  m_AbilityInfo.Init();
  // Level 0 counts the row's values once and level 4 five times; without a record the level reads
  // as 0.
  if (m_rtArtifactItemData)
    m_AbilityInfo.AddArtifactItemAbilityInfo(m_rtArtifactItemData->m_arrayAbilityType,
                                             m_rtArtifactItemData->m_arrayAbilityValue, GetItemLevel() + 1);
}

void ArtifactItemInfo::SetLevelUp(int level) {
  if (m_ItemInfo) m_ItemInfo->m_nLevel = level;
  CalAbility();
}

CommDefine::ArtifactGrade ArtifactItemInfo::GetArtifactGrade() const {
  return m_rtArtifactItemData ? m_rtArtifactItemData->m_eArtifactGrade : CommDefine::ArtifactGrade{};
}
