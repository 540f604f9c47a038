/*
 * Holds the player's state and moves it between JSON and typed records. JsonDecode rebuilds the
 * lists from a full reply, while EditItemInfo merges a partial one into the existing records,
 * finding them by item id, slot position or skill index. Both first place the reply in
 * m_JsonObject, which the helpers read their keys from. Currency has no item elements of its own:
 * its records are made from the Goods design rows and stand in two lists at once. Init builds a
 * starting record from the design tables instead of a reply.
 */
#include "player/GameData.h"

#include <cmath>

#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/log.h"
#include "player/GlobalFunction.h"

namespace {

constexpr const char* kParseWarning = "Unable to parse jsonObject";

const rtDataMethod* Method() { return OrbaltDataManager::GetMethod(); }

// An array element as an object: the object itself or a string holding its JSON text. Anything else is not
// valid JSON for a record and ends the decode.
JsonObject ElementObject(const JsonObject& element) {
  return element.is_object() ? element : SerializerJson::ParseObject(SerializerJson::TokenText(element));
}

template <class T>
void FillList(const SerializerJson& owner, std::string_view key, std::vector<std::shared_ptr<T>>& list) {
  // Cleared before the key is looked up, so a reply without the key leaves an empty list, not the
  // old one.
  list.clear();
  std::optional<JsonObject> array = owner.GetJsonArrayValue(key);
  if (!array) return;
  for (const JsonObject& element : *array) {
    auto record = std::make_shared<T>();
    SerializerJson::DecodeNested(*record, element);
    list.push_back(std::move(record));
  }
}

const char* CurrencyKey(CommDefine::GoodsType kind) {
  switch (kind) {
    case CommDefine::GoodsType::GT_Gem: return "gem";
    case CommDefine::GoodsType::GT_Coin: return "gold";
    case CommDefine::GoodsType::GT_RebirthPoint: return "rebirth_point";
  }
  // Reached for goods kinds that have no reply key. Callers test for null and then read no amount,
  // but DecodeCurrency still makes a record for such a row, with amount 0.
  return nullptr;
}

}  // namespace

// ---- sub-records ----

JsonObject& CSlotInfo::JsonEncode() {
  m_JsonObject["bySlotPos"] = m_bySlotPos;
  m_JsonObject["nSlotLevel"] = m_nSlotLevel;
  m_JsonObject["lEquipWeaponUID"] = m_lEquipWeaponUID;
  m_JsonObject["nSkillIndex"] = m_nSkillIndex;
  m_JsonObject["bOpened"] = m_bOpened;
  return m_JsonObject;
}

void CSlotInfo::JsonDecode() {
  GetJsonObjectValue("bySlotPos", m_bySlotPos);
  GetJsonObjectValue("nSlotLevel", m_nSlotLevel);
  GetJsonObjectValue("lEquipWeaponUID", m_lEquipWeaponUID);
  GetJsonObjectValue("nSkillIndex", m_nSkillIndex);
  GetJsonObjectValue("bOpened", m_bOpened);
}

void CSlotInfo::SetInfo(const CSlotInfo& other) {
  // The position is left out because it is what the slot is found by; changing it here would make
  // GetSlotInfo find the wrong slot.
  m_nSlotLevel = other.m_nSlotLevel;
  m_lEquipWeaponUID = other.m_lEquipWeaponUID;
  m_nSkillIndex = other.m_nSkillIndex;
  m_bOpened = other.m_bOpened;
}

JsonObject& CSkillInfo::JsonEncode() {
  m_JsonObject["nSkillIndex"] = m_nSkillIndex;
  m_JsonObject["nSkillLevel"] = m_nSkillLevel;
  m_JsonObject["LastUseTime"] = DateValue(m_dateLastUseTime);
  return m_JsonObject;
}

void CSkillInfo::JsonDecode() {
  GetJsonObjectValue("nSkillIndex", m_nSkillIndex);
  GetJsonObjectValue("nSkillLevel", m_nSkillLevel);
  GetJsonObjectValue("LastUseTime", m_dateLastUseTime);
}

JsonObject& CQueestinfo::JsonEncode() {
  m_JsonObject["nQuestListIndex"] = m_nQuestListIndex;
  m_JsonObject["nCurQuestIndex"] = m_nCurQuestIndex;
  m_JsonObject["dCurConditionCount"] = m_dCurConditionCount;
  m_JsonObject["bGetedReward"] = m_bGetedReward;
  return m_JsonObject;
}

void CQueestinfo::JsonDecode() {
  GetJsonObjectValue("nQuestListIndex", m_nQuestListIndex);
  GetJsonObjectValue("nCurQuestIndex", m_nCurQuestIndex);
  GetJsonObjectValue("dCurConditionCount", m_dCurConditionCount);
  GetJsonObjectValue("bGetedReward", m_bGetedReward);
}

JsonObject& CTutorialInfo::JsonEncode() {
  m_JsonObject["ePhase"] = static_cast<int32_t>(m_ePhase);
  m_JsonObject["bDone"] = m_bDone;
  return m_JsonObject;
}

void CTutorialInfo::JsonDecode() {
  // Read through a byte that starts at 0, not through m_ePhase. The enum's underlying type is
  // uint8_t, so the cast can hold any byte, including values from FTP_Max up, which are kept as
  // they come.
  uint8_t phase = 0;
  GetJsonObjectValue("ePhase", phase);
  m_ePhase = static_cast<TutorialPhase>(phase);
  GetJsonObjectValue("bDone", m_bDone);
}

// ---- the player record ----

GameData::GameData() : m_dateNextShowAdsLastTime(2016, 1, 1, 0, 0, 0, 0, engine::DateTimeKind::Utc) {}

void GameData::JsonDecode() {
  GetJsonObjectValue("access_token", m_strAccessToken);
  GetJsonObjectValue("player_select_id", m_nPlayerIndex);
  GetJsonObjectValue("player_level", m_nPlayerLevel);
  GetJsonObjectValue("spaceship_equip_id", m_nEquipSpaceShipIndex);
  GetJsonObjectValue("character_equip_id", m_nEquipCharacterIndex);
  GetJsonObjectValue("user_weapon_uid", m_lEquipUserWeaponUID);
  GetJsonObjectValue("cur_adventure_stage_level", m_nCurAdventureStageLevel);
  GetJsonObjectValue("best_adventure_stage_level", m_nBestAdventureStageLevel);
  GetJsonObjectValue("stage_clear_reweard_level", m_nStageClearRewardLevel);
  GetJsonObjectValue("rebirth_count", m_nRebirthCount);
  GetJsonObjectValue("sc_power_time", m_dateSCPowerTime);
  GetJsonObjectValue("sc_get_gem_time", m_dateSCGetGemTime);
  GetJsonObjectValue("sc_skill_cool_time", m_dateSCSkillCoolTime);
  GetJsonObjectValue("next_show_ads_last_time", m_dateNextShowAdsLastTime);

  // Must follow the read of player_select_id, since the row is looked up by it. Without design
  // tables the pointer becomes null, so users of m_dataPlayer have to test it.
  const rtDataMethod* method = Method();
  m_dataPlayer = method ? method->Get<rtDataPlayer>(m_nPlayerIndex) : nullptr;

  DecodeSlots();
  // Items go before currency: DecodeItems clears m_listItem and DecodeCurrency appends to it, so
  // the other order would drop the currency records from the item list.
  DecodeItems();
  DecodeCurrency();
  DecodeSkills();
  DecodeQuests();
  DecodeTutorials();
  DecodeEvents();
}

void GameData::DecodeSlots() { FillList(*this, "slot_info", m_listSlotInfo); }

void GameData::DecodeItems() {
  m_listItem.clear();
  // Five arrays feed one list in this key order. A record's kind comes from the element's
  // "ItemType", not from the array it stands in, and a malformed element throws out of the whole
  // decode.
  for (const char* key : {"item", "item_character", "item_spaceship", "item_weapon", "item_artifact"}) {
    std::optional<JsonObject> array = GetJsonArrayValue(key);
    if (!array) continue;
    for (const JsonObject& element : *array) m_listItem.push_back(CItemInfo::CreateFromJson(element));
  }
}

void GameData::DecodeCurrency() {
  m_listCurrencyItem.clear();
  const rtDataMethod* method = Method();
  // Without design tables the currency list stays empty and the amounts in the reply are not read.
  if (!method) return;
  for (const rtDataGoods* row : method->Rows<rtDataGoods>()) {
    // Set back to 0 for each row, so a missing key means no money instead of the previous row's
    // amount: with "gem" 50 and no "gold", the coin record gets 0, not 50.
    double amount = 0;
    if (const char* key = CurrencyKey(row->m_eGoodsType)) GetJsonObjectValue(key, amount);
    CItemInfoPtr record = GlobalFunction::CreateItem(row, amount);
    // Both lists share the one object, so an amount that MergeCurrency writes later is also seen
    // through m_listItem.
    m_listItem.push_back(record);
    m_listCurrencyItem.push_back(std::move(record));
  }
}

void GameData::DecodeSkills() { FillList(*this, "skill", m_listSkill); }
void GameData::DecodeQuests() { FillList(*this, "quest_info", m_listQuestInfo); }
void GameData::DecodeTutorials() { FillList(*this, "tutorial_info", m_listTutorialInfo); }

void GameData::DecodeEvents() {
  m_listOnlyOneEvent.clear();
  std::optional<JsonObject> array = GetJsonArrayValue("event");
  if (!array) return;
  for (const JsonObject& element : *array) m_listOnlyOneEvent.push_back(ToInt32(element));
}

// ---- the merge of a reply ----

const std::vector<CItemInfoPtr>* GameData::EditItemInfo(std::string_view text) {
  // Emptied before anything can fail, so records from an earlier merge are not reported again.
  // Empty text then counts as a merge that created nothing and returns the empty list, not null.
  m_listTempNewItem.clear();
  if (text.empty()) return &m_listTempNewItem;
  try {
    // The helpers below read from m_JsonObject, so the reply has to be stored there first. If
    // parsing throws, the assignment does not happen and the earlier tree stays.
    m_JsonObject = ParseObject(text);
    // A key the reply lacks leaves its field alone. Only these six single values are merged;
    // player_select_id is not among them, so m_dataPlayer needs no new lookup.
    GetJsonObjectValue("spaceship_equip_id", m_nEquipSpaceShipIndex);
    GetJsonObjectValue("character_equip_id", m_nEquipCharacterIndex);
    GetJsonObjectValue("user_weapon_uid", m_lEquipUserWeaponUID);
    GetJsonObjectValue("cur_adventure_stage_level", m_nCurAdventureStageLevel);
    GetJsonObjectValue("rebirth_count", m_nRebirthCount);
    GetJsonObjectValue("player_level", m_nPlayerLevel);
    MergeItems();
    MergeSlots();
    MergeSkills();
    MergeCurrency();
  } catch (const JsonConvertError&) {
    engine::LogWarning(kParseWarning);
    return nullptr;
  } catch (const JsonObject::exception&) {
    // Exceptions of the JSON library itself are caught as well, so both sorts of failure end in
    // the same warning and a null result.
    engine::LogWarning(kParseWarning);
    return nullptr;
  }
  return &m_listTempNewItem;
}

void GameData::MergeItems() {
  std::optional<JsonObject> array = GetJsonArrayValue("item");
  if (!array) return;
  for (const JsonObject& element : *array) {
    const JsonObject obj = ElementObject(element);
    const int64_t uid = CItemInfo::GetJsonItemCUID(obj);
    // Updated in place, so other holders of the record see the change, and it is not reported as
    // new. For a record with level 3 and count 1, an element with its CUID and just "nLevel" 4
    // gives level 4 and count 1.
    if (CItemInfo* found = GetItemInfo(uid)) {
      DecodeNested(*found, obj);  // the record keeps its kind
      continue;
    }
    CItemInfoPtr record = CItemInfo::CreateFromJson(obj);
    // The first push copies the pointer and the second moves it; swapped, m_listItem would receive
    // a null pointer.
    m_listItem.push_back(record);
    m_listTempNewItem.push_back(std::move(record));
  }
}

void GameData::MergeSlots() {
  std::optional<JsonObject> array = GetJsonArrayValue("slot_info");
  if (!array) return;
  for (const JsonObject& element : *array) {
    const JsonObject obj = ElementObject(element);
    // Without this test a missing position would decode as the default 0 and the element would
    // overwrite slot 0.
    if (!obj.contains("bySlotPos")) {
      engine::LogWarning("slot_info: an element without bySlotPos is skipped");
      continue;
    }
    // Each element on its own: its position from a fresh record, its values over a copy of that slot, so
    // nothing carries over from the element before and a key it lacks keeps the slot's value.
    CSlotInfo position;
    if (!DecodeNested(position, obj)) continue;
    CSlotInfo* slot = GetSlotInfo(position.m_bySlotPos);
    // A merge changes existing slots and adds none, so an unknown position is passed over.
    if (!slot) continue;
    // For example, a slot with level 5 that is opened, merged with an element holding its position
    // and "nSlotLevel" 6, ends with level 6 and still opened.
    CSlotInfo next = *slot;
    if (DecodeNested(next, obj)) slot->SetInfo(next);  // a half-read element changes nothing
  }
}

void GameData::MergeSkills() {
  std::optional<JsonObject> array = GetJsonArrayValue("skill");
  if (!array) return;
  for (const JsonObject& element : *array) {
    const JsonObject obj = ElementObject(element);
    // Serves just to learn the skill index. The element is then decoded a second time over the
    // live record, so keys it lacks keep their values there; copying scratch would reset them to
    // defaults. An index not in the list is ignored.
    CSkillInfo scratch;
    if (!DecodeNested(scratch, obj)) continue;
    if (CSkillInfo* skill = GetSkillInfo(scratch.m_nSkillIndex)) DecodeNested(*skill, obj);
  }
}

void GameData::MergeCurrency() {
  const rtDataMethod* method = Method();
  if (!method) return;
  // Goes from record to design row to goods kind to reply key. The amount replaces the old count,
  // it is not added: a reply with just "gold" 120 sets the coin record to 120 and leaves the gem
  // record alone.
  for (const CItemInfoPtr& record : m_listCurrencyItem) {
    const rtDataGoods* row = method->GetItem<rtDataGoods>(record->m_nDataIndex);
    if (!row) continue;
    if (const char* key = CurrencyKey(row->m_eGoodsType)) GetJsonObjectValue(key, record->m_dCount);
  }
}

void GameData::OnRefreshAccessToken(std::string_view text) {
  try {
    // Parsed into a temporary, so m_JsonObject keeps the tree of the last decode or merge. Without
    // the key the old token stays.
    GetJsonObjectValue(ParseObject(text), "access_token", m_strAccessToken);
  } catch (const JsonConvertError&) {
    engine::LogWarning(kParseWarning);
  }
}

// ---- lookups ----

CSlotInfo* GameData::GetSlotInfo(int position) const {
  // The pointer is owned by the list and stays usable only while some holder keeps the record, so
  // do not store it across a decode that refills the list. The record can be changed through it
  // although the method is const.
  for (const auto& slot : m_listSlotInfo)
    if (slot->m_bySlotPos == position) return slot.get();
  return nullptr;
}

CSkillInfo* GameData::GetSkillInfo(int index) const {
  for (const auto& skill : m_listSkill)
    if (skill->m_nSkillIndex == index) return skill.get();
  return nullptr;
}

CItemInfo* GameData::GetItemInfo(int64_t uid) const {
  // A linear search in list order; if two records had the same id, the first one would be found
  // and merged into.
  for (const auto& item : m_listItem)
    if (item->m_CUID == uid) return item.get();
  return nullptr;
}

// ---- whole lists again ----

namespace {

template <class T>
bool RefillFromText(GameData& data, std::string_view text, std::string_view key, std::vector<std::shared_ptr<T>>& list) {
  try {
    // Text that does not parse leaves both the tree and the list as they were. A conversion error
    // inside FillList comes after its clear, so the list can then be empty or partly filled. Text
    // without the key gives an empty list and true.
    data.m_JsonObject = SerializerJson::ParseObject(text);
    FillList(data, key, list);
  } catch (const JsonConvertError&) {
    engine::LogWarning(kParseWarning);
    return false;
  }
  return true;
}

}  // namespace

bool GameData::SetAllSkillJsonDecode(std::string_view text) { return RefillFromText(*this, text, "skill", m_listSkill); }

bool GameData::SetAllQuestInfoJsonDecode(std::string_view text) {
  return RefillFromText(*this, text, "quest_info", m_listQuestInfo);
}

bool GameData::SetAllTutorialInfoJsonDecode(std::string_view text) {
  return RefillFromText(*this, text, "tutorial_info", m_listTutorialInfo);
}

// ---- a new player's record ----

CItemInfoPtr GameData::CreateInitItem(int index, double count) {
  const rtDataMethod* method = Method();
  return GlobalFunction::CreateItem(method ? method->GetItem(index) : nullptr, count);
}

void GameData::CreateInitAutoWeaponItem(int weaponIndex, int position) {
  const rtDataMethod* method = Method();
  const rtDataWeapon* row = method ? method->GetItem<rtDataWeapon>(weaponIndex) : nullptr;
  if (!row) return;
  CItemInfoPtr record = GlobalFunction::CreateItem(row, 1);
  // The cast gives null for a record of a plain kind, which then skips the two weapon fields.
  if (auto* weapon = dynamic_cast<CWeaponItemInfo*>(record.get())) {
    weapon->m_bBaseWeapon = true;
    weapon->m_nSlotPos = position;
  }
  // Ties slot and weapon together from both sides: the weapon holds the position, the slot holds
  // the weapon's id. The slot must already be in m_listSlotInfo, and the id must be read before
  // the record is moved away below.
  if (CSlotInfo* slot = GetSlotInfo(position)) slot->m_lEquipWeaponUID = record->m_CUID;
  m_listItem.push_back(std::move(record));
}

void GameData::Init() {
  const rtDataMethod* method = Method();
  if (!method) return;
  const rtDataKeyValue* first = method->GetKeyValue("InGameFirstPlayerIndex");
  // The table stores the index as a number with a fraction; the cast cuts the fraction off, so 1.0
  // gives row 1.
  m_dataPlayer = first ? method->Get<rtDataPlayer>(static_cast<int32_t>(first->m_fValue)) : nullptr;
  if (!m_dataPlayer) return;
  m_nPlayerIndex = m_dataPlayer->Index;

  // Zero stands for nothing equipped yet. The tests on ids and empty lists let Init fill in just
  // what is missing, for the parts that have such a test.
  if (m_nEquipSpaceShipIndex == 0) {
    m_nEquipSpaceShipIndex = m_dataPlayer->linkBaseSpaceShip.GetDataIndex();
    if (CItemInfoPtr r = CreateInitItem(m_nEquipSpaceShipIndex, 1)) m_listItem.push_back(std::move(r));
  }
  if (m_nEquipCharacterIndex == 0) {
    m_nEquipCharacterIndex = m_dataPlayer->linkBaseCharacter.GetDataIndex();
    if (CItemInfoPtr r = CreateInitItem(m_nEquipCharacterIndex, 1)) m_listItem.push_back(std::move(r));
  }
  if (m_listSlotInfo.empty()) {
    // All seven slots are made before the weapon loop, because CreateInitAutoWeaponItem looks its
    // slot up by position.
    for (int pos = 0; pos < 7; ++pos) {
      auto slot = std::make_shared<CSlotInfo>();
      slot->m_bySlotPos = static_cast<uint8_t>(pos);
      m_listSlotInfo.push_back(std::move(slot));
    }
    for (int pos = 0; pos < 7; ++pos) {
      // Position 4, for example, fails the first test and passes the second, so it takes the
      // medium weapon; 5 and 6 fall through to the large one.
      const auto& link = pos < 3 ? m_dataPlayer->linkBaseSmallWeapon
                         : pos < 5 ? m_dataPlayer->linkBaseMediumWeapon
                                   : m_dataPlayer->linkBaseLargeWeapon;
      CreateInitAutoWeaponItem(link.GetDataIndex(), pos);
    }
  }
  if (m_lEquipUserWeaponUID == 0) {
    if (CItemInfoPtr r = CreateInitItem(m_dataPlayer->linkBaseWeapon.GetDataIndex(), 1)) {
      if (auto* weapon = dynamic_cast<CWeaponItemInfo*>(r.get())) weapon->m_bBaseWeapon = true;
      // The user weapon is tied to the player by this id and not by a slot, so its m_nSlotPos
      // stays -1. The id is read before the move empties r.
      m_lEquipUserWeaponUID = r->m_CUID;
      m_listItem.push_back(std::move(r));
    }
  }
  // Currency records here and tutorial records below are appended without an emptiness test, so
  // Init expects a fresh record; a second run would add them again.
  for (const rtDataGoods* row : method->Rows<rtDataGoods>()) {
    CItemInfoPtr record = GlobalFunction::CreateItem(row, 0);
    m_listItem.push_back(record);
    m_listCurrencyItem.push_back(std::move(record));
  }
  if (m_listSkill.empty()) {
    for (const rtDataSkill* row : method->Rows<rtDataSkill>()) {
      auto skill = std::make_shared<CSkillInfo>();
      skill->m_nSkillIndex = row->Index;
      m_listSkill.push_back(std::move(skill));
    }
  }
  if (m_listQuestInfo.empty()) {
    for (const rtDataQuestList* row : method->Rows<rtDataQuestList>()) {
      auto quest = std::make_shared<CQueestinfo>();
      quest->m_nQuestListIndex = row->Index;
      // The list starts at its first quest, with progress 0 and the reward not taken by default.
      quest->m_nCurQuestIndex = row->linkFirstQuest.GetDataIndex();
      m_listQuestInfo.push_back(std::move(quest));
    }
  }
  // FTP_Max is the end mark, not a phase: the loop makes 11 records, for phases 0 to 10, none of
  // them done.
  for (int phase = FTP_BaseControl; phase < FTP_Max; ++phase) {
    auto tutorial = std::make_shared<CTutorialInfo>();
    tutorial->m_ePhase = static_cast<TutorialPhase>(phase);
    m_listTutorialInfo.push_back(std::move(tutorial));
  }
}
