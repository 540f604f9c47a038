// The one design-data store: which row class belongs to each table id, reading table files into rows with
// their links resolved, and lookups by table, by group, by 64-bit key, whole tables, tuning constants by key
// and texts of the applied language.
//
//   const rtDataStage* s = method->Get<rtDataStage>(3);            // row by table and index
//   for (const rtDataWeapon* w : method->Rows<rtDataWeapon>()) ... // whole table in file order
//   const rtDataItem* i = method->GetItem(1001);                    // any item table (group Item)
//   float v = method->GetKeyValue("InGameCameraMax")->m_fValue;     // tuning constant
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/rtData.h"
#include "data/rtDataArena.h"
#include "data/rtDataEncodeDecode.h"
#include "data/rtDataEnum.h"
#include "data/rtDataIndexMap.h"
#include "data/rtDataRows.h"
#include "data/rtDataTextMap.h"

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
  // raises an rtDataException with its fixed message. A failed load leaves the store as it was, so it can be
  // tried again. The size argument is not consulted.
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
    // Set when the allocator is a row class's own: rows are then made in the store's memory.
    RowConstruct construct = nullptr;
    uint32_t size = 0;
    uint32_t align = 0;
    rtDataEnum::GROUP group = rtDataEnum::GROUP::None;
    rtDataIndexMap* table = nullptr;  // cached m_dicTable entry
    rtDataIndexMap* groupMap = nullptr;
  };
  // What a load changed, to put the store back as it was when the load fails.
  struct LoadUndo;
  // The table's slot with its maps made (noted in undo when they are new), or null without an allocator.
  TableSlot* SlotFor(rtDataEnum::TABLE table, LoadUndo* undo = nullptr);
  rtDataRowPtr MakeRow(TableSlot& slot, rtDataEnum::TABLE table, int32_t index);
  struct RowKeys {
    uint64_t tableKey, groupKey;
    rtDataKeyMap::Slot *tableSlot, *groupSlot;  // groupSlot null for a table without a group
  };
  bool FreeKeys(const TableSlot& slot, uint64_t tableKey, uint64_t groupKey, RowKeys& keys);
  rtData* AddRow(TableSlot& slot, rtDataRowPtr row, RowKeys keys);
  void ReadPlain(rtDataBytes& plain, bool isLanguage, LoadUndo& undo);
  void LoadBody(rtDataEncodeDecode& coder, LoadUndo& undo);
  void LoadLinks(rtDataEncodeDecode& coder, LoadUndo& undo);
  void Rollback(LoadUndo& undo);
  void RebuildKeys();
  void DropTableCache();

  std::unordered_map<int32_t, TableSlot> m_dicAlloc;
  std::unordered_map<int32_t, std::unique_ptr<rtDataIndexMap>> m_dicTable;
  std::unordered_map<int32_t, std::unique_ptr<rtDataIndexMap>> m_dicGroup;
  rtDataKeyMap m_dicProto;
  // Texts and keys point into the store's rows, which stay until ClearAllData empties these maps too.
  rtDataTextMap m_dicLanguageCurrent;
  rtDataEnum::TABLE m_eCurrentLanguage = rtDataEnum::TABLE::None;
  std::unordered_map<std::string_view, const rtDataKeyValue*> m_dicKeyValueStore;
  rtDataArena m_arena;  // rows and link targets; outlives m_rows
  std::vector<rtDataBytes> m_bodies;  // the plain bodies of the loads, which hold the rows' texts
  std::vector<rtDataRowPtr> m_rows;
  std::vector<std::unique_ptr<rtDataIndexMap>> m_retiredTables;
  // Slots of recent records by table id (bodies come in runs of a few tables); emptied to have the first
  // record of each table in a load note its maps.
  static constexpr size_t kSlotCache = 16;
  TableSlot* m_slotCache[kSlotCache] = {};
  void ForgetSlots() { std::fill(std::begin(m_slotCache), std::end(m_slotCache), nullptr); }
  uint32_t m_loadSerial = 0;        // counts the loads; rows carry the one that made them
  rtDataLoadCheck m_mainCheck = nullptr;
};
