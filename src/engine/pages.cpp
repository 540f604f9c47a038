/*
 * Hands out and takes back zero-filled memory blocks, using mmap on Linux and the C heap
 * elsewhere.
 */
#include "engine/pages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

#if defined(__linux__)
void* AllocateZeroedPages(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, which is not null, so it is translated for callers.
  if (p == MAP_FAILED) return nullptr;
#if defined(MADV_HUGEPAGE)
  madvise(p, bytes, MADV_HUGEPAGE);  // a hint: without large pages the block is still good
#endif
  return p;
}

void FreePages(void* block, size_t bytes) {
  if (block) munmap(block, bytes);
}
#else
void* AllocateZeroedPages(size_t bytes) { return std::calloc(bytes, 1); }

void FreePages(void* block, size_t) { std::free(block); }
#endif

}  // namespace engine
