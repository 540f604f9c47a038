#include "data/rtDataMethod.h"

#include <algorithm>
#include <cstring>

#include "data/CryptoAES.h"
#include "data/fileData.h"
#include "data/rtDataException.h"

namespace {

using TABLE = rtDataEnum::TABLE;

// The row classes by table; a class's own allocator also says how to make its rows in place.
struct RowClass {
  TABLE table;
  rtDataAlloc alloc;
  rtData* (*construct)(void*, TABLE, int32_t);
  uint32_t size;
  uint32_t align;
};

#define RTDATA_CLASS(Table, Class) {TABLE::Table, &Class::Alloc, &Class::Construct, sizeof(Class), alignof(Class)}
const RowClass kAllocators[] = {
    RTDATA_CLASS(LanguageEnglish, rtDataLanguageEnglish),
    RTDATA_CLASS(LanguageKorean, rtDataLanguageKorean),
    RTDATA_CLASS(KeyValue, rtDataKeyValue),
    RTDATA_CLASS(Stage, rtDataStage),
    RTDATA_CLASS(MonsterGroup, rtDataMonsterGroup),
    RTDATA_CLASS(Thema, rtDataThema),
    RTDATA_CLASS(Buff, rtDataBuff),
    RTDATA_CLASS(AutoWeaponSlot, rtDataAutoWeaponSlot),
    RTDATA_CLASS(AutoWeaponSlotAbility, rtDataAutoWeaponSlotAbility),
    RTDATA_CLASS(Skill, rtDataSkill),
    RTDATA_CLASS(SkillLevel, rtDataSkillLevel),
    RTDATA_CLASS(Gacha, rtDataGacha),
    RTDATA_CLASS(QuestList, rtDataQuestList),
    RTDATA_CLASS(SpecialContents, rtDataSpecialContents),
    RTDATA_CLASS(StageClearReward, rtDataStageClearReward),
    RTDATA_CLASS(Rebirth, rtDataRebirth),
    RTDATA_CLASS(Item, rtDataItem),
    RTDATA_CLASS(Goods, rtDataGoods),
    RTDATA_CLASS(Weapon, rtDataWeapon),
    RTDATA_CLASS(SpaceShip, rtDataSpaceShip),
    RTDATA_CLASS(Character, rtDataCharacter),
    RTDATA_CLASS(RandomBox, rtDataRandomBox),
    RTDATA_CLASS(Artifact, rtDataArtifact),
    RTDATA_CLASS(Unit, rtDataUnit),
    RTDATA_CLASS(Monster, rtDataMonster),
    RTDATA_CLASS(Player, rtDataPlayer),
    RTDATA_CLASS(SpecialItem, rtDataSpecialItem),
    RTDATA_CLASS(Enchant, rtDataEnchant),
    RTDATA_CLASS(CharacterEnchant, rtDataCharacterEnchant),
    RTDATA_CLASS(SpaceShipEnchant, rtDataSpaceShipEnchant),
    RTDATA_CLASS(WeaponEnchant, rtDataWeaponEnchant),
    RTDATA_CLASS(Quest, rtDataQuest),
};
#undef RTDATA_CLASS

std::string Where(TABLE table, int32_t index) {
  return "table(" + rtDataEnum::TableName(table) + "), index(" + std::to_string(index) + ")";
}

// The file's int32 at an offset, or the bounds error.
int32_t ReadInt32At(std::span<const uint8_t> bytes, int64_t offset, const char* what) {
  if (offset < 0 || offset + 4 > static_cast<int64_t>(bytes.size()))
    throw rtDataBoundsException(std::string("table file too short: ") + what + " at offset " +
                                std::to_string(offset) + " is outside the file of " + std::to_string(bytes.size()) +
                                " bytes");
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return rtDataDetail::FromLittle(v);
}

std::span<const uint8_t> SpanAt(std::span<const uint8_t> bytes, int64_t offset, int64_t count, const char* what) {
  if (count < 0 || offset < 0 || offset + count > static_cast<int64_t>(bytes.size()))
    throw rtDataBoundsException(std::string("table file too short: ") + what + " of " + std::to_string(count) +
                                " bytes at offset " + std::to_string(offset) + " is outside the file of " +
                                std::to_string(bytes.size()) + " bytes");
  return bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
}

}  // namespace

rtDataMethod::rtDataMethod() : m_strSignature(kSignature) {}

rtDataMethod::~rtDataMethod() = default;

bool rtDataMethod::Init() {
  for (const auto& a : kAllocators) AddAlloc(a.table, a.alloc);
  return InitPatch();
}

bool rtDataMethod::UnInit() {
  ClearAllData();
  m_dicAlloc.clear();
  ForgetSlots();
  return true;
}

void rtDataMethod::AddAlloc(TABLE table, rtDataAlloc allocator) {
  int32_t id = static_cast<int32_t>(table);
  if (m_dicAlloc.count(id)) return;
  TableSlot slot;
  slot.id = id;
  slot.alloc = allocator;
  for (const RowClass& c : kAllocators) {
    if (c.alloc != allocator) continue;
    slot.construct = c.construct;
    slot.size = c.size;
    slot.align = c.align;
    break;
  }
  slot.group = rtDataEnum::GroupOf(table);
  m_dicAlloc.emplace(id, slot);
  ForgetSlots();
}

void rtDataMethod::DropTableCache() {
  for (auto& [id, slot] : m_dicAlloc) {
    slot.table = nullptr;
    slot.groupMap = nullptr;
  }
  ForgetSlots();
}

// What a load changed: the rows after `rows` in the row list are its own; maps it made and the sizes of the
// maps it added to; links of earlier rows it appended to, with their sizes before.
struct rtDataMethod::LoadUndo {
  size_t rows = 0;
  bool language = false;
  std::vector<int32_t> madeTables, madeGroups;
  std::vector<std::pair<rtDataIndexMap*, size_t>> grown;
  std::vector<std::pair<rtDataLink*, size_t>> links;
  decltype(m_dicKeyValueStore) keyValues;

  void Grows(rtDataIndexMap* map) {
    for (const auto& g : grown)
      if (g.first == map) return;
    grown.push_back({map, map->size()});
  }
};

rtDataMethod::TableSlot* rtDataMethod::SlotFor(TABLE table, LoadUndo* undo) {
  const int32_t id = static_cast<int32_t>(table);
  TableSlot*& cached = m_slotCache[static_cast<uint32_t>(id) % kSlotCache];
  if (cached && cached->id == id) return cached;
  auto it = m_dicAlloc.find(id);
  if (it == m_dicAlloc.end()) return nullptr;
  TableSlot* slot = &it->second;
  if (!slot->table) {
    auto& t = m_dicTable[id];
    if (!t) {
      t = std::make_unique<rtDataIndexMap>();
      if (undo) undo->madeTables.push_back(id);
    }
    slot->table = t.get();
  }
  if (slot->group != rtDataEnum::GROUP::None && !slot->groupMap) {
    const int32_t group = static_cast<int32_t>(slot->group);
    auto& g = m_dicGroup[group];
    if (!g) {
      g = std::make_unique<rtDataIndexMap>();
      if (undo) undo->madeGroups.push_back(group);
    }
    slot->groupMap = g.get();
  }
  if (undo) {
    undo->Grows(slot->table);
    if (slot->groupMap) undo->Grows(slot->groupMap);
  }
  cached = slot;
  return slot;
}

rtDataRowPtr rtDataMethod::MakeRow(TableSlot& slot, TABLE table, int32_t index) {
  rtDataRowPtr r;
  if (slot.construct) {
    r.reset(slot.construct(m_arena.Allocate(slot.size, slot.align), table, index));
    r->m_bInArena = true;
  } else {
    r.reset(slot.alloc(table, index).release());
  }
  if (r) {
    r->m_pTableMap = slot.table;
    r->m_nLoad = m_loadSerial;
  }
  return r;
}

// The key slots of a new row, or false when its index is taken: the table key holds a row of this table's
// current map (rows of an applied language table stay under their keys), or the group key holds any row.
bool rtDataMethod::FreeKeys(const TableSlot& slot, uint64_t tableKey, uint64_t groupKey, RowKeys& keys) {
  m_dicProto.Reserve(m_dicProto.size() + 2);
  keys = {tableKey, groupKey, m_dicProto.SlotOf(tableKey), nullptr};
  if (keys.tableSlot->row && keys.tableSlot->row->m_pTableMap == slot.table) return false;
  if (!slot.groupMap) return true;
  keys.groupSlot = m_dicProto.SlotOf(groupKey);
  return !keys.groupSlot->row;
}

// The row enters the row list, its table and group maps and the key map (replacing a row under the same key).
rtData* rtDataMethod::AddRow(TableSlot& slot, rtDataRowPtr row, RowKeys keys) {
  rtData* r = row.get();
  m_rows.push_back(std::move(row));
  slot.table->Add(r->Index, r);
  if (keys.groupSlot) {
    slot.groupMap->Add(r->Index, r);
    m_dicProto.Put(keys.groupSlot, keys.groupKey, r);
    // Both keys may have found the same free slot: the table key then goes on to the next.
    if (keys.tableSlot == keys.groupSlot) keys.tableSlot = m_dicProto.SlotOf(keys.tableKey);
  }
  m_dicProto.Put(keys.tableSlot, keys.tableKey, r);
  return r;
}

rtData* rtDataMethod::Alloc(TABLE table, int32_t index, rtDataEnum::Error& errorData) {
  errorData = rtDataEnum::Error::Success;
  TableSlot* slot = SlotFor(table);
  if (!slot) {
    errorData = rtDataEnum::Error::TableNotFound;
    return nullptr;
  }
  RowKeys keys;
  if (!FreeKeys(*slot, rtDataEnum::TableKey(table, index), rtDataEnum::GroupKey(slot->group, index), keys)) {
    errorData = rtDataEnum::Error::DuplicatedIndex;
    return nullptr;
  }
  rtDataRowPtr row = MakeRow(*slot, table, index);
  if (!row) {
    errorData = rtDataEnum::Error::AllocateDataFailed;
    return nullptr;
  }
  return AddRow(*slot, std::move(row), keys);
}

namespace {

// The ciphertext of a table file in its two parts, with its key and IV; false on a signature mismatch.
struct Sealed {
  std::span<const uint8_t> part1, part2, key, iv;
};

bool OpenSealed(std::span<const uint8_t> bytes, const std::string& signature, Sealed& out) {
  // The signature, compared byte by byte: a shorter file fails at its end.
  const size_t n = signature.size();
  for (size_t i = 0; i < n; ++i) {
    if (i >= bytes.size())
      throw rtDataBoundsException("table file too short: " + std::to_string(bytes.size()) +
                                  " bytes end inside the signature");
    if (bytes[i] != static_cast<uint8_t>(signature[i])) return false;
  }
  const int64_t base = static_cast<int64_t>(n);
  int64_t a = ReadInt32At(bytes, base, "ciphertext part 1 length");
  int64_t t = ReadInt32At(bytes, base + 4, "ciphertext length");
  out.part1 = SpanAt(bytes, base + 8, a, "ciphertext part 1");
  int64_t k = ReadInt32At(bytes, base + 8 + a, "key length");
  out.key = SpanAt(bytes, base + 12 + a, k, "key");
  int64_t v = ReadInt32At(bytes, base + 12 + a + k, "IV length");
  out.iv = SpanAt(bytes, base + 16 + a + k, v, "IV");
  if (t - a < 0)
    throw rtDataBoundsException("table file damaged: ciphertext length " + std::to_string(t) +
                                " is below its part 1 length " + std::to_string(a));
  out.part2 = SpanAt(bytes, base + 16 + a + k + v, t - a, "ciphertext part 2");
  return true;
}

}  // namespace

bool rtDataMethod::DecryptData(std::span<const uint8_t> bytes, rtDataBytes& plain) const {
  plain.clear();
  Sealed sealed;
  if (!OpenSealed(bytes, m_strSignature, sealed)) return false;
  std::optional<rtDataBytes> out = CryptoAES::Decrypt(sealed.part1, sealed.part2, sealed.key, sealed.iv);
  if (!out) return false;
  plain = std::move(*out);
  return true;
}

// All or nothing: whatever fails after decryption puts the store back as it was and passes on.
bool rtDataMethod::LoadFromBinary(std::span<const uint8_t> bytes, int32_t, bool isLanguage) {
  if (!isLanguage && m_isLoaded) return true;
  rtDataBytes plain;
  if (!DecryptData(bytes, plain)) return false;
  if (plain.size() > static_cast<size_t>(INT32_MAX)) throw rtDataException("table file body too large");
  LoadUndo undo;
  undo.rows = m_rows.size();
  undo.language = isLanguage;
  if (!isLanguage) undo.keyValues = m_dicKeyValueStore;
  ++m_loadSerial;
  ForgetSlots();  // the first record of each table notes its maps
  try {
    ReadPlain(plain, isLanguage, undo);
  } catch (...) {
    Rollback(undo);
    throw;
  }
  m_bodies.push_back(std::move(plain));
  if (!isLanguage) m_isLoaded = true;
  return true;
}

void rtDataMethod::ReadPlain(rtDataBytes& plain, bool isLanguage, LoadUndo& undo) {
  rtDataEncodeDecode coder;
  coder.SetDecodeBuffer(plain.data(), static_cast<int32_t>(plain.size()));
  coder.m_dataDecoder.m_textArena = &m_arena;  // the rows' texts live as long as the rows
  coder.m_dataDecoder.m_textBuffer = plain.data();  // kept with the rows once the load succeeds
  fileDataHeader header;
  header.EncodeDecode(ENCODEDECODE::Decode, coder);
  if (header.m_biVersion != fileDataHeader::kVersion)
    throw rtDataException("file version mismatched!! : file(" + std::to_string(header.m_biVersion) +
                          ") : engine(" + std::to_string(fileDataHeader::kVersion) + ")");
  LoadBody(coder, undo);
  LoadLinks(coder, undo);
  fileDataFooter footer;
  footer.EncodeDecode(ENCODEDECODE::Decode, coder);
  PreProcessData(isLanguage);
  if (!isLanguage && m_mainCheck)
    if (std::string problem = m_mainCheck(*this); !problem.empty()) throw rtDataException(problem);
}

void rtDataMethod::LoadBody(rtDataEncodeDecode& coder, LoadUndo& undo) {
  fileDataBody body(BODYTYPE::Body);
  body.EncodeDecode(ENCODEDECODE::Decode, coder);
  if (body.m_eData != BODYTYPE::Body) throw rtDataException("body not exist!!");
  if (body.m_nCount > 0) {
    // Room from the record count (each record takes at least 8 bytes, so a damaged count asks for no more
    // than the body could hold): at most two keys a row.
    const size_t rows = std::min(static_cast<size_t>(body.m_nCount),
                                 static_cast<size_t>(std::max(coder.m_dataDecoder.Remaining(), 0)) / 8);
    m_rows.reserve(m_rows.size() + rows);
    m_dicProto.Reserve(m_dicProto.size() + 2 * rows);
  }
  fileDataProto proto;
  for (int32_t i = 0; i < body.m_nCount; ++i) {
    proto.EncodeDecode(ENCODEDECODE::Decode, coder);
    TableSlot* slot = SlotFor(proto.m_eTable, &undo);
    if (!slot) throw rtDataException("Table Not Found: " + Where(proto.m_eTable, proto.m_nIndex));
    RowKeys keys;
    if (!FreeKeys(*slot, rtDataEnum::TableKey(proto.m_eTable, proto.m_nIndex),
                  rtDataEnum::GroupKey(slot->group, proto.m_nIndex), keys))
      throw rtDataException("인덱스가 이미 존재합니다.: " + Where(proto.m_eTable, proto.m_nIndex));
    rtDataRowPtr row = MakeRow(*slot, proto.m_eTable, proto.m_nIndex);
    if (!row) throw rtDataException("data alloc failed : " + Where(proto.m_eTable, proto.m_nIndex));
    AddRow(*slot, std::move(row), keys)->EncodeDecode(ENCODEDECODE::Decode, coder);
  }
}

// Each record's targets are looked up as GetData does and handed to the owner's link together; the link
// takes those of its class. A link of an earlier load's row notes its size first.
void rtDataMethod::LoadLinks(rtDataEncodeDecode& coder, LoadUndo& undo) {
  fileDataBody links(BODYTYPE::Link);
  links.EncodeDecode(ENCODEDECODE::Decode, coder);
  if (links.m_eData != BODYTYPE::Link) throw rtDataException("link not exist!!");
  fileDataLinkShip ship;
  fileDataLinkAnchor anchor;
  std::vector<const rtData*> targets;
  rtData* owner = nullptr;  // an owner's records come one after another: looked up once
  uint64_t ownerKey = 0;
  for (int32_t i = 0; i < links.m_nCount; ++i) {
    ship.EncodeDecode(ENCODEDECODE::Decode, coder);
    const uint64_t key = rtDataEnum::TableKey(ship.m_eTable, ship.m_nIndex);
    if (!owner || key != ownerKey) {
      owner = const_cast<rtData*>(m_dicProto.FindInOrder(key));  // the store's own row
      ownerKey = key;
    }
    if (!owner) throw rtDataException("link ship not exist !! : " + Where(ship.m_eTable, ship.m_nIndex));
    rtDataLink* link = nullptr;
    if (ship.m_sCount > 0 && !ship.m_strLinkname.empty()) {
      if (!owner->HasLinks())
        throw rtDataException("m_dicLink is null : " + rtDataEnum::TableName(owner->Table) + "," +
                              rtDataDecoder::Sanitised(ship.m_strLinkname));
      link = owner->FindLink(ship.m_strLinkname);
    }
    targets.clear();
    for (int16_t c = 0; c < ship.m_sCount; ++c) {
      anchor.EncodeDecode(ENCODEDECODE::Decode, coder);
      if (!link) continue;
      if (const rtData* target = m_dicProto.FindInOrder(rtDataEnum::TableKey(anchor.m_eTable, anchor.m_nIndex)))
        targets.push_back(target);
    }
    if (!link || targets.empty()) continue;
    if (owner->m_nLoad != m_loadSerial) undo.links.push_back({link, link->Size()});
    link->AppendTargets(targets.data(), targets.size(), m_arena);
  }
}

// Links of earlier rows go back to their sizes, the load's rows leave their maps and the row list, maps it
// made go, and the key map is made again from the rows that stay, in the order they were made (later rows
// under the same key replace earlier ones, as when they were added). The rows' memory stays with the store.
void rtDataMethod::Rollback(LoadUndo& undo) {
  for (auto it = undo.links.rbegin(); it != undo.links.rend(); ++it) it->first->Shrink(it->second);
  for (const auto& [map, size] : undo.grown) map->Truncate(size);
  for (int32_t id : undo.madeTables) m_dicTable.erase(id);
  for (int32_t id : undo.madeGroups) m_dicGroup.erase(id);
  DropTableCache();
  while (m_rows.size() > undo.rows) m_rows.pop_back();
  RebuildKeys();
  if (!undo.language) m_dicKeyValueStore.swap(undo.keyValues);
}

void rtDataMethod::RebuildKeys() {
  m_dicProto.Clear();
  m_dicProto.Reserve(2 * m_rows.size());
  for (const rtDataRowPtr& row : m_rows) {
    const rtDataEnum::GROUP group = rtDataEnum::GroupOf(row->Table);
    if (group != rtDataEnum::GROUP::None) m_dicProto.Set(rtDataEnum::GroupKey(group, row->Index), row.get());
    m_dicProto.Set(rtDataEnum::TableKey(row->Table, row->Index), row.get());
  }
}

bool rtDataMethod::PreProcessData(bool isLanguage) {
  if (isLanguage) return true;
  const rtDataIndexMap* table = GetTable(TABLE::KeyValue);
  if (!table) return true;
  m_dicKeyValueStore.clear();
  for (const auto& e : *table) {
    const auto* kv = dynamic_cast<const rtDataKeyValue*>(e.row);
    if (!kv) continue;
    if (!m_dicKeyValueStore.emplace(kv->m_strKey, kv).second)
      throw rtDataException("PreProcessData, duplicated key(" + kv->m_strKey + ")");
  }
  return true;
}

void rtDataMethod::ClearAllData() {
  for (auto& [id, t] : m_dicTable) t->Clear();
  m_dicTable.clear();
  m_dicGroup.clear();
  m_dicProto.Clear();
  m_dicLanguageCurrent.clear();
  m_eCurrentLanguage = TABLE::None;
  m_dicKeyValueStore.clear();
  m_rows.clear();
  m_arena.Release();
  m_bodies.clear();
  m_retiredTables.clear();
  DropTableCache();
}

const rtDataIndexMap* rtDataMethod::GetTable(TABLE table) const {
  auto it = m_dicTable.find(static_cast<int32_t>(table));
  return it == m_dicTable.end() ? nullptr : it->second.get();
}

const rtDataIndexMap* rtDataMethod::GetGroup(rtDataEnum::GROUP group) const {
  auto it = m_dicGroup.find(static_cast<int32_t>(group));
  return it == m_dicGroup.end() ? nullptr : it->second.get();
}

const rtDataKeyValue* rtDataMethod::GetKeyValue(std::string_view key) const {
  auto it = m_dicKeyValueStore.find(key);
  return it == m_dicKeyValueStore.end() ? nullptr : it->second;
}

// The texts are copied aside first: a failure leaves the applied language, its texts and the table map as
// they were.
bool rtDataMethod::SetLanguage(TABLE table) {
  if (table == m_eCurrentLanguage) return true;
  std::string_view lastKey, lastValue;  // the row being copied
  try {
    if (static_cast<int32_t>(table) < static_cast<int32_t>(TABLE::LanguageBegin))
      throw rtDataException("입력한 테이블이 언어가 아닙니다.");
    auto it = m_dicTable.find(static_cast<int32_t>(table));
    if (it == m_dicTable.end()) {
      table = TABLE::LanguageEnglish;
      it = m_dicTable.find(static_cast<int32_t>(table));
    }
    if (it == m_dicTable.end()) throw rtDataException("해당 언어파일을 먼저 로딩하세요!!!");
    rtDataTextMap texts;
    texts.Reserve(it->second->size());
    rtDataCast<rtDataLanguage> language;
    for (const auto& e : *it->second) {
      const rtDataLanguage* row = language(e.row);
      if (!row) throw rtDataException("the table holds no language rows");
      lastKey = row->m_strKey;
      lastValue = row->m_strValue;
      if (!texts.Insert(row->m_strKey, row->m_strValue))
        throw rtDataException("An item with the same key has already been added. Key: " + row->m_strKey);
    }
    // The applied table leaves the table map; its rows stay reachable by key. The map itself is kept, so no
    // later map takes its address.
    m_retiredTables.push_back(std::move(it->second));
    m_dicTable.erase(it);
    DropTableCache();
    m_dicLanguageCurrent.swap(texts);
    m_eCurrentLanguage = table;
    return true;
  } catch (const std::exception& e) {
    throw rtDataException(std::string("message : ") + e.what() + ", Key : " + std::string(lastKey) +
                          ", Value : " + std::string(lastValue));
  }
}

std::string rtDataMethod::GetLanguageByKey(std::string_view key) const {
  if (m_eCurrentLanguage == TABLE::None) return std::string(key) + " : must call SetLanguage(only client)";
  const std::string_view* text = m_dicLanguageCurrent.Find(key);
  return std::string(text ? *text : key);
}
