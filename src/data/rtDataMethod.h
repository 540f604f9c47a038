// The one design-data store: which row class belongs to each table id, reading table files into rows with
// their links resolved, and lookups by table, by group, by 64-bit key, whole tables, tuning constants by key
// and texts of the applied language.
//
//   const rtDataStage* s = method->Get<rtDataStage>(3);            // row by table and index
//   for (const rtDataWeapon* w : method->Rows<rtDataWeapon>()) ... // whole table in file order
//   const rtDataItem* i = method->GetItem(1001);                    // any item table (group Item)
//   float v = method->GetKeyValue("InGameCameraMax")->m_fValue;     // tuning constant
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/rtData.h"
#include "data/rtDataArena.h"
#include "data/rtDataEncodeDecode.h"
#include "data/rtDataEnum.h"
#include "data/rtDataIndexMap.h"
#include "data/rtDataRows.h"

using rtDataAlloc = std::unique_ptr<rtData> (*)(rtDataEnum::TABLE table, int32_t index);
class rtDataMethod;
// What a main file must hold beyond its format: the problem found, or "".
using rtDataLoadCheck = std::string (*)(const rtDataMethod& method);

// The rows of one table typed as T, in file order.
template <class T>
class rtDataRows {
 public:
  struct iterator {
    const rtDataIndexMap::Entry* p;
    const T* operator*() const { return static_cast<const T*>(p->row); }
    iterator& operator++() {
      ++p;
      return *this;
    }
    bool operator!=(const iterator& o) const { return p != o.p; }
    bool operator==(const iterator& o) const { return p == o.p; }
  };
  explicit rtDataRows(const rtDataIndexMap* map) : m_map(map) {}
  iterator begin() const { return {m_map ? m_map->begin() : nullptr}; }
  iterator end() const { return {m_map ? m_map->end() : nullptr}; }
  size_t size() const { return m_map ? m_map->size() : 0; }
  bool empty() const { return size() == 0; }
  const T* operator[](size_t n) const { return static_cast<const T*>(m_map->At(n)); }

 private:
  const rtDataIndexMap* m_map;
};

class rtDataMethod {
 public:
  static constexpr const char* kSignature = "relation template data signature";

  rtDataMethod();
  virtual ~rtDataMethod();
  rtDataMethod(const rtDataMethod&) = delete;
  rtDataMethod& operator=(const rtDataMethod&) = delete;

  // Registers the allocators of the 32 tables, then InitPatch.
  virtual bool Init();
  // Clears the allocators and every row; the store is not used again afterwards.
  virtual bool UnInit();
  virtual bool InitPatch() { return true; }

  // A second registration for the same table is ignored.
  void AddAlloc(rtDataEnum::TABLE table, rtDataAlloc allocator);
  // Makes and indexes one row, or gives null with the error code.
  rtData* Alloc(rtDataEnum::TABLE table, int32_t index, rtDataEnum::Error& errorData);

  // Reads one table file into the store. False on a signature or cipher mismatch; every other failure
  // raises an rtDataException with its fixed message. The size argument is not consulted.
  bool LoadFromBinary(std::span<const uint8_t> bytes, int32_t size, bool isLanguage);
  // Checks the signature and decrypts the container; false on a mismatch (plain emptied).
  bool DecryptData(std::span<const uint8_t> bytes, rtDataBytes& plain) const;
  // Run on every main file once its rows, links and tuning constants are in; a problem fails the load with
  // its text as the message.
  void SetMainFileCheck(rtDataLoadCheck check) { m_mainCheck = check; }
  // Builds the tuning-constant index after a main load.
  bool PreProcessData(bool isLanguage);
  bool InitializeKeyValue(bool) { return true; }
  // Empties every table, group, key map, the applied language and the tuning index, and frees the rows.
  void ClearAllData();

  const rtData* GetData(rtDataEnum::TABLE table, int32_t index) const {
    return m_dicProto.Find(rtDataEnum::TableKey(table, index));
  }
  const rtData* GetData(rtDataEnum::GROUP group, int32_t index) const {
    return m_dicProto.Find(rtDataEnum::GroupKey(group, index));
  }
  // The table's live map in file order, or null when the table has no map.
  const rtDataIndexMap* GetTable(rtDataEnum::TABLE table) const;
  const rtDataIndexMap* GetGroup(rtDataEnum::GROUP group) const;
  // The tuning constant with that key (exact, case-sensitive), or null.
  const rtDataKeyValue* GetKeyValue(std::string_view key) const;

  // Languages.
  bool SetLanguage(rtDataEnum::TABLE table);
  std::string GetLanguageByKey(std::string_view key) const;
  rtDataEnum::TABLE GetCurrentLanguage() const { return m_eCurrentLanguage; }

  // Typed access: T's own table (T::kTable).
  template <class T>
  const T* Get(int32_t index) const {
    return dynamic_cast<const T*>(GetData(T::kTable, index));
  }
  template <class T>
  rtDataRows<T> Rows() const {
    const rtDataIndexMap* m = GetTable(T::kTable);
    // Tables hold the rows of the class registered for them; the first row vouches for the rest.
    return rtDataRows<T>(m && (m->empty() || dynamic_cast<const T*>(m->At(0))) ? m : nullptr);
  }
  // A row of any item table (the server's item indexes), optionally as a subclass.
  template <class T = rtDataItem>
  const T* GetItem(int32_t index) const {
    return dynamic_cast<const T*>(GetData(rtDataEnum::GROUP::Item, index));
  }
  // A row of any unit table.
  template <class T = rtDataUnit>
  const T* GetUnit(int32_t index) const {
    return dynamic_cast<const T*>(GetData(rtDataEnum::GROUP::Unit, index));
  }

  bool IsLoaded() const { return m_isLoaded; }
  // Every row the store made, in the order it made them (file order within each load).
  const std::vector<rtDataRowPtr>& AllRows() const { return m_rows; }
  // The number of texts of the applied language.
  size_t LanguageTextCount() const { return m_dicLanguageCurrent.size(); }

  std::string m_strSignature;
  bool m_isLoaded = false;

 private:
  using RowConstruct = rtData* (*)(void* at, rtDataEnum::TABLE table, int32_t index);
  struct TableSlot {
    int32_t id = 0;
    rtDataAlloc alloc = nullptr;
    // Set when the allocator is a row class's own: rows are then made in the store's memory, and every row
    // of the table is of that one class.
    RowConstruct construct = nullptr;
    uint32_t size = 0;
    uint32_t align = 0;
    rtDataEnum::GROUP group = rtDataEnum::GROUP::None;
    rtDataIndexMap* table = nullptr;  // cached m_dicTable entry
    rtDataIndexMap* groupMap = nullptr;
    uint32_t loadMark = 0;  // the load that last added rows to the table
    uint32_t touchedAt = 0;  // its place among that load's tables
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct PendingRow {
    rtDataRowPtr row;
    TableSlot* slot;
    uint64_t tableKey;
    uint64_t groupKey;
  };
  struct LoadState;
  struct TableView;
  TableSlot* SlotFor(rtDataEnum::TABLE table);
  rtDataRowPtr MakeRow(TableSlot& slot, rtDataEnum::TABLE table, int32_t index);
  bool IsTaken(const TableSlot& slot, uint64_t tableKey, uint64_t groupKey) const;
  // Commits a body's rows; with defer, rows placed in the key map together go there instead of into their
  // table and group maps (AddDeferred adds them).
  // keys: how many keys the rows have, when known (0: counted here).
  void CommitRows(std::vector<PendingRow>& pending, std::vector<PendingRow>* defer = nullptr, size_t keys = 0);
  void AddRows(std::vector<PendingRow>& rows);
  static constexpr int kAllMaps = 0, kTableMaps = 1, kGroupMaps = 2;
  void AddToMaps(const std::vector<PendingRow>& rows, bool haveRoom = false, int which = kAllMaps);
  void MakeRoom(const std::vector<PendingRow>& rows);
  void AddDeferred(LoadState& state);
  void CommitInOrder(std::vector<PendingRow>& pending);
  bool CommitBulk(std::vector<PendingRow>& pending, size_t keys, std::vector<PendingRow>* defer);
  static bool TakeSlot(rtDataKeyMap::Slot* slots, size_t i, const rtDataKeyMap::Slot& e, uint64_t* mine,
                       std::vector<std::pair<size_t, rtDataKeyMap::Slot>>& replaced, size_t& filled);
  bool PlaceSorted(const std::vector<PendingRow>& pending, size_t keys, uint64_t* mine,
                   std::vector<std::pair<size_t, rtDataKeyMap::Slot>>& replaced, size_t& filled);
  int PlaceOnThreads(const std::vector<PendingRow>& pending, size_t keys, uint64_t* mine,
                     std::vector<std::pair<size_t, rtDataKeyMap::Slot>>& replaced, size_t& filled);
  void LoadBody(rtDataEncodeDecode& coder, LoadState& state);
  struct Sealed;
  struct Feed;
  static bool OpenSealed(std::span<const uint8_t> bytes, const std::string& signature, Sealed& out);
  int LoadWhileDecrypting(const Sealed& sealed, rtDataBytes& plain, rtDataEncodeDecode& coder,
                          LoadState& state);
  void ReserveRows(const rtDataEncodeDecode& coder, int32_t count, std::vector<PendingRow>& pending);
  bool LoadBodyOnThreads(rtDataEncodeDecode& coder, LoadState& state, int32_t count, std::vector<PendingRow>& pending,
                         Feed* feed);
  void BuildViews(LoadState& state);
  TableView& ViewOf(LoadState& state, int32_t table, size_t& last);
  const rtData* Resolve(const TableView& view, rtDataEnum::TABLE table, int32_t index, bool& ofTable) const;
  bool TakesTarget(LoadState& state, const rtDataLink& link, const TableSlot* slot, int32_t table,
                   const rtData* target, bool ofTable);
  bool TakesTarget(LoadState& state, const rtDataLink& link, const std::type_info& type, const TableSlot* slot,
                   int32_t table, const rtData* target, bool ofTable);
  void LoadLinks(rtDataEncodeDecode& coder, LoadState& state);
  bool LoadLinksOnThreads(rtDataEncodeDecode& coder, LoadState& state, int32_t count);
  void DropTableCache();
  void ForgetSlots();

  std::unordered_map<int32_t, TableSlot> m_dicAlloc;
  std::unordered_map<int32_t, std::unique_ptr<rtDataIndexMap>> m_dicTable;
  std::unordered_map<int32_t, std::unique_ptr<rtDataIndexMap>> m_dicGroup;
  rtDataKeyMap m_dicProto;
  std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> m_dicLanguageCurrent;
  rtDataEnum::TABLE m_eCurrentLanguage = rtDataEnum::TABLE::None;
  std::unordered_map<std::string, const rtDataKeyValue*, StringHash, std::equal_to<>> m_dicKeyValueStore;
  rtDataArena m_arena;  // rows and link targets; outlives m_rows
  std::vector<rtDataRowPtr> m_rows;
  std::vector<std::unique_ptr<rtDataIndexMap>> m_retiredTables;
  // Recently used slots whose maps exist, by table id.
  struct SlotCacheEntry {
    int32_t id = 0;
    TableSlot* slot = nullptr;
  };
  static constexpr size_t kSlotCache = 16;
  SlotCacheEntry m_slotCache[kSlotCache];
  uint32_t m_loadSerial = 0;
  bool m_bKeysMeet = false;  // some table id is also a group id
  rtDataLoadCheck m_mainCheck = nullptr;
};
