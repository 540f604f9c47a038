// Base of every design row, and the named links between rows.
//
// A row class lists its fields once, in coding order, in a member template `Fields(v)` that calls
// `v("m_name", m_name)` per field; the same list decodes and encodes the row (EncodeDecode) and names its
// fields for tools (VisitFields). Links are members created with the row and registered under their names:
//
//   rtDataLinkList<rtDataWeaponEnchant> listWeaponEnchant{this, "listWeaponEnchant"};
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "data/rtDataArena.h"
#include "data/rtDataArray.h"
#include "data/rtDataEncodeDecode.h"
#include "data/rtDataEnum.h"
#include "data/rtDataEnumInfo.h"
#include "data/rtDataText.h"

class rtData;

// An enumeration field seen through its enumeration's member list.
struct rtEnumRef {
  const rtEnumInfo* info;
  int64_t (*get)(const void*);
  void (*set)(void*, int64_t);
  void* field;

  int64_t Get() const { return get(field); }
  void Set(int64_t v) const { set(field, v); }

  template <class T>
  static rtEnumRef Of(T& field) {
    return {&rtEnumInfo::Of<T>(), [](const void* p) { return static_cast<int64_t>(*static_cast<const T*>(p)); },
            [](void* p, int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); }, &field};
  }
};

// An array of an enumeration, likewise.
struct rtEnumArrayRef {
  const rtEnumInfo* info;
  std::vector<int64_t> (*get)(const void*);
  void (*set)(void*, const std::vector<int64_t>&);
  void* field;

  std::vector<int64_t> Get() const { return get(field); }
  void Set(const std::vector<int64_t>& v) const { set(field, v); }

  template <class T>
  static rtEnumArrayRef Of(rtDataArray<T>& field) {
    return {&rtEnumInfo::Of<T>(),
            [](const void* p) {
              std::vector<int64_t> out;
              for (T e : *static_cast<const rtDataArray<T>*>(p)) out.push_back(static_cast<int64_t>(e));
              return out;
            },
            [](void* p, const std::vector<int64_t>& v) {
              std::vector<T> out;
              out.reserve(v.size());
              for (int64_t e : v) out.push_back(static_cast<T>(e));
              *static_cast<rtDataArray<T>*>(p) = out;
            },
            &field};
  }
};

// Every field of a row by name, in coding order (tools: JSON sources and dumps).
class rtDataFieldVisitor {
 public:
  virtual ~rtDataFieldVisitor() = default;
  virtual void Field(const char* name, int64_t& v) = 0;
  virtual void Field(const char* name, int32_t& v) = 0;
  virtual void Field(const char* name, double& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, std::vector<int32_t>& v) = 0;
  virtual void Field(const char* name, std::vector<float>& v) = 0;
  virtual void Field(const char* name, const rtEnumRef& v) = 0;
  virtual void Field(const char* name, const rtEnumArrayRef& v) = 0;
};

template <class T>
struct rtDataIsVector : std::false_type {};
template <class T>
struct rtDataIsVector<rtDataArray<T>> : std::true_type {
  using element = T;
};

// Adapts the field list to the coder.
struct rtDataCoderVisitor {
  ENCODEDECODE direction;
  rtDataEncodeDecode& coder;
  template <class T>
  void operator()(const char*, T& value) {
    if constexpr (std::is_enum_v<T>) {
      coder.EncodeDecodeEnum(direction, value);
    } else if constexpr (rtDataIsVector<T>::value) {
      if constexpr (std::is_enum_v<typename rtDataIsVector<T>::element>)
        coder.EncodeDecodeEnum(direction, value);
      else
        coder.EncodeDecode(direction, value);
    } else {
      coder.EncodeDecode(direction, value);
    }
  }
};

// Adapts the field list to the reader.
struct rtDataReadVisitor {
  rtDataDecoder& in;
  template <class T>
  void operator()(const char*, T& value) {
    if constexpr (std::is_enum_v<T>) {
      in.ReadEnum(value);
    } else if constexpr (rtDataIsVector<T>::value) {
      if constexpr (std::is_enum_v<typename rtDataIsVector<T>::element>)
        in.ReadEnum(value);
      else
        in.Read(value);
    } else {
      in.Read(value);
    }
  }
};

// Reads a row's fields with the reader in a local copy, so its position stays in a register: a store to a
// byte field of the row could be a store to the reader, and the position would be loaded again after each.
// Everything the fields call is inlined here but the rare paths.
template <class Row>
[[gnu::flatten]] bool rtDataReadRow(Row& row, rtDataEncodeDecode& coder) {
  rtDataDecoder in = coder.m_dataDecoder;
  rtDataReadVisitor v{in};
  try {
    row.AllFields(v);
  } catch (...) {
    coder.m_dataDecoder = in;
    throw;
  }
  coder.m_dataDecoder = in;
  return !coder.HasError();
}

// Adapts the field list to a field visitor.
struct rtDataNamedVisitor {
  rtDataFieldVisitor& visitor;
  template <class T>
  void operator()(const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
      visitor.Field(name, rtEnumRef::Of(value));
    } else if constexpr (rtDataIsVector<T>::value) {
      if constexpr (std::is_enum_v<typename rtDataIsVector<T>::element>)
        visitor.Field(name, rtEnumArrayRef::Of(value));
      else
        VisitCopy<std::vector<typename rtDataIsVector<T>::element>>(name, value);
    } else if constexpr (std::is_same_v<T, rtDataText>) {
      VisitCopy<std::string>(name, value);
    } else {
      visitor.Field(name, value);
    }
  }
  // The field's value copied out, visited, and set back when the visitor changed it.
  template <class Copy, class T>
  void VisitCopy(const char* name, T& value) {
    Copy copy(value);
    visitor.Field(name, copy);
    if (!(value == copy)) value = copy;
  }
};

// Base of the two link kinds.
class rtDataLink {
 public:
  rtDataLink(rtData* owner, const char* name);
  virtual ~rtDataLink() = default;
  rtDataLink(const rtDataLink&) = delete;
  rtDataLink& operator=(const rtDataLink&) = delete;

  virtual rtDataEnum::Error AppendLinkData(int32_t offset, const rtData* target) = 0;
  virtual const rtData* GetLinkData(int32_t offset) const = 0;
  virtual int16_t GetCount() const = 0;
  // One-to-many (a list) or one-to-one.
  virtual bool IsList() const = 0;
  // The number of targets without the 16-bit limit of GetCount.
  virtual size_t Size() const = 0;
  // Appends the targets of the link's class (or derived from it), in order, as AppendLinkData would one by
  // one; a list keeps them in the store's memory.
  virtual void AppendTargets(const rtData* const* targets, size_t n, rtDataArena& arena) = 0;
  // Back to the first n targets (a failed load undoes what it appended).
  virtual void Shrink(size_t n) = 0;

  rtData* m_ownerData;
  std::string_view m_strLinkname;
  rtDataLink* m_nextLink = nullptr;  // the owner's next link, in registration order
};

class rtData {
 public:
  rtData(rtDataEnum::TABLE table, int32_t index) : Index(index), Table(table) {}
  virtual ~rtData() = default;
  rtData(const rtData&) = delete;
  rtData& operator=(const rtData&) = delete;

  const int32_t Index;
  const rtDataEnum::TABLE Table;

  // Codes the row's fields in their fixed order; false when the coder's reader or writer has its error flag.
  virtual bool EncodeDecode(ENCODEDECODE direction, rtDataEncodeDecode& coder) = 0;
  // Every field by name, in the same order.
  virtual void VisitFields(rtDataFieldVisitor& visitor) = 0;
  virtual const char* ClassName() const = 0;

  // Registers a link under its name; a name already registered keeps its first link.
  void AppendLinkname(std::string_view name, rtDataLink* link);
  // Hands a target to the named link (raises "m_dicLink is null : {0},{1}" for a row without links).
  rtDataEnum::Error AppendLinkData(std::string_view name, const rtData* target);

  // The row's links in registration order (none for a class without links).
  bool HasLinks() const { return m_firstLink != nullptr; }
  const rtDataLink* FindLink(std::string_view name) const;
  rtDataLink* FindLink(std::string_view name);
  class LinkRange {
   public:
    struct iterator {
      const rtDataLink* p;
      const rtDataLink* operator*() const { return p; }
      iterator& operator++() {
        p = p->m_nextLink;
        return *this;
      }
      bool operator!=(const iterator& o) const { return p != o.p; }
      bool operator==(const iterator& o) const { return p == o.p; }
    };
    explicit LinkRange(const rtDataLink* first) : m_first(first) {}
    iterator begin() const { return {m_first}; }
    iterator end() const { return {nullptr}; }

   private:
    const rtDataLink* m_first;
  };
  LinkRange Links() const { return LinkRange(m_firstLink); }

  // Base of the field lists.
  template <class V>
  void AllFields(V&) {}

 private:
  friend class rtDataMethod;
  friend struct rtDataRowDelete;
  rtDataLink* m_firstLink = nullptr;
  const void* m_pTableMap = nullptr;  // the store's table map that holds the row
  bool m_bInArena = false;            // made in the store's memory: only the destructor runs
  uint32_t m_nLoad = 0;               // the store's load that made the row
};

// Ends a row the store owns: a row in the store's memory is destroyed in place, any other is deleted.
struct rtDataRowDelete {
  void operator()(rtData* row) const {
    if (row->m_bInArena)
      row->~rtData();
    else
      delete row;
  }
};
using rtDataRowPtr = std::unique_ptr<rtData, rtDataRowDelete>;

inline rtDataLink::rtDataLink(rtData* owner, const char* name) : m_ownerData(owner), m_strLinkname(name) {
  owner->AppendLinkname(m_strLinkname, this);
}

// Casts rows to T. Whether a class derives from T never changes, so the answer for the last class seen is
// kept per thread and the dynamic cast runs only when the class changes.
template <class T>
class rtDataCast {
 public:
  const T* operator()(const rtData* row) {
    if (!row) return nullptr;
    const std::type_info* type = &typeid(*row);
    Seen& seen = s_seen;
    if (type != seen.type) {
      seen.type = type;
      seen.ok = dynamic_cast<const T*>(row) != nullptr;
    }
    return seen.ok ? static_cast<const T*>(row) : nullptr;
  }

 private:
  struct Seen {
    const std::type_info* type = nullptr;
    bool ok = false;
  };
  static inline thread_local Seen s_seen;
};

// A link to at most one row of class T (or of a class derived from T).
template <class T>
class rtDataLinkOne final : public rtDataLink {
 public:
  using rtDataLink::rtDataLink;

  rtDataEnum::Error AppendLinkData(int32_t, const rtData* target) override {
    const T* t = dynamic_cast<const T*>(target);
    if (!t) return rtDataEnum::Error::InputDataIsNull;
    if (m_linkData) return rtDataEnum::Error::LinkOneIsOnlyOneLink;
    m_linkData = t;
    return rtDataEnum::Error::Success;
  }
  const rtData* GetLinkData(int32_t) const override { return m_linkData; }
  int16_t GetCount() const override { return m_linkData ? 1 : 0; }
  bool IsList() const override { return false; }
  size_t Size() const override { return m_linkData ? 1 : 0; }
  void AppendTargets(const rtData* const* targets, size_t n, rtDataArena&) override {
    rtDataCast<T> cast;
    for (size_t i = 0; i < n && !m_linkData; ++i) m_linkData = cast(targets[i]);
  }
  void Shrink(size_t n) override {
    if (n == 0) m_linkData = nullptr;
  }

  const T* GetData() const { return m_linkData; }
  int32_t GetDataIndex() const { return m_linkData ? m_linkData->Index : 0; }

 private:
  const T* m_linkData = nullptr;
};

// A link to rows of class T (or derived), in file order; a row may appear more than once.
//
// Targets given by the store live in the store's memory; the std::vector that ToList hands out is made on
// its first call and from then on holds the targets itself.
template <class T>
class rtDataLinkList final : public rtDataLink {
 public:
  using rtDataLink::rtDataLink;

  rtDataEnum::Error AppendLinkData(int32_t, const rtData* target) override {
    const T* t = dynamic_cast<const T*>(target);
    if (!t) return rtDataEnum::Error::InputDataIsNull;
    OwnList().push_back(t);
    Follow();
    return rtDataEnum::Error::Success;
  }
  const rtData* GetLinkData(int32_t offset) const override {
    if (offset < 0 || static_cast<uint32_t>(offset) >= m_count) return nullptr;
    return m_data[offset];
  }
  int16_t GetCount() const override { return static_cast<int16_t>(m_count); }
  bool IsList() const override { return true; }
  size_t Size() const override { return m_count; }
  void AppendTargets(const rtData* const* targets, size_t n, rtDataArena& arena) override {
    rtDataCast<T> cast;
    if (m_list) {
      for (size_t i = 0; i < n; ++i)
        if (const T* t = cast(targets[i])) m_list->push_back(t);
      Follow();
      return;
    }
    Reserve(m_count + n, arena);
    for (size_t i = 0; i < n; ++i)
      if (const T* t = cast(targets[i])) m_data[m_count++] = t;
  }
  void Shrink(size_t n) override {
    if (n >= m_count) return;
    if (m_list) {
      m_list->resize(n);
      Follow();
    } else {
      m_count = static_cast<uint32_t>(n);
    }
  }

  // The link's own list of targets in file order (empty when it has none).
  const std::vector<const T*>& ToList() const { return OwnList(); }
  const T* GetFirst() const { return m_count ? m_data[0] : nullptr; }
  // Range-for over the targets.
  const T* const* begin() const { return m_data; }
  const T* const* end() const { return m_data + m_count; }

 private:
  std::vector<const T*>& OwnList() const {
    if (!m_list) {
      m_list = std::make_unique<std::vector<const T*>>(m_data, m_data + m_count);
      Follow();
    }
    return *m_list;
  }
  // Room for `need` targets in the store's memory: the last array there grows in place when it can.
  void Reserve(size_t need, rtDataArena& arena) {
    if (need <= m_capacity) return;
    if (m_data && arena.Extend(m_data + m_capacity, (need - m_capacity) * sizeof(const T*))) {
      m_capacity = static_cast<uint32_t>(need);
      return;
    }
    const size_t cap = m_count ? std::max(need, size_t(m_count) * 2) : need;
    auto** data = arena.AllocateArray<const T*>(cap);
    for (uint32_t i = 0; i < m_count; ++i) data[i] = m_data[i];
    m_data = data;
    m_capacity = static_cast<uint32_t>(cap);
  }
  // The targets are the list's from now on.
  void Follow() const {
    m_data = m_list->data();
    m_count = static_cast<uint32_t>(m_list->size());
    m_capacity = m_count;
  }

  mutable const T** m_data = nullptr;
  mutable uint32_t m_count = 0;
  mutable uint32_t m_capacity = 0;
  mutable std::unique_ptr<std::vector<const T*>> m_list;
};

// Marks a row class with its table; offered, nothing reads it.
class rtDataAttribute {
 public:
  explicit rtDataAttribute(rtDataEnum::TABLE table) : Table(table) {}
  void SetTable(rtDataEnum::TABLE table) { Table = table; }
  rtDataEnum::TABLE Table;
};

// The members every row class declares: its table, constructor, allocator and the coder entry points.
#define RTDATA_ROW(Class, Base, TableId)                                                    \
 public:                                                                                    \
  using BaseRow = Base;                                                                     \
  static constexpr rtDataEnum::TABLE kTable = TableId;                                      \
  Class(rtDataEnum::TABLE table, int32_t index) : Base(table, index) {}                     \
  static std::unique_ptr<rtData> Alloc(rtDataEnum::TABLE table, int32_t index) {            \
    return std::make_unique<Class>(table, index);                                           \
  }                                                                                         \
  static rtData* Construct(void* at, rtDataEnum::TABLE table, int32_t index) {              \
    return ::new (at) Class(table, index);                                                  \
  }                                                                                         \
  bool EncodeDecode(ENCODEDECODE direction, rtDataEncodeDecode& coder) override {          \
    if (rtDataEncodeDecode::Decoding(direction)) return rtDataReadRow(*this, coder);        \
    rtDataCoderVisitor v{direction, coder};                                                 \
    AllFields(v);                                                                           \
    return !coder.HasError();                                                               \
  }                                                                                         \
  void VisitFields(rtDataFieldVisitor& visitor) override {                                  \
    rtDataNamedVisitor v{visitor};                                                          \
    AllFields(v);                                                                           \
  }                                                                                         \
  const char* ClassName() const override { return #Class; }                                 \
  template <class V>                                                                        \
  void AllFields(V& v) {                                                                    \
    Base::AllFields(v);                                                                     \
    Fields(v);                                                                              \
  }
