#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Memory for the per-pixel buffers, which run to hundreds of megabytes on a large screen.
//
// The system hands out such memory already zeroed and maps it only when it is first written,
// so the buffers are never cleared by the program: each is written in full by the rebuild that
// sizes it, and the page faults of fresh memory fall into the parallel workers that write it,
// not onto the thread that sizes it. Where the system offers large pages, blocks of this size
// ask for them: a 4K screen's buffers then take a few hundred faults instead of a hundred
// thousand.
namespace pixelMemory {
// `bytes` of zeroed memory, aligned for any element; throws std::bad_alloc when there is none.
void* allocate(std::size_t bytes);
// Gives back a block from allocate, with the size it was asked for.
void release(void* block, std::size_t bytes) noexcept;

// Blocks from this size on are mapped on their own, from each system's own calls (and given back
// to the system when released); smaller ones come from the heap.
constexpr std::size_t mappedFrom = std::size_t{1} << 20;
// Each system's: a zeroed block of `bytes` (at least mappedFrom), mapped on its own, and its
// release.
void* mapBlock(std::size_t bytes);
void unmapBlock(void* block, std::size_t bytes) noexcept;
} // namespace pixelMemory

// The allocator of the pixel buffers. Elements made without a value are left as the memory
// holds them: zero in fresh memory. So a buffer grown by resize is not written twice; its owner
// writes every element after each resize.
template <class T> class PixelAllocator {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "pixel buffers hold plain values");

public:
    using value_type = T;

    PixelAllocator() = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(pixelMemory::allocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        pixelMemory::release(block, count * sizeof(T));
    }

    template <class U> void construct(U*) noexcept {}
    template <class U, class... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

template <class T> using PixelBuffer = std::vector<T, PixelAllocator<T>>;

// Gives the buffer exactly `count` elements without copying what it held: a buffer whose size
// changes gets fresh memory (zeroed by the system), one whose size stays keeps its memory and
// contents. Either way the caller writes every element next.
template <class T> void resizeForOverwrite(PixelBuffer<T>& buffer, std::size_t count) {
    if (buffer.size() == count)
        return;
    PixelBuffer<T>().swap(buffer); // the old block goes first, so the two never add up
    buffer.resize(count);
}

// Makes `picture` width x height pixels, every one black (0): cleared in place when the size
// stays, fresh memory (black already) when it changes.
inline void resizeToBlack(PixelBuffer<std::uint32_t>& picture, int width, int height) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (picture.size() == count)
        std::fill(picture.begin(), picture.end(), 0u);
    else
        resizeForOverwrite(picture, count);
}
