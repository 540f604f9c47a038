#include "data/rtDataMethod.h"

#include <algorithm>
#include <cstring>

#include "data/CryptoAES.h"
#include "data/fileData.h"
#include "data/rtDataException.h"

namespace {

using TABLE = rtDataEnum::TABLE;

const struct {
  TABLE table;
  rtDataAlloc alloc;
} kAllocators[] = {
    {TABLE::LanguageEnglish, &rtDataLanguageEnglish::Alloc},
    {TABLE::LanguageKorean, &rtDataLanguageKorean::Alloc},
    {TABLE::KeyValue, &rtDataKeyValue::Alloc},
    {TABLE::Stage, &rtDataStage::Alloc},
    {TABLE::MonsterGroup, &rtDataMonsterGroup::Alloc},
    {TABLE::Thema, &rtDataThema::Alloc},
    {TABLE::Buff, &rtDataBuff::Alloc},
    {TABLE::AutoWeaponSlot, &rtDataAutoWeaponSlot::Alloc},
    {TABLE::AutoWeaponSlotAbility, &rtDataAutoWeaponSlotAbility::Alloc},
    {TABLE::Skill, &rtDataSkill::Alloc},
    {TABLE::SkillLevel, &rtDataSkillLevel::Alloc},
    {TABLE::Gacha, &rtDataGacha::Alloc},
    {TABLE::QuestList, &rtDataQuestList::Alloc},
    {TABLE::SpecialContents, &rtDataSpecialContents::Alloc},
    {TABLE::StageClearReward, &rtDataStageClearReward::Alloc},
    {TABLE::Rebirth, &rtDataRebirth::Alloc},
    {TABLE::Item, &rtDataItem::Alloc},
    {TABLE::Goods, &rtDataGoods::Alloc},
    {TABLE::Weapon, &rtDataWeapon::Alloc},
    {TABLE::SpaceShip, &rtDataSpaceShip::Alloc},
    {TABLE::Character, &rtDataCharacter::Alloc},
    {TABLE::RandomBox, &rtDataRandomBox::Alloc},
    {TABLE::Artifact, &rtDataArtifact::Alloc},
    {TABLE::Unit, &rtDataUnit::Alloc},
    {TABLE::Monster, &rtDataMonster::Alloc},
    {TABLE::Player, &rtDataPlayer::Alloc},
    {TABLE::SpecialItem, &rtDataSpecialItem::Alloc},
    {TABLE::Enchant, &rtDataEnchant::Alloc},
    {TABLE::CharacterEnchant, &rtDataCharacterEnchant::Alloc},
    {TABLE::SpaceShipEnchant, &rtDataSpaceShipEnchant::Alloc},
    {TABLE::WeaponEnchant, &rtDataWeaponEnchant::Alloc},
    {TABLE::Quest, &rtDataQuest::Alloc},
};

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
  m_lastSlot = nullptr;
  return true;
}

void rtDataMethod::AddAlloc(TABLE table, rtDataAlloc allocator) {
  int32_t id = static_cast<int32_t>(table);
  if (m_dicAlloc.count(id)) return;
  TableSlot slot;
  slot.alloc = allocator;
  slot.group = rtDataEnum::GroupOf(table);
  m_dicAlloc.emplace(id, slot);
  m_lastSlot = nullptr;
}

void rtDataMethod::DropTableCache() {
  for (auto& [id, slot] : m_dicAlloc) {
    slot.table = nullptr;
    slot.groupMap = nullptr;
  }
  m_lastSlot = nullptr;
}

rtData* rtDataMethod::Alloc(TABLE table, int32_t index, rtDataEnum::Error& errorData) {
  errorData = rtDataEnum::Error::Success;
  TableSlot* slot = SlotFor(table);
  if (!slot) {
    errorData = rtDataEnum::Error::TableNotFound;
    return nullptr;
  }
  // One key map answers both questions: the index is taken when the table key holds a row of this table's
  // current map (rows of an applied language table stay under their keys), or the group key holds any row.
  const uint64_t tableKey = rtDataEnum::TableKey(table, index);
  const rtData* inTable = m_dicProto.Find(tableKey);
  if ((inTable && inTable->m_pTableMap == slot->table) ||
      (slot->groupMap && m_dicProto.Find(rtDataEnum::GroupKey(slot->group, index)))) {
    errorData = rtDataEnum::Error::DuplicatedIndex;
    return nullptr;
  }
  std::unique_ptr<rtData> row = slot->alloc(table, index);
  if (!row) {
    errorData = rtDataEnum::Error::AllocateDataFailed;
    return nullptr;
  }
  rtData* r = row.get();
  r->m_pTableMap = slot->table;
  slot->table->Add(index, r);
  if (slot->groupMap) {
    slot->groupMap->Add(index, r);
    m_dicProto.Set(rtDataEnum::GroupKey(slot->group, index), r);
  }
  m_dicProto.Set(tableKey, r);
  m_rows.push_back(std::move(row));
  return r;
}

bool rtDataMethod::DecryptData(std::span<const uint8_t> bytes, rtDataBytes& plain) const {
  plain.clear();
  // The signature, compared byte by byte: a shorter file fails at its end.
  const size_t n = m_strSignature.size();
  for (size_t i = 0; i < n; ++i) {
    if (i >= bytes.size())
      throw rtDataBoundsException("table file too short: " + std::to_string(bytes.size()) +
                                  " bytes end inside the signature");
    if (bytes[i] != static_cast<uint8_t>(m_strSignature[i])) return false;
  }
  const int64_t base = static_cast<int64_t>(n);
  int64_t a = ReadInt32At(bytes, base, "ciphertext part 1 length");
  int64_t t = ReadInt32At(bytes, base + 4, "ciphertext length");
  std::span<const uint8_t> part1 = SpanAt(bytes, base + 8, a, "ciphertext part 1");
  int64_t k = ReadInt32At(bytes, base + 8 + a, "key length");
  std::span<const uint8_t> key = SpanAt(bytes, base + 12 + a, k, "key");
  int64_t v = ReadInt32At(bytes, base + 12 + a + k, "IV length");
  std::span<const uint8_t> iv = SpanAt(bytes, base + 16 + a + k, v, "IV");
  if (t - a < 0)
    throw rtDataBoundsException("table file damaged: ciphertext length " + std::to_string(t) +
                                " is below its part 1 length " + std::to_string(a));
  std::span<const uint8_t> part2 = SpanAt(bytes, base + 16 + a + k + v, t - a, "ciphertext part 2");
  std::optional<rtDataBytes> out = CryptoAES::Decrypt(part1, part2, key, iv);
  if (!out) return false;
  plain = std::move(*out);
  return true;
}

bool rtDataMethod::LoadFromBinary(std::span<const uint8_t> bytes, int32_t, bool isLanguage) {
  if (!isLanguage && m_isLoaded) return true;
  rtDataBytes plain;
  if (!DecryptData(bytes, plain)) return false;
  if (plain.size() > static_cast<size_t>(INT32_MAX)) throw rtDataException("table file body too large");
  {
    rtDataEncodeDecode coder;
    coder.SetDecodeBuffer(plain.data(), static_cast<int32_t>(plain.size()));

    fileDataHeader header;
    header.EncodeDecode(ENCODEDECODE::Decode, coder);
    if (header.m_biVersion != fileDataHeader::kVersion)
      throw rtDataException("file version mismatched!! : file(" + std::to_string(header.m_biVersion) +
                            ") : engine(" + std::to_string(fileDataHeader::kVersion) + ")");
    LoadBody(coder);
    LoadLinks(coder);
    fileDataFooter footer;
    footer.EncodeDecode(ENCODEDECODE::Decode, coder);
  }
  PreProcessData(isLanguage);
  if (!isLanguage) m_isLoaded = true;
  return true;
}

// Rows are decoded in batches: a batch's keys then enter the key map in file order, with the next keys
// already on their way into the cache. A duplicate index fails at its own record, as if checked there: the
// rows before it stay in the store, the rows after it in the batch are dropped, and an error raised while
// decoding a later record of the batch gives way to the duplicate.
namespace {
constexpr size_t kBatch = 64;
constexpr size_t kAhead = 8;
}  // namespace

rtDataMethod::TableSlot* rtDataMethod::SlotFor(TABLE table) {
  int32_t id = static_cast<int32_t>(table);
  if (m_lastSlot && m_lastTable == id) return m_lastSlot;
  auto it = m_dicAlloc.find(id);
  if (it == m_dicAlloc.end()) return nullptr;
  TableSlot* slot = &it->second;
  if (!slot->table) {
    auto& t = m_dicTable[id];
    if (!t) t = std::make_unique<rtDataIndexMap>();
    slot->table = t.get();
  }
  if (slot->group != rtDataEnum::GROUP::None && !slot->groupMap) {
    auto& g = m_dicGroup[static_cast<int32_t>(slot->group)];
    if (!g) g = std::make_unique<rtDataIndexMap>();
    slot->groupMap = g.get();
  }
  m_lastSlot = slot;
  m_lastTable = id;
  return slot;
}

void rtDataMethod::FlushBatch(std::vector<PendingRow>& batch) {
  m_dicProto.Reserve(m_dicProto.size() + 2 * batch.size());
  for (size_t j = 0; j < batch.size() && j < kAhead; ++j) {
    m_dicProto.Prefetch(batch[j].tableKey);
    if (batch[j].slot->groupMap) m_dicProto.Prefetch(batch[j].groupKey);
  }
  for (size_t j = 0; j < batch.size(); ++j) {
    if (j + kAhead < batch.size()) {
      m_dicProto.Prefetch(batch[j + kAhead].tableKey);
      if (batch[j + kAhead].slot->groupMap) m_dicProto.Prefetch(batch[j + kAhead].groupKey);
    }
    PendingRow& p = batch[j];
    rtData* r = p.row.get();
    const rtData* inTable = m_dicProto.Find(p.tableKey);
    if ((inTable && inTable->m_pTableMap == p.slot->table) ||
        (p.slot->groupMap && m_dicProto.Find(p.groupKey))) {
      TABLE table = r->Table;
      int32_t index = r->Index;
      batch.clear();
      throw rtDataException("인덱스가 이미 존재합니다.: " + Where(table, index));
    }
    p.slot->table->Add(r->Index, r);
    if (p.slot->groupMap) {
      p.slot->groupMap->Add(r->Index, r);
      m_dicProto.Set(p.groupKey, r);
    }
    m_dicProto.Set(p.tableKey, r);
    m_rows.push_back(std::move(p.row));
  }
  batch.clear();
}

void rtDataMethod::LoadBody(rtDataEncodeDecode& coder) {
  fileDataBody body(BODYTYPE::Body);
  body.EncodeDecode(ENCODEDECODE::Decode, coder);
  if (body.m_eData != BODYTYPE::Body) throw rtDataException("body not exist!!");
  if (body.m_nCount > 0) {
    // Every record takes at least 8 bytes: a count beyond that cannot be honest.
    size_t most = static_cast<size_t>(coder.m_dataDecoder.Remaining()) / 8;
    size_t n = std::min(static_cast<size_t>(body.m_nCount), most);
    m_rows.reserve(m_rows.size() + n);
    m_dicProto.Reserve(m_dicProto.size() + 2 * n);
  }
  std::vector<PendingRow> batch;
  batch.reserve(kBatch);
  fileDataProto proto;
  for (int32_t i = 0; i < body.m_nCount; ++i) {
    proto.EncodeDecode(ENCODEDECODE::Decode, coder);
    TableSlot* slot = SlotFor(proto.m_eTable);
    if (!slot) {
      FlushBatch(batch);
      throw rtDataException("Table Not Found: " + Where(proto.m_eTable, proto.m_nIndex));
    }
    std::unique_ptr<rtData> row = slot->alloc(proto.m_eTable, proto.m_nIndex);
    if (!row) {
      FlushBatch(batch);
      throw rtDataException("data alloc failed : " + Where(proto.m_eTable, proto.m_nIndex));
    }
    row->m_pTableMap = slot->table;
    rtData* r = row.get();
    batch.push_back({std::move(row), slot, rtDataEnum::TableKey(proto.m_eTable, proto.m_nIndex),
                     rtDataEnum::GroupKey(slot->group, proto.m_nIndex)});
    try {
      r->EncodeDecode(ENCODEDECODE::Decode, coder);
    } catch (...) {
      batch.back().row.reset();
      batch.pop_back();
      FlushBatch(batch);
      // The record's own index may be the duplicate: that failure comes first.
      const rtData* inTable = m_dicProto.Find(rtDataEnum::TableKey(proto.m_eTable, proto.m_nIndex));
      if ((inTable && inTable->m_pTableMap == slot->table) ||
          (slot->groupMap && m_dicProto.Find(rtDataEnum::GroupKey(slot->group, proto.m_nIndex))))
        throw rtDataException("인덱스가 이미 존재합니다.: " + Where(proto.m_eTable, proto.m_nIndex));
      throw;
    }
    if (batch.size() == kBatch) FlushBatch(batch);
  }
  FlushBatch(batch);
}

void rtDataMethod::LoadLinks(rtDataEncodeDecode& coder) {
  fileDataBody links(BODYTYPE::Link);
  links.EncodeDecode(ENCODEDECODE::Decode, coder);
  if (links.m_eData != BODYTYPE::Link) throw rtDataException("link not exist!!");
  // Records are read in batches, then applied in file order with the rows they name already prefetched.
  struct Record {
    fileDataLinkShip ship;
    size_t firstAnchor = 0;
  };
  std::vector<Record> records(kBatch);
  std::vector<fileDataLinkAnchor> anchors;
  for (int32_t done = 0; done < links.m_nCount;) {
    size_t n = std::min<size_t>(kBatch, static_cast<size_t>(links.m_nCount - done));
    anchors.clear();
    for (size_t j = 0; j < n; ++j) {
      Record& rec = records[j];
      rec.ship.EncodeDecode(ENCODEDECODE::Decode, coder);
      rec.firstAnchor = anchors.size();
      for (int16_t c = 0; c < rec.ship.m_sCount; ++c) {
        anchors.emplace_back();
        anchors.back().EncodeDecode(ENCODEDECODE::Decode, coder);
      }
    }
    // Two stages ahead: the key's slot, then the row it names (its links and class are read next).
    auto ownerKey = [&](size_t j) { return rtDataEnum::TableKey(records[j].ship.m_eTable, records[j].ship.m_nIndex); };
    auto anchorKey = [&](size_t k) { return rtDataEnum::TableKey(anchors[k].m_eTable, anchors[k].m_nIndex); };
    auto prefetchRow = [&](uint64_t key) {
      if (const rtData* r = m_dicProto.Find(key)) __builtin_prefetch(r);
    };
    for (size_t j = 0; j < n && j < 2 * kAhead; ++j) m_dicProto.Prefetch(ownerKey(j));
    for (size_t k = 0; k < anchors.size() && k < 2 * kAhead; ++k) m_dicProto.Prefetch(anchorKey(k));
    for (size_t j = 0; j < n && j < kAhead; ++j) prefetchRow(ownerKey(j));
    for (size_t k = 0; k < anchors.size() && k < kAhead; ++k) prefetchRow(anchorKey(k));
    for (size_t j = 0; j < n; ++j) {
      if (j + 2 * kAhead < n) m_dicProto.Prefetch(ownerKey(j + 2 * kAhead));
      if (j + kAhead < n) prefetchRow(ownerKey(j + kAhead));
      const fileDataLinkShip& ship = records[j].ship;
      rtData* owner = const_cast<rtData*>(GetData(ship.m_eTable, ship.m_nIndex));
      if (!owner) throw rtDataException("link ship not exist !! : " + Where(ship.m_eTable, ship.m_nIndex));
      // The record's name and owner are the same for every anchor: find the link once. The outcome per
      // anchor is that of rtData::AppendLinkData.
      rtDataLink* link = nullptr;
      if (!ship.m_strLinkname.empty() && owner->HasLinks()) {
        link = owner->FindLink(ship.m_strLinkname);
        if (link) link->Reserve(ship.m_sCount);
      }
      size_t first = records[j].firstAnchor;
      size_t end = j + 1 < n ? records[j + 1].firstAnchor : anchors.size();
      for (size_t k = first; k < end; ++k) {
        if (k + 2 * kAhead < anchors.size()) m_dicProto.Prefetch(anchorKey(k + 2 * kAhead));
        if (k + kAhead < anchors.size()) prefetchRow(anchorKey(k + kAhead));
        const rtData* target = GetData(anchors[k].m_eTable, anchors[k].m_nIndex);
        if (link) {
          if (target) link->AppendLinkData(target->Index, target);
        } else {
          owner->AppendLinkData(ship.m_strLinkname, target);
        }
      }
    }
    done += static_cast<int32_t>(n);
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

bool rtDataMethod::SetLanguage(TABLE table) {
  if (table == m_eCurrentLanguage) return true;
  std::string lastKey, lastValue;
  try {
    if (static_cast<int32_t>(table) < static_cast<int32_t>(TABLE::LanguageBegin))
      throw rtDataException("입력한 테이블이 언어가 아닙니다.");
    m_dicLanguageCurrent.clear();
    auto it = m_dicTable.find(static_cast<int32_t>(table));
    if (it == m_dicTable.end()) {
      table = TABLE::LanguageEnglish;
      it = m_dicTable.find(static_cast<int32_t>(table));
    }
    if (it == m_dicTable.end()) throw rtDataException("해당 언어파일을 먼저 로딩하세요!!!");
    m_dicLanguageCurrent.reserve(it->second->size());
    for (const auto& e : *it->second) {
      const auto* row = dynamic_cast<const rtDataLanguage*>(e.row);
      if (!row) throw rtDataException("the table holds no language rows");
      lastKey = row->m_strKey;
      lastValue = row->m_strValue;
      if (!m_dicLanguageCurrent.emplace(row->m_strKey, row->m_strValue).second)
        throw rtDataException("An item with the same key has already been added. Key: " + row->m_strKey);
    }
    // The applied table leaves the table map; its rows stay reachable by key. The map itself is kept, so no
    // later map takes its address.
    m_retiredTables.push_back(std::move(it->second));
    m_dicTable.erase(it);
    DropTableCache();
    m_eCurrentLanguage = table;
    return true;
  } catch (const std::exception& e) {
    throw rtDataException(std::string("message : ") + e.what() + ", Key : " + lastKey + ", Value : " + lastValue);
  }
}

std::string rtDataMethod::GetLanguageByKey(std::string_view key) const {
  if (m_eCurrentLanguage == TABLE::None) return std::string(key) + " : must call SetLanguage(only client)";
  auto it = m_dicLanguageCurrent.find(key);
  return it == m_dicLanguageCurrent.end() ? std::string(key) : it->second;
}
