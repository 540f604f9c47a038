// The store's containers: an insertion-ordered index -> row map (tables and groups), and the 64-bit key
// map. Rows are never removed one by one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "engine/pages.h"

class rtData;

namespace rtDataDetail {
// The finaliser of MurmurHash3: every input bit reaches every low bit the tables use.
inline size_t Mix64(uint64_t k) {
  k ^= k >> 33;
  k *= 0xFF51AFD7ED558CCDull;
  k ^= k >> 33;
  k *= 0xC4CEB9FE1A85EC53ull;
  k ^= k >> 33;
  return static_cast<size_t>(k);
}

// A zero-filled array of T (all-zero bytes must be a valid T): large ones come straight as fresh pages from
// the system (large pages where it gives them: a key map read at random then misses the address cache less),
// so nothing writes the zeros.
template <class T>
class ZeroArray {
 public:
  ZeroArray() = default;
  explicit ZeroArray(size_t n) : m_size(n), m_pages(n >= kPagesBytes / sizeof(T)) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    m_data = static_cast<T*>(m_pages ? engine::AllocateZeroedPages(n * sizeof(T)) : std::calloc(n, sizeof(T)));
    if (n && !m_data) throw std::bad_alloc();
  }
  ZeroArray(const ZeroArray&) = delete;
  ZeroArray& operator=(const ZeroArray&) = delete;
  ~ZeroArray() {
    if (m_pages)
      engine::FreePages(m_data, m_size * sizeof(T));
    else
      std::free(m_data);
  }
  void swap(ZeroArray& o) noexcept {
    std::swap(m_data, o.m_data);
    std::swap(m_size, o.m_size);
    std::swap(m_pages, o.m_pages);
  }
  void clear() { ZeroArray().swap(*this); }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* data() { return m_data; }
  T& operator[](size_t i) { return m_data[i]; }
  const T& operator[](size_t i) const { return m_data[i]; }
  T* begin() { return m_data; }
  T* end() { return m_data + m_size; }
  const T* begin() const { return m_data; }
  const T* end() const { return m_data + m_size; }

 private:
  T* m_data = nullptr;
  size_t m_size = 0;
  bool m_pages = false;
  static constexpr size_t kPagesBytes = size_t(2) << 20;
};
}  // namespace rtDataDetail

// Index -> row, enumerated in the order the rows were added. The store answers single rows through its key
// map; this map builds its own index only when Find is first asked.
class rtDataIndexMap {
 public:
  struct Entry {
    int32_t index;
    const rtData* row;
  };

  const Entry* begin() const { return m_entries.data(); }
  const Entry* end() const { return m_entries.data() + m_entries.size(); }
  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  // The n-th row in insertion order.
  const rtData* At(size_t n) const { return m_entries[n].row; }

  const rtData* Find(int32_t index) const {
    if (m_slots.size() < m_entries.size() * 2) BuildIndex();
    if (m_slots.empty()) return nullptr;
    for (size_t i = rtDataDetail::Mix64(static_cast<uint32_t>(index)) & m_mask;; i = (i + 1) & m_mask) {
      uint32_t s = m_slots[i];
      if (s == 0) return nullptr;
      if (m_entries[s - 1].index == index) return m_entries[s - 1].row;
    }
  }

  // The index must not be present yet.
  void Add(int32_t index, const rtData* row) {
    m_entries.push_back({index, row});
    if (!m_slots.empty()) {
      if (m_slots.size() < m_entries.size() * 2)
        BuildIndex();
      else
        Place(index, static_cast<uint32_t>(m_entries.size()));
    }
  }
  void Reserve(size_t n) { m_entries.reserve(n); }
  // Keeps the first n rows.
  void Truncate(size_t n) {
    if (n >= m_entries.size()) return;
    m_entries.resize(n);
    m_slots.clear();
    m_mask = 0;
  }
  void Clear() {
    m_entries.clear();
    m_slots.clear();
    m_mask = 0;
  }

 private:
  void Place(int32_t index, uint32_t slot) const {
    size_t i = rtDataDetail::Mix64(static_cast<uint32_t>(index)) & m_mask;
    while (m_slots[i] != 0) i = (i + 1) & m_mask;
    m_slots[i] = slot;
  }
  void BuildIndex() const {
    size_t cap = 16;
    while (cap < m_entries.size() * 4) cap *= 2;
    m_slots.assign(cap, 0);
    m_mask = cap - 1;
    for (uint32_t k = 0; k < m_entries.size(); ++k) Place(m_entries[k].index, k + 1);
  }

  std::vector<Entry> m_entries;
  mutable std::vector<uint32_t> m_slots;  // entry position + 1, or 0 for a free slot
  mutable size_t m_mask = 0;
};

// 64-bit key -> row, open addressing with keys and rows side by side. Keys that differ only in their low
// three bits (neighbouring indexes of one table) have neighbouring home slots, so a table's rows, which
// mostly come with consecutive indexes, are added and found a few per cache line.
class rtDataKeyMap {
 public:
  struct Slot {
    uint64_t key;
    const rtData* row;  // null for a free slot
  };

  const rtData* Find(uint64_t key) const {
    if (m_slots.empty()) return nullptr;
    for (size_t i = Home(key, m_mask);; i = (i + 1) & m_mask) {
      const Slot& s = m_slots[i];
      if (!s.row) return nullptr;
      if (s.key == key) return s.row;
    }
  }
  void Set(uint64_t key, const rtData* row) {
    Reserve(m_count + 1);
    Fill(Probe(key), key, row);
  }
  // The slot holding the key, or the free slot it would take: valid until the map grows, so make room first.
  Slot* SlotOf(uint64_t key) {
    PrefetchAfter(key);
    return &Probe(key);
  }
  // Find for keys that mostly come in order of their indexes.
  const rtData* FindInOrder(uint64_t key) const {
    PrefetchAfter(key);
    return Find(key);
  }
  void Put(Slot* s, uint64_t key, const rtData* row) { Fill(*s, key, row); }
  // Room for n keys in all.
  void Reserve(size_t n) {
    if (n * 4 > m_slots.size() * 3) Grow(n);
  }
  size_t size() const { return m_count; }
  void Clear() {
    m_slots.clear();
    m_count = 0;
    m_mask = 0;
  }

 private:
  // Consecutive indexes come one after another: the first key of a home block asks for the next block
  // (inlined: a call that only prefetches counts as doing nothing and is dropped).
  [[gnu::always_inline]] void PrefetchAfter(uint64_t key) const {
    if ((key & 7) != 0 || m_slots.empty()) return;
    const char* next = reinterpret_cast<const char*>(&m_slots[Home(key + 8, m_mask)]);
    __builtin_prefetch(next);
    __builtin_prefetch(next + 64);
  }
  static size_t Home(uint64_t key, size_t mask) {
    return ((rtDataDetail::Mix64(key >> 3) << 3) | static_cast<size_t>(key & 7)) & mask;
  }
  // The slot holding the key, or the free slot where it would go (room must have been made with Reserve).
  Slot& Probe(uint64_t key) {
    for (size_t i = Home(key, m_mask);; i = (i + 1) & m_mask) {
      Slot& s = m_slots[i];
      if (!s.row || s.key == key) return s;
    }
  }
  void Fill(Slot& s, uint64_t key, const rtData* row) {
    if (!s.row) ++m_count;
    s.key = key;
    s.row = row;
  }
  void Grow(size_t n) {
    size_t cap = 16;
    while (cap * 3 < n * 4) cap *= 2;
    if (cap < m_slots.size() * 2) cap = m_slots.size() * 2;
    rtDataDetail::ZeroArray<Slot> slots(cap);
    size_t mask = cap - 1;
    for (const Slot& s : m_slots) {
      if (!s.row) continue;
      size_t i = Home(s.key, mask);
      while (slots[i].row) i = (i + 1) & mask;
      slots[i] = s;
    }
    m_slots.swap(slots);
    m_mask = mask;
  }

  rtDataDetail::ZeroArray<Slot> m_slots;
  size_t m_count = 0;
  size_t m_mask = 0;
};
