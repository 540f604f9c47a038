// Text key -> text for the applied language: open addressing over views of the store's texts, hashed a
// word at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "data/rtDataIndexMap.h"

class rtDataTextMap {
 public:
  // Room for n texts in all.
  void Reserve(size_t n) {
    if (n * 4 > m_slots.size() * 3) Grow(n);
  }
  // False when the key is there already.
  bool Insert(std::string_view key, std::string_view value) {
    Reserve(m_count + 1);
    const uint64_t h = Hash(key);
    Slot& s = m_slots[Probe(m_slots, m_mask, h, key)];
    if (s.hash) return false;
    s = {h, key, value};
    ++m_count;
    return true;
  }
  const std::string_view* Find(std::string_view key) const {
    if (m_slots.empty()) return nullptr;
    const Slot& s = m_slots[Probe(m_slots, m_mask, Hash(key), key)];
    return s.hash ? &s.value : nullptr;
  }
  size_t size() const { return m_count; }
  void clear() {
    m_slots.clear();
    m_mask = m_count = 0;
  }
  void swap(rtDataTextMap& o) noexcept {
    m_slots.swap(o.m_slots);
    std::swap(m_mask, o.m_mask);
    std::swap(m_count, o.m_count);
  }

 private:
  struct Slot {
    uint64_t hash = 0;  // 0: free
    std::string_view key, value;
  };
  static uint64_t Hash(std::string_view s) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 29;
    }
    uint64_t w = 0;
    if (s.size() > i) std::memcpy(&w, s.data() + i, s.size() - i);
    return rtDataDetail::Mix64(h ^ w) | 1;
  }
  // The slot holding the key, or the free slot where it would go.
  static size_t Probe(const std::vector<Slot>& slots, size_t mask, uint64_t h, std::string_view key) {
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = slots[i];
      if (!s.hash || (s.hash == h && s.key == key)) return i;
    }
  }
  void Grow(size_t n) {
    size_t cap = 16;
    while (cap * 3 < n * 4) cap *= 2;
    if (cap < m_slots.size() * 2) cap = m_slots.size() * 2;
    std::vector<Slot> slots(cap);
    for (const Slot& s : m_slots)
      if (s.hash) slots[Probe(slots, cap - 1, s.hash, s.key)] = s;
    m_slots.swap(slots);
    m_mask = cap - 1;
  }

  std::vector<Slot> m_slots;
  size_t m_mask = 0, m_count = 0;
};
