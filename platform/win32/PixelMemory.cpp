#include "../PixelMemory.h"

#include <windows.h>

#include <cstdlib>

namespace {
// Blocks from this size on are committed on their own, which Windows zeroes page by page as
// they are first touched; smaller ones come from the heap.
constexpr std::size_t mappedFrom = std::size_t{1} << 20;
} // namespace

void* pixelMemory::allocate(std::size_t bytes) {
    if (bytes < mappedFrom) {
        if (void* block = std::calloc(bytes == 0 ? 1 : bytes, 1))
            return block;
        throw std::bad_alloc();
    }
    if (void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))
        return block;
    throw std::bad_alloc();
}

void pixelMemory::release(void* block, std::size_t bytes) noexcept {
    if (!block)
        return;
    if (bytes < mappedFrom)
        std::free(block);
    else
        VirtualFree(block, 0, MEM_RELEASE);
}
