#include "data/rtDataMethod.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstring>
#include <exception>
#include <mutex>
#include <typeinfo>

#include "data/CryptoAES.h"
#include "data/fileData.h"
#include "data/rtDataException.h"
#include "data/rtDataThreads.h"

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

// Where each of count link records starts from pos on, and where the last ends; false when one is not whole
// in the buffer or its name is not plain ASCII (those go through the field coder). avail(n) gives the bytes
// there are, at least n when there are that many.
template <class Avail>
bool FindLinkRecords(const uint8_t* buffer, int32_t room, int32_t pos, int32_t count, std::vector<int32_t>& starts,
                     int32_t& end, Avail&& avail) {
  starts.clear();
  starts.reserve(std::min(static_cast<size_t>(count), static_cast<size_t>(std::max(room - pos, 0)) / 12));
  int64_t have = 0;
  auto left = [&](int64_t need) {
    if (have < static_cast<int64_t>(pos) + need) have = avail(static_cast<int64_t>(pos) + need);
    return have - pos;
  };
  for (int32_t i = 0; i < count; ++i) {
    if (left(12) < 12) return false;
    uint16_t nameBytes;
    std::memcpy(&nameBytes, buffer + pos + 8, 2);
    nameBytes = rtDataDetail::FromLittle(nameBytes);
    if (left(12 + int64_t(nameBytes)) < 12 + int64_t(nameBytes)) return false;
    int16_t targets;
    std::memcpy(&targets, buffer + pos + 10 + nameBytes, 2);
    targets = rtDataDetail::FromLittle(targets);
    const int64_t whole = 12 + int64_t(nameBytes) + 8 * int64_t(std::max<int16_t>(targets, 0));
    if (left(whole) < whole || !engine::IsAscii(buffer + pos + 10, nameBytes)) return false;
    starts.push_back(pos);
    pos += static_cast<int32_t>(whole);
  }
  end = pos;
  return true;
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
  m_bKeysMeet = false;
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
  // A table id that is also the group id of a table makes table keys that group keys can equal.
  for (const auto& [other, s] : m_dicAlloc)
    if (s.group != rtDataEnum::GROUP::None && m_dicAlloc.count(static_cast<int32_t>(s.group))) m_bKeysMeet = true;
  ForgetSlots();
}

void rtDataMethod::ForgetSlots() {
  for (SlotCacheEntry& e : m_slotCache) e = {};
}

void rtDataMethod::DropTableCache() {
  for (auto& [id, slot] : m_dicAlloc) {
    slot.table = nullptr;
    slot.groupMap = nullptr;
  }
  ForgetSlots();
}

rtDataRowPtr rtDataMethod::MakeRow(TableSlot& slot, TABLE table, int32_t index) {
  if (slot.construct) {
    rtData* r = slot.construct(m_arena.Allocate(slot.size, slot.align), table, index);
    r->m_bInArena = true;
    r->m_pTableMap = slot.table;
    return rtDataRowPtr(r);
  }
  rtDataRowPtr r(slot.alloc(table, index).release());
  if (r) r->m_pTableMap = slot.table;
  return r;
}

// One key map answers both questions: the index is taken when the table key holds a row of this table's
// current map (rows of an applied language table stay under their keys), or the group key holds any row.
bool rtDataMethod::IsTaken(const TableSlot& slot, uint64_t tableKey, uint64_t groupKey) const {
  const rtData* inTable = m_dicProto.Find(tableKey);
  return (inTable && inTable->m_pTableMap == slot.table) || (slot.groupMap && m_dicProto.Find(groupKey));
}

rtData* rtDataMethod::Alloc(TABLE table, int32_t index, rtDataEnum::Error& errorData) {
  errorData = rtDataEnum::Error::Success;
  TableSlot* slot = SlotFor(table);
  if (!slot) {
    errorData = rtDataEnum::Error::TableNotFound;
    return nullptr;
  }
  const uint64_t tableKey = rtDataEnum::TableKey(table, index);
  const uint64_t groupKey = rtDataEnum::GroupKey(slot->group, index);
  if (IsTaken(*slot, tableKey, groupKey)) {
    errorData = rtDataEnum::Error::DuplicatedIndex;
    return nullptr;
  }
  rtDataRowPtr row = MakeRow(*slot, table, index);
  if (!row) {
    errorData = rtDataEnum::Error::AllocateDataFailed;
    return nullptr;
  }
  rtData* r = row.get();
  slot->table->Add(index, r);
  if (slot->groupMap) {
    slot->groupMap->Add(index, r);
    m_dicProto.Set(groupKey, r);
  }
  m_dicProto.Set(tableKey, r);
  m_rows.push_back(std::move(row));
  return r;
}

// The ciphertext of a table file in its two parts, with its key and IV.
struct rtDataMethod::Sealed {
  std::span<const uint8_t> part1, part2, key, iv;
  size_t Size() const { return part1.size() + part2.size(); }
};

// Reads the container around the ciphertext; false on a signature mismatch.
bool rtDataMethod::OpenSealed(std::span<const uint8_t> bytes, const std::string& signature, Sealed& out) {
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

bool rtDataMethod::DecryptData(std::span<const uint8_t> bytes, rtDataBytes& plain) const {
  plain.clear();
  Sealed sealed;
  if (!OpenSealed(bytes, m_strSignature, sealed)) return false;
  std::optional<rtDataBytes> out = CryptoAES::Decrypt(sealed.part1, sealed.part2, sealed.key, sealed.iv);
  if (!out) return false;
  plain = std::move(*out);
  return true;
}

// The plain body of a large file while it is decrypted: one thread decrypts it a piece at a time, the
// others read what is ready.
struct rtDataMethod::Feed {
  // The state's low bits count the bytes ready; these two mark the end of the decryption.
  static constexpr int64_t kEnded = int64_t(1) << 40, kFailed = int64_t(1) << 41;
  static int64_t Bytes(int64_t state) { return state & (kEnded - 1); }

  CryptoAES::Stream& stream;
  size_t piece;
  std::atomic<int64_t> state{0};

  void Publish() {
    int64_t v = static_cast<int64_t>(stream.Ready());
    if (stream.Done()) v |= kEnded | (stream.Failed() ? kFailed : 0);
    state.store(v, std::memory_order_release);
    state.notify_all();
  }
  void DecryptRest() {
    while (!stream.Done()) {
      stream.Step(piece);
      Publish();
    }
  }
  // The state once more than `have` bytes are ready or the decryption has ended.
  int64_t WaitBeyond(int64_t have) {
    for (;;) {
      const int64_t v = state.load(std::memory_order_acquire);
      if (Bytes(v) > have || (v & kEnded)) return v;
      state.wait(v, std::memory_order_acquire);
    }
  }
};

// What one load keeps between its sections: the tables it added rows to and, for resolving links, a view of
// each table named by a link record.
struct rtDataMethod::TableView {
  int32_t table = 0;
  const TableSlot* slot = nullptr;  // null for a table id without an allocator
  // This load's rows of the table by index - first, when their indexes are close enough together.
  int32_t first = 0;
  uint32_t span = 0;
  const rtData** rows = nullptr;
};

struct rtDataMethod::LoadState {
  struct Touched {
    TableSlot* slot;
    size_t before;  // rows in the table map before this load
  };
  std::vector<Touched> touched;
  std::vector<TableView> views;
  std::vector<const rtData*> dense;
  // Whether a link of a given class takes the rows of a given table (tables of one row class only).
  struct Take {
    const std::type_info* link;
    int32_t table;
    bool takes;
  };
  std::vector<Take> takes;
  size_t lastTake = 0;
  // The rows of a large body, in the key map but not yet in their table and group maps: they are added
  // while the link section is read (nothing there reads those maps).
  std::vector<PendingRow> deferred;
  // Where the link records start, found beside the decoding of a large body: `from` is the first record.
  struct LinkScan {
    int32_t from = -1;
    int32_t count = 0;
    int32_t end = 0;
    bool ok = false;
    std::vector<int32_t> starts;
  } linkScan;
  bool decrypted = false;   // the plain body is whole
  bool bodyTried = false;   // the body's threads found a failure: the one-thread loop reads it
};

bool rtDataMethod::LoadFromBinary(std::span<const uint8_t> bytes, int32_t, bool isLanguage) {
  if (!isLanguage && m_isLoaded) return true;
  Sealed sealed;
  if (!OpenSealed(bytes, m_strSignature, sealed)) return false;
  rtDataBytes plain;
  {
    rtDataEncodeDecode coder;
    LoadState state;
    ++m_loadSerial;
    const int streamed = LoadWhileDecrypting(sealed, plain, coder, state);
    if (streamed < 0) return false;
    if (streamed == 0) {
      if (!state.decrypted) {
        std::optional<rtDataBytes> out = CryptoAES::Decrypt(sealed.part1, sealed.part2, sealed.key, sealed.iv);
        if (!out) return false;
        plain = std::move(*out);
      }
      if (plain.size() > static_cast<size_t>(INT32_MAX)) throw rtDataException("table file body too large");
      coder.SetDecodeBuffer(plain.data(), static_cast<int32_t>(plain.size()));
      fileDataHeader header;
      header.EncodeDecode(ENCODEDECODE::Decode, coder);
      if (header.m_biVersion != fileDataHeader::kVersion)
        throw rtDataException("file version mismatched!! : file(" + std::to_string(header.m_biVersion) +
                              ") : engine(" + std::to_string(fileDataHeader::kVersion) + ")");
      LoadBody(coder, state);
    }
    try {
      LoadLinks(coder, state);
    } catch (...) {
      AddDeferred(state);
      throw;
    }
    AddDeferred(state);
    fileDataFooter footer;
    footer.EncodeDecode(ENCODEDECODE::Decode, coder);
  }
  PreProcessData(isLanguage);
  if (!isLanguage && m_mainCheck)
    if (std::string problem = m_mainCheck(*this); !problem.empty()) throw rtDataException(problem);
  if (!isLanguage) m_isLoaded = true;
  return true;
}

// The rows of a body enter the maps together once they are decoded. A duplicate index fails at its own
// record, as if checked there: the rows before it stay in the store and the rows after it are dropped; an
// error raised while decoding a record gives way to a duplicate before it or at it.
namespace {
// From this many keys on, the key map is filled slot range by slot range instead of in file order.
constexpr size_t kBulkKeys = 4096;
// 2^kRangeBits slots per range: the range's part of the key map stays in the cache while its keys are placed.
constexpr int kRangeBits = 9;
// From this many rows a body or link section is read on several threads (a link section in shares of
// kChunkRows records); from kThreadedKeys keys the key map is filled by several threads.
constexpr int32_t kThreadedRows = 8192;
constexpr size_t kChunkRows = 2048;
constexpr size_t kThreadedKeys = 16384;
// Files of this much ciphertext or more are read while they are decrypted; the first piece holds the header.
constexpr size_t kStreamBytes = size_t(128) << 10;
constexpr size_t kHeadBytes = size_t(16) << 10;
}  // namespace

rtDataMethod::TableSlot* rtDataMethod::SlotFor(TABLE table) {
  int32_t id = static_cast<int32_t>(table);
  SlotCacheEntry& cached = m_slotCache[(static_cast<uint32_t>(id) ^ (static_cast<uint32_t>(id) >> 16)) % kSlotCache];
  if (cached.slot && cached.id == id) return cached.slot;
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
  cached = {id, slot};
  return slot;
}

void rtDataMethod::CommitRows(std::vector<PendingRow>& pending, std::vector<PendingRow>* defer, size_t keys) {
  if (keys == 0)
    for (const PendingRow& p : pending) keys += p.slot->groupMap ? 2 : 1;
  m_dicProto.Reserve(m_dicProto.size() + keys);
  if (keys < kBulkKeys || m_bKeysMeet || !CommitBulk(pending, keys, defer)) CommitInOrder(pending);
  pending.clear();
}

void rtDataMethod::AddDeferred(LoadState& state) {
  if (state.deferred.empty()) return;
  std::vector<PendingRow> rows = std::move(state.deferred);
  state.deferred.clear();
  AddRows(rows);
}

void rtDataMethod::CommitInOrder(std::vector<PendingRow>& pending) {
  for (PendingRow& p : pending) {
    rtData* r = p.row.get();
    if (IsTaken(*p.slot, p.tableKey, p.groupKey)) {
      TABLE table = r->Table;
      int32_t index = r->Index;
      pending.clear();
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
}

// Sets a key of this commit at slot i (where the probe stopped: the key's own slot or a free one); false
// when the key is taken: by this commit, or under a group key, or by a row of the same table map. A pending
// row's table map is its table's, and its group key is the one whose high half is its group.
bool rtDataMethod::TakeSlot(rtDataKeyMap::Slot* slots, size_t i, const rtDataKeyMap::Slot& e, uint64_t* mine,
                            std::vector<std::pair<size_t, rtDataKeyMap::Slot>>& replaced, size_t& filled) {
  if (slots[i].row) {
    const bool groupKey = (e.key >> 32) == static_cast<uint64_t>(rtDataEnum::GroupOf(e.row->Table)) &&
                          rtDataEnum::GroupOf(e.row->Table) != rtDataEnum::GROUP::None;
    if (((mine[i >> 6] >> (i & 63)) & 1) || groupKey || slots[i].row->m_pTableMap == e.row->m_pTableMap)
      return false;
    replaced.push_back({i, slots[i]});  // a row of an applied language
  } else {
    ++filled;
  }
  slots[i] = e;
  mine[i >> 6] |= uint64_t(1) << (i & 63);
  return true;
}

// The keys are sorted by the range of slots where they belong and placed range by range.
bool rtDataMethod::PlaceSorted(const std::vector<PendingRow>& pending, size_t keys, uint64_t* mine,
                               std::vector<std::pair<size_t, rtDataKeyMap::Slot>>& replaced, size_t& filled) {
  using Entry = rtDataKeyMap::Slot;
  const size_t cap = m_dicProto.Capacity();
  const int shift = kRangeBits;
  std::vector<uint32_t> start((cap >> shift) + 2, 0);
  for (const PendingRow& p : pending) {
    ++start[(m_dicProto.Home(p.tableKey) >> shift) + 1];
    if (p.slot->groupMap) ++start[(m_dicProto.Home(p.groupKey) >> shift) + 1];
  }
  for (size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  std::unique_ptr<Entry[]> sorted(new Entry[keys]);
  for (const PendingRow& p : pending) {
    sorted[start[m_dicProto.Home(p.tableKey) >> shift]++] = {p.tableKey, p.row.get()};
    if (p.slot->groupMap) sorted[start[m_dicProto.Home(p.groupKey) >> shift]++] = {p.groupKey, p.row.get()};
  }
  rtDataKeyMap::Slot* slots = m_dicProto.Slots();
  // The ranges are visited in ascending order: the one after next is fetched while this one is filled.
  size_t fetched = 0;
  for (size_t k = 0; k < keys; ++k) {
    const Entry& e = sorted[k];
    const size_t home = m_dicProto.Home(e.key);
    const size_t ahead = std::min(cap, ((home >> shift) + 2) << shift);
    if (fetched < ahead) {
      __builtin_prefetch(slots + fetched);
      fetched += 64 / sizeof(rtDataKeyMap::Slot);
    }
    size_t i = home;
    while (slots[i].row && slots[i].key != e.key) i = m_dicProto.Next(i);
    if (!TakeSlot(slots, i, e, mine, replaced, filled)) return false;
  }
  return true;
}

// The sort and the placing of PlaceSorted, shared out: each thread counts and sorts the keys of a share of
// the rows (in file order within each range), then places the keys of a part of the ranges; a key whose
// probe runs past its part's end is placed after the threads, by this one. Gives -1 when not tried.
int rtDataMethod::PlaceOnThreads(const std::vector<PendingRow>& pending, size_t keys, uint64_t* mine,
                                 std::vector<std::pair<size_t, rtDataKeyMap::Slot>>& replaced, size_t& filled) {
  using Entry = rtDataKeyMap::Slot;
  const size_t cap = m_dicProto.Capacity();
  const int shift = kRangeBits;
  const size_t ranges = cap >> shift;
  const unsigned threads = static_cast<unsigned>(
      std::min<size_t>({rtDataThreads::Count(), pending.size() / 4096, ranges}));
  if (threads < 2) return -1;
  rtDataKeyMap::Slot* slots = m_dicProto.Slots();
  std::vector<uint32_t> counts(static_cast<size_t>(threads) * ranges, 0);  // keys per thread and range
  std::vector<uint32_t> offsets(static_cast<size_t>(threads) * ranges);
  std::vector<size_t> rangeStart(ranges + 1);
  std::unique_ptr<Entry[]> sorted(new Entry[keys]);
  struct alignas(64) Share {  // a cache line of its own per thread
    std::vector<Entry> overflow;
    std::vector<std::pair<size_t, Entry>> replaced;
    size_t filled = 0;
    bool clash = false;
  };
  std::unique_ptr<Share[]> shares(new Share[threads]);
  std::barrier sync(threads);
  auto work = [&](unsigned t) {
    const size_t rowsFrom = pending.size() * t / threads, rowsTo = pending.size() * (t + 1) / threads;
    uint32_t* count = counts.data() + t * ranges;
    for (size_t k = rowsFrom; k < rowsTo; ++k) {
      const PendingRow& p = pending[k];
      ++count[m_dicProto.Home(p.tableKey) >> shift];
      if (p.slot->groupMap) ++count[m_dicProto.Home(p.groupKey) >> shift];
    }
    sync.arrive_and_wait();
    // Where each range starts (every thread works it out for itself), and this thread's place in each.
    const size_t partFrom = ranges * t / threads, partTo = ranges * (t + 1) / threads;
    uint32_t* at = offsets.data() + t * ranges;
    size_t base = 0;
    for (size_t r = 0; r < ranges; ++r) {
      size_t before = 0, total = 0;
      for (unsigned u = 0; u < threads; ++u) {
        const uint32_t c = counts[u * ranges + r];
        if (u < t) before += c;
        total += c;
      }
      if (r >= partFrom && r < partTo) rangeStart[r] = base;
      at[r] = static_cast<uint32_t>(base + before);
      base += total;
    }
    if (partTo == ranges) rangeStart[ranges] = base;
    for (size_t k = rowsFrom; k < rowsTo; ++k) {
      const PendingRow& p = pending[k];
      sorted[at[m_dicProto.Home(p.tableKey) >> shift]++] = {p.tableKey, p.row.get()};
      if (p.slot->groupMap) sorted[at[m_dicProto.Home(p.groupKey) >> shift]++] = {p.groupKey, p.row.get()};
    }
    sync.arrive_and_wait();
    Share& s = shares[t];
    const size_t end = partTo << shift;
    size_t placedHere = 0;
    try {
      for (size_t k = rangeStart[partFrom]; k < rangeStart[partTo] && !s.clash; ++k) {
        const Entry& e = sorted[k];
        size_t i = m_dicProto.Home(e.key);
        while (slots[i].row && slots[i].key != e.key && i + 1 < end) ++i;
        if (slots[i].row && slots[i].key != e.key)
          s.overflow.push_back(e);  // the part is full from the home on
        else if (!TakeSlot(slots, i, e, mine, s.replaced, placedHere))
          s.clash = true;
      }
    } catch (...) {
      s.clash = true;  // out of memory: put back, and the one-by-one commit has its say
    }
    s.filled = placedHere;
  };
  rtDataThreads::Run(threads, work);
  bool clash = false;
  for (unsigned t = 0; t < threads; ++t) {
    Share& s = shares[t];
    filled += s.filled;
    replaced.insert(replaced.end(), s.replaced.begin(), s.replaced.end());
    clash = clash || s.clash;
  }
  for (unsigned t = 0; t < threads && !clash; ++t) {
    for (const Entry& e : shares[t].overflow) {
      size_t i = m_dicProto.Home(e.key);
      while (slots[i].row && slots[i].key != e.key) i = m_dicProto.Next(i);
      if (!TakeSlot(slots, i, e, mine, replaced, filled)) {
        clash = true;
        break;
      }
    }
  }
  return clash ? 0 : 1;
}

// When any key is taken (or given twice), the map is put back as it was and false returned: CommitInOrder
// then finds the first duplicate in file order.
bool rtDataMethod::CommitBulk(std::vector<PendingRow>& pending, size_t keys, std::vector<PendingRow>* defer) {
  const size_t cap = m_dicProto.Capacity();
  rtDataKeyMap::Slot* slots = m_dicProto.Slots();
  std::vector<uint64_t> mine((cap + 63) / 64, 0);  // slots set by this commit
  std::vector<std::pair<size_t, rtDataKeyMap::Slot>> replaced;
  size_t filled = 0;
  int placed = keys >= kThreadedKeys ? PlaceOnThreads(pending, keys, mine.data(), replaced, filled) : -1;
  if (placed < 0) placed = PlaceSorted(pending, keys, mine.data(), replaced, filled) ? 1 : 0;
  m_dicProto.AddCount(filled);
  if (!placed) {
    for (const auto& [i, old] : replaced) {
      slots[i] = old;
      mine[i >> 6] &= ~(uint64_t(1) << (i & 63));
    }
    std::vector<rtDataKeyMap::Slot> keep;
    keep.reserve(m_dicProto.size());
    for (size_t i = 0; i < cap; ++i)
      if (slots[i].row && !((mine[i >> 6] >> (i & 63)) & 1)) keep.push_back(slots[i]);
    m_dicProto.Rebuild(keep);
    return false;
  }
  if (defer) {
    *defer = std::move(pending);
    return true;
  }
  AddRows(pending);
  return true;
}

// The committed rows enter their table and group maps and the store's row list, in file order.
void rtDataMethod::AddRows(std::vector<PendingRow>& pending) {
  AddToMaps(pending);
  for (PendingRow& p : pending) m_rows.push_back(std::move(p.row));
}

// The rows enter their table and group maps (the row list is left to the caller).
void rtDataMethod::AddToMaps(const std::vector<PendingRow>& pending, bool haveRoom, int which) {
  if (!haveRoom) MakeRoom(pending);
  for (const PendingRow& p : pending) {
    const int32_t index = static_cast<int32_t>(static_cast<uint32_t>(p.tableKey));
    rtData* r = p.row.get();
    if (which != kGroupMaps) p.slot->table->Add(index, r);
    if (which != kTableMaps && p.slot->groupMap) p.slot->groupMap->Add(index, r);
  }
}

// Room in the maps for the rows first (a body is mostly long runs of one table), so none is copied as it
// grows.
void rtDataMethod::MakeRoom(const std::vector<PendingRow>& pending) {
  std::vector<std::pair<rtDataIndexMap*, size_t>> grow;
  auto more = [&grow](rtDataIndexMap* map, size_t n) {
    for (auto& g : grow)
      if (g.first == map) return void(g.second += n);
    grow.push_back({map, n});
  };
  for (size_t k = 0; k < pending.size();) {
    const TableSlot* slot = pending[k].slot;
    size_t run = 1;
    while (k + run < pending.size() && pending[k + run].slot == slot) ++run;
    more(slot->table, run);
    if (slot->groupMap) more(slot->groupMap, run);
    k += run;
  }
  for (const auto& [map, n] : grow) map->Reserve(map->size() + n);
}

// A large body is read on the threads while the rest of the file is decrypted. Gives -1 when the
// decryption failed (nothing was added), 1 when the header and the body are read, 0 when they are still to be
// read (from the whole plain body when state.decrypted is set).
int rtDataMethod::LoadWhileDecrypting(const Sealed& sealed, rtDataBytes& plain, rtDataEncodeDecode& coder,
                                      LoadState& state) {
  const size_t size = sealed.Size();
  if (size < kStreamBytes || size > static_cast<size_t>(INT32_MAX) || rtDataThreads::Count() < 3) return 0;
  plain.resize(size + 16);
  CryptoAES::Stream stream(sealed.part1, sealed.part2, sealed.key, sealed.iv, plain.data());
  Feed feed{stream, std::clamp<size_t>(size / 64, kHeadBytes, size_t(256) << 10)};
  auto ended = [&] {
    state.decrypted = true;
    if (stream.Failed()) return -1;
    plain.resize(stream.Ready());
    coder.SetDecodeBuffer(plain.data(), static_cast<int32_t>(plain.size()));
    coder.m_dataDecoder.m_nPosRead = 0;
    coder.m_dataDecoder.m_bIsError = false;
    return 0;
  };
  auto decryptRest = [&] {
    while (!stream.Done()) stream.Step(SIZE_MAX);
    return ended();
  };
  stream.Step(kHeadBytes);
  if (stream.Done()) return decryptRest();
  feed.Publish();
  // The header and the body's head, from the first piece; anything unusual is read the usual way.
  coder.SetDecodeBuffer(plain.data(), static_cast<int32_t>(stream.Ready()));
  int32_t count = 0;
  try {
    fileDataHeader header;
    header.EncodeDecode(ENCODEDECODE::Decode, coder);
    fileDataBody body(BODYTYPE::Body);
    body.EncodeDecode(ENCODEDECODE::Decode, coder);
    if (!coder.HasError() && header.m_biVersion == fileDataHeader::kVersion && body.m_eData == BODYTYPE::Body)
      count = body.m_nCount;
  } catch (...) {
  }
  if (count < kThreadedRows) return decryptRest();
  const int32_t at = coder.m_dataDecoder.m_nPosRead;
  coder.SetDecodeBuffer(plain.data(), static_cast<int32_t>(size));  // reads wait for their bytes
  coder.m_dataDecoder.m_nPosRead = at;
  std::vector<PendingRow> pending;
  ReserveRows(coder, count, pending);
  const bool read = LoadBodyOnThreads(coder, state, count, pending, &feed);
  const int32_t end = coder.m_dataDecoder.m_nPosRead;
  if (ended() < 0) return -1;
  if (!read) {
    state.bodyTried = true;
    return 0;
  }
  coder.m_dataDecoder.m_nPosRead = end;
  return 1;
}

// Room for the rows of a body of count records (each takes at least 8 bytes).
void rtDataMethod::ReserveRows(const rtDataEncodeDecode& coder, int32_t count, std::vector<PendingRow>& pending) {
  if (count <= 0) return;
  size_t most = static_cast<size_t>(coder.m_dataDecoder.Remaining()) / 8;
  size_t n = std::min(static_cast<size_t>(count), most);
  m_rows.reserve(m_rows.size() + n);
  pending.reserve(n);
}

void rtDataMethod::LoadBody(rtDataEncodeDecode& coder, LoadState& state) {
  fileDataBody body(BODYTYPE::Body);
  body.EncodeDecode(ENCODEDECODE::Decode, coder);
  if (body.m_eData != BODYTYPE::Body) throw rtDataException("body not exist!!");
  std::vector<PendingRow> pending;
  ReserveRows(coder, body.m_nCount, pending);
  if (!state.bodyTried && LoadBodyOnThreads(coder, state, body.m_nCount, pending, nullptr)) return;
  fileDataProto proto;
  for (int32_t i = 0; i < body.m_nCount; ++i) {
    proto.EncodeDecode(ENCODEDECODE::Decode, coder);
    TableSlot* slot = SlotFor(proto.m_eTable);
    if (!slot) {
      CommitRows(pending);
      throw rtDataException("Table Not Found: " + Where(proto.m_eTable, proto.m_nIndex));
    }
    if (slot->loadMark != m_loadSerial) {
      slot->loadMark = m_loadSerial;
      state.touched.push_back({slot, slot->table->size()});
    }
    rtDataRowPtr row = MakeRow(*slot, proto.m_eTable, proto.m_nIndex);
    if (!row) {
      CommitRows(pending);
      throw rtDataException("data alloc failed : " + Where(proto.m_eTable, proto.m_nIndex));
    }
    const uint64_t tableKey = rtDataEnum::TableKey(proto.m_eTable, proto.m_nIndex);
    const uint64_t groupKey = rtDataEnum::GroupKey(slot->group, proto.m_nIndex);
    rtData* r = row.get();
    pending.push_back({std::move(row), slot, tableKey, groupKey});
    try {
      r->EncodeDecode(ENCODEDECODE::Decode, coder);
    } catch (...) {
      pending.pop_back();
      CommitRows(pending);
      // The record's own index may be the duplicate: that failure comes first.
      if (IsTaken(*slot, tableKey, groupKey))
        throw rtDataException("인덱스가 이미 존재합니다.: " + Where(proto.m_eTable, proto.m_nIndex));
      throw;
    }
  }
  CommitRows(pending);
  BuildViews(state);
}

// A large body is read on several threads, a stretch of bytes at a time: the thread finds where the first
// record of its stretch starts (where a few records in a row step over cleanly), then makes and decodes the
// rows of the records that start in the stretch, in its own memory. Stretches are joined in file order as
// they are done: one whose first record is not where the stretch before it ends is read again from there.
// With a feed, one thread decrypts meanwhile and reads wait for their bytes. Anything unusual (a table
// without its own row class, a record that fails to decode, a body cut short) sends the body to the
// one-thread loop instead, which gives the failure its exact message and place.
bool rtDataMethod::LoadBodyOnThreads(rtDataEncodeDecode& coder, LoadState& state, int32_t count,
                                     std::vector<PendingRow>& pending, Feed* feed) {
  const unsigned threads = rtDataThreads::Count();
  if (count < kThreadedRows || threads < (feed ? 3u : 2u)) {
    if (feed) feed->DecryptRest();
    return false;
  }
  rtDataDecoder& reader = coder.m_dataDecoder;
  const uint8_t* buffer = reader.m_buffer;
  const int32_t begin = reader.m_nPosRead;
  const int32_t capacity = reader.m_nBufferFillSize;  // with a feed, the most there can be

  // Every table with a row class of its own, by id, with its maps made (rows point at their map).
  constexpr int32_t kDenseIds = 4096;
  std::vector<TableSlot*> slotById;
  struct Made {  // maps this load made: they go again unless the body uses them
    TableSlot* slot;
    bool table, group;
  };
  std::vector<Made> made;
  for (auto& [id, slot] : m_dicAlloc) {
    if (!slot.construct) continue;
    const bool hadTable = m_dicTable.count(id) > 0;
    const bool hadGroup = slot.group == rtDataEnum::GROUP::None || m_dicGroup.count(static_cast<int32_t>(slot.group));
    SlotFor(static_cast<TABLE>(id));
    if (!hadTable || !hadGroup) made.push_back({&slot, !hadTable, !hadGroup});
    if (id >= 0 && id < kDenseIds) {
      if (static_cast<size_t>(id) >= slotById.size()) slotById.resize(static_cast<size_t>(id) + 1, nullptr);
      slotById[static_cast<size_t>(id)] = &slot;
    }
  }
  // Drops the maps made for tables (and groups) that no table of state.touched uses.
  auto dropMade = [&] {
    bool any = false;
    for (const Made& m : made) {
      bool tableUsed = false, groupUsed = false;
      for (const LoadState::Touched& t : state.touched) {
        tableUsed = tableUsed || t.slot == m.slot;
        groupUsed = groupUsed || t.slot->group == m.slot->group;
      }
      if (m.table && !tableUsed) {
        m_dicTable.erase(m.slot->id);
        any = true;
      }
      if (m.group && !groupUsed) {
        m_dicGroup.erase(static_cast<int32_t>(m.slot->group));
        any = true;
      }
    }
    if (!any) return;
    DropTableCache();
    for (const LoadState::Touched& t : state.touched) SlotFor(static_cast<TABLE>(t.slot->id));
  };
  auto slotOf = [&](int32_t id) -> TableSlot* {
    if (id >= 0 && static_cast<size_t>(id) < slotById.size()) return slotById[static_cast<size_t>(id)];
    if (id >= 0 && id < kDenseIds) return nullptr;
    auto it = m_dicAlloc.find(id);
    return it != m_dicAlloc.end() && it->second.construct ? &it->second : nullptr;
  };

  struct SegTable {
    TableSlot* slot;
    int32_t lo, hi;
    size_t rows;
  };
  struct Segment {
    int32_t from = 0, to = 0;  // the records that start in [from, to) are the stretch's
    int32_t first = -1;        // where its first record starts (-1: none found)
    int32_t stop = 0;          // where the record after its last starts, or where one failed
    bool failed = false;       // the record at `stop` does not read
    std::vector<PendingRow> rows;
    std::vector<int32_t> starts;  // where each row's record starts
    std::vector<SegTable> tables;
  };
  constexpr int32_t kStretch = int32_t(128) << 10;
  const size_t stretches = (static_cast<size_t>(capacity - begin) + kStretch - 1) / kStretch;
  std::unique_ptr<Segment[]> segments(new Segment[stretches]);

  // One thread's reading: a coder whose buffer holds the bytes ready, and a row of each class met to step
  // over records with.
  struct Reader {
    rtDataEncodeDecode c;
    Feed* feed = nullptr;
    bool whole = true;  // the buffer holds every byte there will be
    std::vector<std::pair<int32_t, std::unique_ptr<rtData>>> samples;
    // Waits until `need` bytes are there or there will be no more.
    void Await(int64_t need) {
      rtDataDecoder& d = c.m_dataDecoder;
      while (!whole && d.m_nBufferFillSize < need) {
        const int64_t v = feed->WaitBeyond(d.m_nBufferFillSize);
        d.m_nBufferFillSize = static_cast<int32_t>(Feed::Bytes(v));
        whole = (v & Feed::kEnded) != 0;
      }
    }
    // Twice the bytes ready past a record's start (a long record is read again only a few times).
    void More(int32_t start) {
      const int64_t fill = c.m_dataDecoder.m_nBufferFillSize;
      Await(fill + std::max<int64_t>(fill - start, 4096));
    }
  };
  constexpr int32_t kAhead = 4096;  // bytes ready past a record's start before it is read
  constexpr int kChain = 4;         // records in a row that step over cleanly mark a stretch's first

  // Whether kChain records in a row step over cleanly from p on.
  auto chain = [&](Reader& rd, int32_t p) {
    rtDataDecoder& d = rd.c.m_dataDecoder;
    int32_t pos = p;
    for (int k = 0; k < kChain; ++k) {
      rd.Await(static_cast<int64_t>(pos) + kAhead);
      if (d.m_nBufferFillSize - pos < 8) return false;
      int32_t id;
      std::memcpy(&id, buffer + pos, 4);
      id = rtDataDetail::FromLittle(id);
      TableSlot* slot = slotOf(id);
      if (!slot) return false;
      rtData* sample = nullptr;
      for (const auto& [sid, row] : rd.samples)
        if (sid == id) sample = row.get();
      if (!sample) {
        rd.samples.push_back({id, slot->alloc(static_cast<TABLE>(id), 0)});
        sample = rd.samples.back().second.get();
        if (!sample) return false;
      }
      for (;;) {
        d.m_nPosRead = pos + 8;
        d.m_bIsError = false;
        if (sample->SkipFields(d)) break;
        if (rd.whole) return false;
        rd.More(pos);  // it may go on past the bytes ready
      }
      pos = d.m_nPosRead;
    }
    return true;
  };
  // Makes and decodes the rows of the records from `at` that start before the stretch's end.
  auto parse = [&](Reader& rd, rtDataArena& arena, Segment& g, int32_t at) {
    g.rows.clear();
    g.starts.clear();
    g.tables.clear();
    g.failed = false;
    g.first = at;
    rtDataDecoder& d = rd.c.m_dataDecoder;
    int32_t pos = at;
    size_t last = 0;
    while (pos < g.to) {
      rd.Await(static_cast<int64_t>(pos) + kAhead);
      if (d.m_nBufferFillSize - pos < 8) {
        g.failed = true;
        break;
      }
      int32_t head[2];
      std::memcpy(head, buffer + pos, 8);
      const int32_t id = rtDataDetail::FromLittle(head[0]), index = rtDataDetail::FromLittle(head[1]);
      TableSlot* slot = slotOf(id);
      if (!slot) {
        g.failed = true;
        break;
      }
      void* memory = arena.Allocate(slot->size, slot->align);
      rtData* row = nullptr;
      bool ok = false;
      for (;;) {
        row = slot->construct(memory, static_cast<TABLE>(id), index);
        row->m_bInArena = true;
        row->m_pTableMap = slot->table;
        d.m_nPosRead = pos + 8;
        d.m_bIsError = false;
        try {
          ok = row->EncodeDecode(ENCODEDECODE::Decode, rd.c);
        } catch (...) {
          ok = false;
        }
        if (ok || rd.whole) break;
        // It may go on past the bytes ready: read it again with more.
        rtDataRowDelete()(row);
        rd.More(pos);
      }
      if (!ok) {
        rtDataRowDelete()(row);
        g.failed = true;
        break;
      }
      PendingRow made{rtDataRowPtr(row), slot, rtDataEnum::TableKey(static_cast<TABLE>(id), index),
                      rtDataEnum::GroupKey(slot->group, index)};
      g.rows.push_back(std::move(made));
      g.starts.push_back(pos);
      if (last >= g.tables.size() || g.tables[last].slot != slot) {
        last = 0;
        while (last < g.tables.size() && g.tables[last].slot != slot) ++last;
        if (last == g.tables.size()) g.tables.push_back({slot, index, index, 0});
      }
      SegTable& t = g.tables[last];
      t.lo = std::min(t.lo, index);
      t.hi = std::max(t.hi, index);
      ++t.rows;
      pos = d.m_nPosRead;
    }
    g.stop = pos;
  };

  // The join, by one thread at a time: stretches in file order, each checked against the one before.
  std::atomic<bool> failed{false};
  std::atomic<size_t> lastNeeded{SIZE_MAX};  // the stretch where the body ends, once known
  std::mutex joinMutex;
  std::vector<uint8_t> done(stretches, 0);
  bool joining = false;
  size_t frontier = 0, joined = 0;
  int32_t joinedEnd = begin, bodyEnd = 0;
  bool complete = false;
  // Where the link records after the body start, found while the rest of the file is decrypted.
  auto findLinks = [&](Reader& rd) {
    auto avail = [&](int64_t need) {
      rd.Await(need);
      return static_cast<int64_t>(rd.c.m_dataDecoder.m_nBufferFillSize);
    };
    if (avail(static_cast<int64_t>(bodyEnd) + 8) - bodyEnd < 8) return;
    int32_t head[2];
    std::memcpy(head, buffer + bodyEnd, 8);
    LoadState::LinkScan& links = state.linkScan;
    if (rtDataDetail::FromLittle(head[0]) != static_cast<int32_t>(BODYTYPE::Link) ||
        rtDataDetail::FromLittle(head[1]) < kThreadedRows)
      return;
    links.from = bodyEnd + 8;
    links.count = rtDataDetail::FromLittle(head[1]);
    links.ok = FindLinkRecords(buffer, capacity, links.from, links.count, links.starts, links.end, avail);
  };
  auto joinOne = [&](Reader& rd, rtDataArena& arena, Segment& g, size_t f) {
    if (joinedEnd >= g.to) {  // inside a record of the stretch before
      g.rows.clear();
      g.starts.clear();
      g.tables.clear();
      g.failed = false;
      g.first = g.stop = joinedEnd;
      return;
    }
    if (g.first != joinedEnd) parse(rd, arena, g, joinedEnd);
    const size_t need = static_cast<size_t>(count) - joined;
    if (g.rows.size() >= need) {
      bodyEnd = need < g.rows.size() ? g.starts[need] : g.stop;
      g.rows.resize(need);
      g.starts.resize(need);
      g.tables.clear();
      for (const PendingRow& p : g.rows) {
        const int32_t index = static_cast<int32_t>(static_cast<uint32_t>(p.tableKey));
        auto it = std::find_if(g.tables.begin(), g.tables.end(), [&](const SegTable& t) { return t.slot == p.slot; });
        if (it == g.tables.end()) {
          g.tables.push_back({p.slot, index, index, 1});
        } else {
          it->lo = std::min(it->lo, index);
          it->hi = std::max(it->hi, index);
          ++it->rows;
        }
      }
      joined = static_cast<size_t>(count);
      complete = true;
      lastNeeded = f;
      findLinks(rd);
      return;
    }
    if (g.failed || g.stop < g.to) {
      failed = true;  // the body does not go on as its count says
      return;
    }
    joined += g.rows.size();
    joinedEnd = g.stop;
  };
  auto join = [&](Reader& rd, rtDataArena& arena, size_t s) {
    std::unique_lock lock(joinMutex);
    done[s] = 1;
    if (joining) return;  // the joining thread sees it
    joining = true;
    while (frontier < stretches && done[frontier] && !complete && !failed.load(std::memory_order_relaxed)) {
      const size_t f = frontier;
      lock.unlock();
      try {
        joinOne(rd, arena, segments[f], f);
      } catch (...) {
        failed = true;
      }
      lock.lock();
      ++frontier;
    }
    joining = false;
  };

  struct alignas(64) ThreadArena {  // a cache line of its own per thread
    rtDataArena arena;
  };
  std::unique_ptr<ThreadArena[]> arenas(new ThreadArena[threads]);
  std::atomic<size_t> nextStretch{0};
  auto read = [&](unsigned t) {
    Reader rd;
    rd.feed = feed;
    rd.whole = !feed;
    rd.c.SetDecodeBuffer(buffer, feed ? static_cast<int32_t>(Feed::Bytes(feed->state.load(std::memory_order_acquire)))
                                      : capacity);
    rtDataArena& arena = arenas[t].arena;
    try {
      while (!failed.load(std::memory_order_relaxed)) {
        const size_t s = nextStretch.fetch_add(1);
        if (s >= stretches || s > lastNeeded.load(std::memory_order_relaxed)) return;
        Segment& g = segments[s];
        g.from = begin + static_cast<int32_t>(s) * kStretch;
        g.to = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(g.from) + kStretch, capacity));
        rd.Await(static_cast<int64_t>(g.from) + 1);
        if (rd.c.m_dataDecoder.m_nBufferFillSize > g.from) {
          int32_t at = g.from;
          if (s > 0)
            while (at < g.to && !chain(rd, at)) ++at;
          if (at < g.to) {
            parse(rd, arena, g, at);
          } else {
            g.first = -1;
            g.stop = g.to;
          }
        } else {
          g.first = -1;  // past the end of the file
          g.stop = g.from;
          g.failed = true;
        }
        join(rd, arena, s);
      }
    } catch (...) {
      failed = true;
    }
  };
  // The body's list of rows is made by one reading thread meanwhile (room was reserved for them).
  const size_t listed = std::min(static_cast<size_t>(count), pending.capacity());
  rtDataThreads::Run(threads, [&](unsigned t) {
    if (feed && t == 0) feed->DecryptRest();
    if (t == 1) {
      try {
        pending.resize(listed);
      } catch (...) {
        failed = true;
      }
    }
    read(t);
  });
  if (!complete || (feed && feed->stream.Failed())) failed = true;

  const size_t used = failed ? 0 : lastNeeded.load() + 1;
  for (size_t s = used; s < stretches; ++s) segments[s].rows.clear();  // the rows end before their memory
  if (failed) {
    pending.clear();
    for (size_t s = 0; s < used; ++s) segments[s].rows.clear();
    dropMade();
    for (unsigned t = 0; t < threads; ++t) m_arena.Adopt(arenas[t].arena);
    return false;
  }

  // The tables in the order the body meets them, with their index ranges for the links' views.
  std::vector<int32_t> lo, hi;
  std::vector<size_t> rowsOf;
  for (size_t s = 0; s < used; ++s) {
    for (const SegTable& t : segments[s].tables) {
      TableSlot* slot = t.slot;
      if (slot->loadMark != m_loadSerial) {
        slot->loadMark = m_loadSerial;
        slot->touchedAt = static_cast<uint32_t>(state.touched.size());
        state.touched.push_back({slot, slot->table->size()});
        lo.push_back(t.lo);
        hi.push_back(t.hi);
        rowsOf.push_back(0);
      }
      const uint32_t at = slot->touchedAt;
      lo[at] = std::min(lo[at], t.lo);
      hi[at] = std::max(hi[at], t.hi);
      rowsOf[at] += t.rows;
    }
  }
  dropMade();
  std::vector<size_t> viewAt(state.touched.size(), SIZE_MAX);
  size_t viewSlots = 0;
  for (size_t t = 0; t < state.touched.size(); ++t) {
    if (m_dicGroup.count(state.touched[t].slot->id)) continue;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi[t]) - lo[t]) + 1;
    if (span > 4 * static_cast<uint64_t>(rowsOf[t]) + 64) continue;
    viewAt[t] = viewSlots;
    viewSlots += span;
  }
  state.dense.assign(viewSlots, nullptr);
  // The rows go into one list in file order and into the views, on the threads; one of them makes room in
  // the maps.
  std::vector<size_t> offset(used + 1, 0);
  for (size_t s = 0; s < used; ++s) offset[s + 1] = offset[s] + segments[s].rows.size();
  pending.resize(offset[used]);
  const unsigned movers = static_cast<unsigned>(std::min<size_t>(threads, used));
  std::atomic<size_t> nextMove{0};
  std::vector<std::exception_ptr> moveFailures(movers);
  rtDataThreads::Run(movers, [&](unsigned t) {
    try {
      if (t == 0) {
        std::vector<std::pair<rtDataIndexMap*, size_t>> room;
        for (size_t k = 0; k < state.touched.size(); ++k) {
          for (rtDataIndexMap* m : {state.touched[k].slot->table, state.touched[k].slot->groupMap}) {
            if (!m) continue;
            auto it = std::find_if(room.begin(), room.end(), [m](const auto& r) { return r.first == m; });
            if (it == room.end())
              room.push_back({m, rowsOf[k]});
            else
              it->second += rowsOf[k];
          }
        }
        for (const auto& [m, n] : room) m->Reserve(m->size() + n);
      }
      for (size_t s; (s = nextMove.fetch_add(1)) < used;) {
        Segment& g = segments[s];
        PendingRow* out = pending.data() + offset[s];
        for (PendingRow& p : g.rows) {
          const uint32_t at = p.slot->touchedAt;
          if (const size_t v = viewAt[at]; v != SIZE_MAX) {
            const uint32_t index = static_cast<uint32_t>(p.tableKey);
            // Two records of one index (the commit refuses them) may meet here: the slot is written atomically.
            std::atomic_ref<const rtData*>(state.dense[v + (index - static_cast<uint32_t>(lo[at]))])
                .store(p.row.get(), std::memory_order_relaxed);
          }
          *out++ = std::move(p);
        }
        std::vector<PendingRow>().swap(g.rows);
      }
    } catch (...) {
      moveFailures[t] = std::current_exception();
    }
  });
  for (unsigned t = 0; t < threads; ++t) m_arena.Adopt(arenas[t].arena);
  for (const std::exception_ptr& e : moveFailures)
    if (e) std::rethrow_exception(e);
  reader.m_nPosRead = bodyEnd;
  size_t keys = 0;
  for (size_t t = 0; t < state.touched.size(); ++t) keys += rowsOf[t] * (state.touched[t].slot->groupMap ? 2 : 1);
  CommitRows(pending, &state.deferred, keys);
  for (size_t t = 0; t < state.touched.size(); ++t) {
    if (viewAt[t] == SIZE_MAX) continue;
    TableView v;
    v.table = state.touched[t].slot->id;
    v.slot = state.touched[t].slot;
    v.first = lo[t];
    v.span = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(hi[t]) - lo[t]) + 1);
    v.rows = state.dense.data() + viewAt[t];
    state.views.push_back(v);
  }
  return true;
}


// Tables whose new rows have indexes close together get a direct index -> row array for the links.
void rtDataMethod::BuildViews(LoadState& state) {
  struct Range {
    const LoadState::Touched* touched;
    int32_t first;
    uint32_t span;
    size_t at;
  };
  std::vector<Range> ranges;
  size_t total = 0;
  for (const LoadState::Touched& t : state.touched) {
    const rtDataIndexMap& map = *t.slot->table;
    // A table id that is also a group id shares its keys with the group: leave it to the key map.
    if (map.size() <= t.before || m_dicGroup.count(t.slot->id)) continue;
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (const auto* e = map.begin() + t.before; e != map.end(); ++e) {
      lo = std::min(lo, e->index);
      hi = std::max(hi, e->index);
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    const size_t count = map.size() - t.before;
    if (span > 4 * static_cast<uint64_t>(count) + 64) continue;
    ranges.push_back({&t, lo, static_cast<uint32_t>(span), total});
    total += span;
  }
  state.dense.assign(total, nullptr);
  for (const Range& r : ranges) {
    const rtDataIndexMap& map = *r.touched->slot->table;
    const rtData** rows = state.dense.data() + r.at;
    for (const auto* e = map.begin() + r.touched->before; e != map.end(); ++e)
      rows[static_cast<uint32_t>(e->index) - static_cast<uint32_t>(r.first)] = e->row;
    TableView v;
    v.table = r.touched->slot->id;
    v.slot = r.touched->slot;
    v.first = r.first;
    v.span = r.span;
    v.rows = rows;
    state.views.push_back(v);
  }
}

rtDataMethod::TableView& rtDataMethod::ViewOf(LoadState& state, int32_t table, size_t& last) {
  if (last < state.views.size() && state.views[last].table == table) return state.views[last];
  for (size_t i = 0; i < state.views.size(); ++i) {
    if (state.views[i].table != table) continue;
    last = i;
    return state.views[i];
  }
  TableView v;
  v.table = table;
  auto it = m_dicAlloc.find(table);
  if (it != m_dicAlloc.end()) v.slot = &it->second;
  // A damaged file may name any number of table ids: the list stays short, the rest are looked up anew.
  constexpr size_t kMostViews = 256;
  if (state.views.size() == kMostViews) state.views.pop_back();
  state.views.push_back(v);
  last = state.views.size() - 1;
  return state.views.back();
}

// The row GetData(table, index) gives; `ofTable` tells whether it is known to be one of the table's rows.
const rtData* rtDataMethod::Resolve(const TableView& view, TABLE table, int32_t index, bool& ofTable) const {
  const uint32_t off = static_cast<uint32_t>(index) - static_cast<uint32_t>(view.first);
  ofTable = off < view.span && view.rows[off];
  if (ofTable) return view.rows[off];
  return GetData(table, index);
}

// A link of one class gives the same answer for every row of one class: tables whose rows are all of their
// row class are asked once per link class.
bool rtDataMethod::TakesTarget(LoadState& state, const rtDataLink& link, const TableSlot* slot, int32_t table,
                               const rtData* target, bool ofTable) {
  return TakesTarget(state, link, typeid(link), slot, table, target, ofTable);
}

// The same with the link's class given, so the link itself is only read when its answer is not known yet.
bool rtDataMethod::TakesTarget(LoadState& state, const rtDataLink& link, const std::type_info& type,
                               const TableSlot* slot, int32_t table, const rtData* target, bool ofTable) {
  if (!slot || !slot->construct || (!ofTable && target->Table != static_cast<TABLE>(table)))
    return link.Accepts(target);
  if (state.lastTake < state.takes.size()) {
    const LoadState::Take& t = state.takes[state.lastTake];
    if (t.table == table && *t.link == type) return t.takes;
  }
  for (size_t i = 0; i < state.takes.size(); ++i) {
    const LoadState::Take& t = state.takes[i];
    if (t.table != table || *t.link != type) continue;
    state.lastTake = i;
    return t.takes;
  }
  const bool takes = link.Accepts(target);
  state.takes.push_back({&type, table, takes});
  state.lastTake = state.takes.size() - 1;
  return takes;
}

// A large link section is resolved on several threads and then applied in file order. Nothing changes
// until every record has been resolved: a record that is not read in place, or any failure, sends the
// section to the one-thread loop, which raises the failure at its place.
bool rtDataMethod::LoadLinksOnThreads(rtDataEncodeDecode& coder, LoadState& state, int32_t count) {
  const unsigned cores = rtDataThreads::Count();
  if (count < kThreadedRows || cores < 2) return false;
  rtDataDecoder& reader = coder.m_dataDecoder;
  const uint8_t* buffer = reader.m_buffer;
  std::vector<int32_t> starts;
  int32_t end = 0;
  if (state.linkScan.from == reader.m_nPosRead && state.linkScan.count == count) {
    if (!state.linkScan.ok) return false;
    starts = std::move(state.linkScan.starts);
    end = state.linkScan.end;
  } else if (!FindLinkRecords(buffer, reader.m_nBufferFillSize, reader.m_nPosRead, count, starts, end,
                              [&](int64_t) { return static_cast<int64_t>(reader.m_nBufferFillSize); })) {
    return false;
  }

  // Per record: the link its targets go to (null: none) and where its accepted targets start.
  struct Resolved {
    rtDataLink* link;
    uint32_t first;
    uint32_t count;
  };
  const size_t n = starts.size();
  std::vector<Resolved> resolved(n);
  const size_t chunks = (n + kChunkRows - 1) / kChunkRows;
  const unsigned threads = static_cast<unsigned>(std::min<size_t>({cores, chunks}));
  std::unique_ptr<std::vector<const rtData*>[]> accepted(new std::vector<const rtData*>[chunks]);
  std::atomic<size_t> nextChunk{0};
  std::atomic<bool> failed{false};
  auto work = [&]() {
    LoadState local;
    local.views = state.views;
    size_t lastOwner = 0, lastTarget = 0;
    // Where a row class keeps the link of a name, as in LoadLinks.
    struct LinkPlace {
      const TableSlot* slot;
      std::string_view name;
      ptrdiff_t offset;
      const std::type_info* type;  // the link's class, when there is one
    };
    std::vector<LinkPlace> places;
    size_t lastPlace = 0;
    try {
      for (size_t chunk; !failed.load(std::memory_order_relaxed) && (chunk = nextChunk.fetch_add(1)) < chunks;) {
        // Filled here and handed over whole: the lists' own fields sit side by side in `accepted`.
        std::vector<const rtData*> out;
        out.reserve(kChunkRows);
        const size_t last = std::min(n, (chunk + 1) * kChunkRows);
        for (size_t k = chunk * kChunkRows; k < last; ++k) {
          const uint8_t* p = buffer + starts[k];
          int32_t v[2];
          std::memcpy(v, p, 8);
          const auto table = static_cast<TABLE>(rtDataDetail::FromLittle(v[0]));
          const int32_t index = rtDataDetail::FromLittle(v[1]);
          uint16_t nameBytes;
          std::memcpy(&nameBytes, p + 8, 2);
          nameBytes = rtDataDetail::FromLittle(nameBytes);
          const std::string_view name(reinterpret_cast<const char*>(p + 10), nameBytes);
          int16_t targets;
          std::memcpy(&targets, p + 10 + nameBytes, 2);
          targets = std::max<int16_t>(rtDataDetail::FromLittle(targets), 0);
          Resolved& res = resolved[k];
          res = {nullptr, static_cast<uint32_t>(out.size()), 0};
          bool ofTable = false;
          const TableView& ownerView = ViewOf(local, static_cast<int32_t>(table), lastOwner);
          const rtData* owner = Resolve(ownerView, table, index, ofTable);
          if (!owner) {
            failed = true;
            return;
          }
          if (targets == 0 || name.empty()) continue;
          rtDataLink* link = nullptr;
          const std::type_info* type = nullptr;
          if (ofTable && ownerView.slot->construct) {
            const TableSlot* slot = ownerView.slot;
            ptrdiff_t offset = -2;
            if (lastPlace < places.size() && places[lastPlace].slot == slot && places[lastPlace].name == name) {
              offset = places[lastPlace].offset;
              type = places[lastPlace].type;
            } else {
              bool found = false;
              for (size_t i = 0; i < places.size() && !found; ++i) {
                if (places[i].slot != slot || places[i].name != name) continue;
                lastPlace = i;
                offset = places[i].offset;
                type = places[i].type;
                found = true;
              }
              if (!found) {
                offset = -1;
                if (owner->HasLinks()) {
                  const rtDataLink* l = owner->FindLink(name);
                  offset = l ? reinterpret_cast<const char*>(l) - reinterpret_cast<const char*>(owner) : -2;
                  if (l) type = &typeid(*l);
                }
                places.push_back({slot, name, offset, type});
                lastPlace = places.size() - 1;
              }
            }
            if (offset == -1) {
              failed = true;  // a row without links
              return;
            }
            if (offset >= 0)
              link = reinterpret_cast<rtDataLink*>(reinterpret_cast<char*>(const_cast<rtData*>(owner)) + offset);
          } else {
            if (!owner->HasLinks()) {
              failed = true;
              return;
            }
            link = const_cast<rtData*>(owner)->FindLink(name);
            if (link) type = &typeid(*link);
          }
          if (!link) continue;
          const uint8_t* a = p + 12 + nameBytes;
          for (int16_t c = 0; c < targets; ++c, a += 8) {
            std::memcpy(v, a, 8);
            const auto tt = static_cast<TABLE>(rtDataDetail::FromLittle(v[0]));
            bool targetOfTable = false;
            const TableView& view = ViewOf(local, static_cast<int32_t>(tt), lastTarget);
            const rtData* row = Resolve(view, tt, rtDataDetail::FromLittle(v[1]), targetOfTable);
            if (row && TakesTarget(local, *link, *type, view.slot, view.table, row, targetOfTable)) out.push_back(row);
          }
          res.link = link;
          res.count = static_cast<uint32_t>(out.size()) - res.first;
        }
        accepted[chunk] = std::move(out);
      }
    } catch (...) {
      failed = true;
    }
  };
  rtDataThreads::Run(threads, [&](unsigned) { work(); });
  if (failed) return false;

  // The links are applied in file order while another thread adds the body's rows to their maps.
  // While the links are applied, other threads add the body's rows to the row list, their table maps and
  // their group maps.
  std::vector<PendingRow> rows = std::move(state.deferred);
  state.deferred.clear();
  const size_t before = m_rows.size();
  m_rows.resize(before + rows.size());  // the list takes the rows over once every thread is done
  const unsigned shares = std::min(rtDataThreads::Count(), 4u);
  std::vector<std::exception_ptr> addFailures(shares);
  std::atomic<unsigned> adding{shares - 1};
  rtDataThreads::Run(shares, [&](unsigned t) {
    if (t > 0) {
      try {
        if (t == 2 || shares < 3)
          for (size_t k = 0; k < rows.size(); ++k) m_rows[before + k].reset(rows[k].row.get());
        if (t == 1) AddToMaps(rows, true, shares < 4 ? kAllMaps : kTableMaps);
        if (t == 3) AddToMaps(rows, true, kGroupMaps);
      } catch (...) {
        addFailures[t] = std::current_exception();
      }
      // The last to finish hands the rows over to the list, while the links are still applied.
      if (adding.fetch_sub(1) == 1) {
        for (PendingRow& p : rows) (void)p.row.release();
        std::vector<PendingRow>().swap(rows);
      }
      return;
    }
    try {
      constexpr size_t kAhead = 8;
      for (size_t k = 0; k < n; ++k) {
        if (k + kAhead < n && resolved[k + kAhead].link) __builtin_prefetch(resolved[k + kAhead].link);
        const Resolved& res = resolved[k];
        if (!res.link || res.count == 0) continue;
        res.link->AppendAccepted(accepted[k / kChunkRows].data() + res.first, res.count, m_arena);
      }
    } catch (...) {
      addFailures[0] = std::current_exception();  // the thread pool would swallow it
    }
  });
  for (const std::exception_ptr& e : addFailures)
    if (e) std::rethrow_exception(e);
  reader.m_nPosRead = end;
  return true;
}


// Link records are read in batches and their rows looked up, then applied in file order. A record that
// lies whole in the buffer is read in place; any other goes through the field coder, with its rules for
// reads past the end.
void rtDataMethod::LoadLinks(rtDataEncodeDecode& coder, LoadState& state) {
  fileDataBody links(BODYTYPE::Link);
  links.EncodeDecode(ENCODEDECODE::Decode, coder);
  if (links.m_eData != BODYTYPE::Link) throw rtDataException("link not exist!!");
  if (LoadLinksOnThreads(coder, state, links.m_nCount)) return;
  AddDeferred(state);
  struct Record {
    TABLE table;
    int32_t index;
    std::string_view name;
    std::string nameStore;  // the name when it is not read in place
    const rtData* owner;
    const TableSlot* ownerSlot;  // set when the owner is known to be of its table's one row class
    size_t firstAnchor;
  };
  struct Target {
    const rtData* row;
    const TableSlot* slot;
    int32_t table;
    bool ofTable;
  };
  // Where a row class keeps the link of a name: the same place in every row of the class.
  struct LinkPlace {
    const TableSlot* slot;
    std::string name;
    ptrdiff_t offset;  // kNoLinks: the class has none; kNoSuchLink: none of that name
  };
  constexpr ptrdiff_t kNoLinks = -1, kNoSuchLink = -2;
  constexpr size_t kLinkBatch = 64, kMostPlaces = 64;
  std::vector<Record> records(kLinkBatch);
  std::vector<Target> targets;
  std::vector<const rtData*> accepted;
  std::vector<LinkPlace> places;
  size_t lastPlace = 0, lastOwner = 0, lastTarget = 0;
  rtDataDecoder& reader = coder.m_dataDecoder;
  fileDataLinkShip ship;
  fileDataLinkAnchor anchor;
  auto addTarget = [&](TABLE table, int32_t index) {
    bool ofTable = false;
    const TableView& view = ViewOf(state, static_cast<int32_t>(table), lastTarget);
    const rtData* row = Resolve(view, table, index, ofTable);
    targets.push_back({row, view.slot, view.table, ofTable});
  };
  auto placeOf = [&](const Record& rec) -> ptrdiff_t {
    if (lastPlace < places.size() && places[lastPlace].slot == rec.ownerSlot && places[lastPlace].name == rec.name)
      return places[lastPlace].offset;
    for (size_t i = 0; i < places.size(); ++i) {
      if (places[i].slot != rec.ownerSlot || places[i].name != rec.name) continue;
      lastPlace = i;
      return places[i].offset;
    }
    ptrdiff_t offset = kNoLinks;
    if (rec.owner->HasLinks()) {
      const rtDataLink* link = rec.owner->FindLink(rec.name);
      offset = link ? reinterpret_cast<const char*>(link) - reinterpret_cast<const char*>(rec.owner) : kNoSuchLink;
    }
    if (places.size() < kMostPlaces) {
      places.push_back({rec.ownerSlot, std::string(rec.name), offset});
      lastPlace = places.size() - 1;
    }
    return offset;
  };

  for (int32_t done = 0; done < links.m_nCount;) {
    const size_t n = std::min<size_t>(kLinkBatch, static_cast<size_t>(links.m_nCount - done));
    targets.clear();
    for (size_t j = 0; j < n; ++j) {
      Record& rec = records[j];
      rec.firstAnchor = targets.size();
      const uint8_t* p = reader.m_buffer + reader.m_nPosRead;
      const int64_t left = reader.Remaining();
      uint16_t nameBytes = 0;
      int16_t count = 0;
      if (left >= 12) std::memcpy(&nameBytes, p + 8, 2);
      nameBytes = rtDataDetail::FromLittle(nameBytes);
      if (left >= 12 + int64_t(nameBytes)) std::memcpy(&count, p + 10 + nameBytes, 2);
      count = rtDataDetail::FromLittle(count);
      const int64_t whole = 12 + int64_t(nameBytes) + 8 * int64_t(std::max<int16_t>(count, 0));
      if (left >= whole && engine::IsAscii(p + 10, nameBytes)) {
        int32_t v[2];
        std::memcpy(v, p, 8);
        rec.table = static_cast<TABLE>(rtDataDetail::FromLittle(v[0]));
        rec.index = rtDataDetail::FromLittle(v[1]);
        rec.name = std::string_view(reinterpret_cast<const char*>(p + 10), nameBytes);
        const uint8_t* a = p + 12 + nameBytes;
        for (int16_t c = 0; c < count; ++c, a += 8) {
          std::memcpy(v, a, 8);
          addTarget(static_cast<TABLE>(rtDataDetail::FromLittle(v[0])), rtDataDetail::FromLittle(v[1]));
        }
        reader.m_nPosRead += static_cast<int32_t>(whole);
      } else {
        ship.EncodeDecode(ENCODEDECODE::Decode, coder);
        rec.table = ship.m_eTable;
        rec.index = ship.m_nIndex;
        rec.nameStore = ship.m_strLinkname;
        rec.name = rec.nameStore;
        for (int16_t c = 0; c < ship.m_sCount; ++c) {
          anchor.EncodeDecode(ENCODEDECODE::Decode, coder);
          addTarget(anchor.m_eTable, anchor.m_nIndex);
        }
      }
      bool ofTable = false;
      const TableView& view = ViewOf(state, static_cast<int32_t>(rec.table), lastOwner);
      rec.owner = Resolve(view, rec.table, rec.index, ofTable);
      rec.ownerSlot = ofTable && view.slot->construct ? view.slot : nullptr;
    }
    for (size_t j = 0; j < n; ++j) {
      const Record& rec = records[j];
      if (!rec.owner) throw rtDataException("link ship not exist !! : " + Where(rec.table, rec.index));
      // What rtData::AppendLinkData does for each anchor, with the record's link found once.
      const size_t first = rec.firstAnchor;
      const size_t end = j + 1 < n ? records[j + 1].firstAnchor : targets.size();
      if (first == end || rec.name.empty()) continue;
      rtData* owner = const_cast<rtData*>(rec.owner);
      rtDataLink* link = nullptr;
      if (rec.ownerSlot) {
        const ptrdiff_t offset = placeOf(rec);
        if (offset >= 0) link = reinterpret_cast<rtDataLink*>(reinterpret_cast<char*>(owner) + offset);
        if (offset == kNoLinks) owner = nullptr;  // fails below
      } else if (owner->HasLinks()) {
        link = owner->FindLink(rec.name);
      } else {
        owner = nullptr;
      }
      if (!owner)
        throw rtDataException("m_dicLink is null : " + rtDataEnum::TableName(rec.owner->Table) + "," +
                              std::string(rec.name));
      if (!link) continue;
      accepted.clear();
      for (size_t k = first; k < end; ++k) {
        const Target& t = targets[k];
        if (t.row && TakesTarget(state, *link, t.slot, t.table, t.row, t.ofTable)) accepted.push_back(t.row);
      }
      link->AppendAccepted(accepted.data(), accepted.size(), m_arena);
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
  m_arena.Release();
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
  std::string lastKey, lastValue;
  try {
    if (static_cast<int32_t>(table) < static_cast<int32_t>(TABLE::LanguageBegin))
      throw rtDataException("입력한 테이블이 언어가 아닙니다.");
    auto it = m_dicTable.find(static_cast<int32_t>(table));
    if (it == m_dicTable.end()) {
      table = TABLE::LanguageEnglish;
      it = m_dicTable.find(static_cast<int32_t>(table));
    }
    if (it == m_dicTable.end()) throw rtDataException("해당 언어파일을 먼저 로딩하세요!!!");
    decltype(m_dicLanguageCurrent) texts;
    texts.reserve(it->second->size());
    for (const auto& e : *it->second) {
      const auto* row = dynamic_cast<const rtDataLanguage*>(e.row);
      if (!row) throw rtDataException("the table holds no language rows");
      lastKey = row->m_strKey;
      lastValue = row->m_strValue;
      if (!texts.emplace(row->m_strKey, row->m_strValue).second)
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
    throw rtDataException(std::string("message : ") + e.what() + ", Key : " + lastKey + ", Value : " + lastValue);
  }
}

std::string rtDataMethod::GetLanguageByKey(std::string_view key) const {
  if (m_eCurrentLanguage == TABLE::None) return std::string(key) + " : must call SetLanguage(only client)";
  auto it = m_dicLanguageCurrent.find(key);
  return it == m_dicLanguageCurrent.end() ? std::string(key) : it->second;
}
