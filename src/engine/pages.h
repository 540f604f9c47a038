// Large zero-filled blocks straight from the system, in large pages where the system gives them on request,
// so a big table read at random misses the address cache less.
#pragma once

#include <cstddef>

namespace engine {

// At least bytes of zeros, or null when the system refuses.
void* AllocateZeroedPages(size_t bytes);
// Gives back a block of AllocateZeroedPages with the same size.
void FreePages(void* block, size_t bytes);

}  // namespace engine
