// The store's containers: an insertion-ordered index -> row map (tables and groups), and the 64-bit key
// map. Both are open-addressing hash tables; rows are never removed one by one.
#pragma once

#include <cstdint>
#include <vector>

class rtData;

// Index -> row, enumerated in the order the rows were added.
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
    if (m_slots.empty()) return nullptr;
    for (size_t i = Hash(index) & m_mask;; i = (i + 1) & m_mask) {
      uint32_t s = m_slots[i];
      if (s == 0) return nullptr;
      if (m_entries[s - 1].index == index) return m_entries[s - 1].row;
    }
  }
  bool Contains(int32_t index) const { return Find(index) != nullptr; }

  // The index must not be present yet.
  void Add(int32_t index, const rtData* row) {
    if ((m_entries.size() + 1) * 4 > m_slots.size() * 3) Grow(m_entries.size() + 1);
    m_entries.push_back({index, row});
    Place(index, static_cast<uint32_t>(m_entries.size()));
  }
  void Reserve(size_t n) {
    m_entries.reserve(n);
    if (n * 4 > m_slots.size() * 3) Grow(n);
  }
  void Clear() {
    m_entries.clear();
    m_slots.clear();
    m_mask = 0;
  }

 private:
  static size_t Hash(int32_t index) {
    return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(index)) * 0x9E3779B97F4A7C15ull) >> 29);
  }
  void Place(int32_t index, uint32_t slot) {
    size_t i = Hash(index) & m_mask;
    while (m_slots[i] != 0) i = (i + 1) & m_mask;
    m_slots[i] = slot;
  }
  void Grow(size_t n) {
    size_t cap = 16;
    while (cap * 3 < n * 4) cap *= 2;
    if (cap <= m_slots.size()) cap = m_slots.size() * 2;
    m_slots.assign(cap, 0);
    m_mask = cap - 1;
    for (uint32_t k = 0; k < m_entries.size(); ++k) Place(m_entries[k].index, k + 1);
  }

  std::vector<Entry> m_entries;
  std::vector<uint32_t> m_slots;  // entry position + 1, or 0 for a free slot
  size_t m_mask = 0;
};

// 64-bit key -> row. Setting a present key replaces its row.
class rtDataKeyMap {
 public:
  const rtData* Find(uint64_t key) const {
    if (m_rows.empty()) return nullptr;
    for (size_t i = Hash(key) & m_mask;; i = (i + 1) & m_mask) {
      const rtData* r = m_rows[i];
      if (!r) return nullptr;
      if (m_keys[i] == key) return r;
    }
  }
  void Set(uint64_t key, const rtData* row) {
    if ((m_count + 1) * 4 > m_rows.size() * 3) Grow(m_count + 1);
    size_t i = Hash(key) & m_mask;
    while (m_rows[i] && m_keys[i] != key) i = (i + 1) & m_mask;
    if (!m_rows[i]) ++m_count;
    m_keys[i] = key;
    m_rows[i] = row;
  }
  void Reserve(size_t n) {
    if (n * 4 > m_rows.size() * 3) Grow(n);
  }
  size_t size() const { return m_count; }
  void Clear() {
    m_keys.clear();
    m_rows.clear();
    m_count = 0;
    m_mask = 0;
  }

 private:
  static size_t Hash(uint64_t key) {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    return static_cast<size_t>(key);
  }
  void Grow(size_t n) {
    size_t cap = 16;
    while (cap * 3 < n * 4) cap *= 2;
    if (cap <= m_rows.size()) cap = m_rows.size() * 2;
    std::vector<uint64_t> keys(cap);
    std::vector<const rtData*> rows(cap, nullptr);
    size_t mask = cap - 1;
    for (size_t k = 0; k < m_rows.size(); ++k) {
      if (!m_rows[k]) continue;
      size_t i = Hash(m_keys[k]) & mask;
      while (rows[i]) i = (i + 1) & mask;
      keys[i] = m_keys[k];
      rows[i] = m_rows[k];
    }
    m_keys.swap(keys);
    m_rows.swap(rows);
    m_mask = mask;
  }

  std::vector<uint64_t> m_keys;
  std::vector<const rtData*> m_rows;  // null for a free slot
  size_t m_count = 0;
  size_t m_mask = 0;
};
