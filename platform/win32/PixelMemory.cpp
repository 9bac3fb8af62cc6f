#include "../memory/PixelMemory.h"

#include <windows.h>

// Committed on its own, the block is zeroed by Windows page by page as it is first touched.
void* pixelMemory::mapBlock(std::size_t bytes) {
    if (void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))
        return block;
    throw std::bad_alloc();
}

void pixelMemory::unmapBlock(void* block, std::size_t) noexcept {
    VirtualFree(block, 0, MEM_RELEASE);
}
