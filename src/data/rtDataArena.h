// The store's memory for rows and link targets: blocks taken from the heap and handed out front to back.
// Nothing is freed one by one; Release gives every block back (the owner runs the rows' destructors
// first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

class rtDataArena {
 public:
  rtDataArena() = default;
  rtDataArena(const rtDataArena&) = delete;
  rtDataArena& operator=(const rtDataArena&) = delete;
  ~rtDataArena() { Release(); }

  // n bytes aligned to align (a power of two, at most 16).
  void* Allocate(size_t n, size_t align) {
    uintptr_t p = (m_next + (align - 1)) & ~static_cast<uintptr_t>(align - 1);
    if (p + n > m_end) return AllocateSlow(n, align);
    m_next = p + n;
    return reinterpret_cast<void*>(p);
  }
  // Grows the block that ends exactly at the last allocation by n bytes, when there is room.
  bool Extend(const void* end, size_t n) {
    if (reinterpret_cast<uintptr_t>(end) != m_next || m_next + n > m_end) return false;
    m_next += n;
    return true;
  }
  template <class T>
  T* AllocateArray(size_t n) {
    return static_cast<T*>(Allocate(n * sizeof(T), alignof(T)));
  }

  void Release() {
    while (m_blocks) {
      Block* b = m_blocks;
      m_blocks = b->prev;
      std::free(b);
    }
    m_next = m_end = 0;
  }

 private:
  struct alignas(16) Block {
    Block* prev;
  };
  // Blocks stay below the size the heap serves from fresh mappings, so memory given back by one store
  // is found again by the next.
  static constexpr size_t kBlockBytes = size_t(96) << 10;

  [[gnu::noinline]] void* AllocateSlow(size_t n, size_t align) {
    size_t bytes = sizeof(Block) + n + align;
    if (bytes < kBlockBytes) bytes = kBlockBytes;
    auto* b = static_cast<Block*>(std::malloc(bytes));
    if (!b) throw std::bad_alloc();
    b->prev = m_blocks;
    m_blocks = b;
    m_next = reinterpret_cast<uintptr_t>(b + 1);
    m_end = reinterpret_cast<uintptr_t>(b) + bytes;
    return Allocate(n, align);
  }

  Block* m_blocks = nullptr;
  uintptr_t m_next = 0;
  uintptr_t m_end = 0;
};
