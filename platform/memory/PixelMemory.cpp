/*
 * Takes small blocks from the heap and large ones from mapBlock; release repeats the size test to
 * choose the matching way back.
 */
#include "PixelMemory.h"

#include <cstdlib>

void* pixelMemory::allocate(std::size_t bytes) {
    if (bytes >= mappedFrom)
        return mapBlock(bytes);
    // calloc may return null for zero bytes, which would pass for a failure here.
    if (void* block = std::calloc(bytes == 0 ? 1 : bytes, 1))
        return block;
    throw std::bad_alloc();
}

void pixelMemory::release(void* block, std::size_t bytes) noexcept {
    if (!block)
        return;
    if (bytes < mappedFrom)
        std::free(block);
    else
        unmapBlock(block, bytes);
}
