/*
 * Maps large pixel blocks as private anonymous memory, which the kernel zeroes, and unmaps them by
 * the same length so that no pages stay behind.
 */
#include "../memory/PixelMemory.h"

#include <sys/mman.h>

void* pixelMemory::mapBlock(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE); // a hint: without large pages the block still works
#endif
    return block;
}

void pixelMemory::unmapBlock(void* block, std::size_t bytes) noexcept {
    munmap(block, bytes);
}
