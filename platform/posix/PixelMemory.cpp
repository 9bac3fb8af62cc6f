#include "../PixelMemory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {
// Blocks from this size on are mapped on their own (and given back to the system when
// released); smaller ones come from the heap.
constexpr std::size_t mappedFrom = std::size_t{1} << 20;
} // namespace

void* pixelMemory::allocate(std::size_t bytes) {
    if (bytes < mappedFrom) {
        if (void* block = std::calloc(bytes == 0 ? 1 : bytes, 1))
            return block;
        throw std::bad_alloc();
    }
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE); // a hint: without large pages the block still works
#endif
    return block;
}

void pixelMemory::release(void* block, std::size_t bytes) noexcept {
    if (!block)
        return;
    if (bytes < mappedFrom)
        std::free(block);
    else
        munmap(block, bytes);
}
