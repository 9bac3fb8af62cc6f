/*
 * Keeps two equal pictures in one block of shared memory and swaps between them. setPictureSize()
 * rebuilds both; drawing goes into buffers[back], which present() marks busy before it flips back,
 * and the compositor's release event clears the mark. A caller therefore draws only while
 * canDraw() is true, and has to dispatch Wayland events for a busy buffer to come free.
 */
#include "ShmImage.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace {
const wl_buffer_listener bufferListener = {
    .release =
        [](void* data, wl_buffer* buffer) {
            static_cast<void>(buffer);
            *static_cast<bool*>(data) = false;
        },
};

std::system_error systemError(const std::string& what) {
    return std::system_error(errno, std::generic_category(), what);
}
} // namespace

ShmImage::~ShmImage() {
    dropBuffers();
}

void ShmImage::dropBuffers() {
    // A buffer the compositor still shows may go: it keeps what it needs until the next commit.
    for (Buffer& b : buffers) {
        if (b.buffer)
            wl_buffer_destroy(b.buffer);
        b = {};
    }
    if (memory)
        munmap(memory, bytes);
    memory = nullptr;
    bytes = 0;
    back = 0;
}

void ShmImage::setPictureSize(int width, int height) {
    dropBuffers();
    widthOfPicture = width;
    heightOfPicture = height;
    // With a zero or negative size no buffers exist, so canDraw() stays false.
    if (width <= 0 || height <= 0)
        return;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // At 320x200 the stride is 1280 bytes and one picture 256000, so the second buffer starts at
    // byte 256000 of 512000.
    const std::size_t one = stride * static_cast<std::size_t>(height);
    const int fd = memfd_create("orvane-picture", MFD_CLOEXEC);
    if (fd < 0)
        throw systemError("cannot make shared memory for the picture");
    if (ftruncate(fd, static_cast<off_t>(2 * one)) != 0) {
        // Built before close(), which may overwrite errno.
        const auto error = systemError("cannot size the picture's shared memory");
        close(fd);
        throw error;
    }
    memory = mmap(nullptr, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        memory = nullptr;
        const auto error = systemError("cannot map the picture's shared memory");
        close(fd);
        throw error;
    }
    bytes = 2 * one;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(2 * one));
    for (int i = 0; i < 2; ++i) {
        Buffer& b = buffers[i];
        b.pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(memory) + i * one);
        b.buffer =
            wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(i * one), width, height,
                                      static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
        // The listener holds the address of busy inside this object, so the Buffer must stay in
        // place while its wl_buffer lives.
        wl_buffer_add_listener(b.buffer, &bufferListener, &b.busy);
    }
    wl_shm_pool_destroy(pool); // the buffers keep the memory
    close(fd);
}

wl_buffer* ShmImage::present() {
    Buffer& shown = buffers[back];
    shown.busy = true;
    back = 1 - back;
    return shown.buffer;
}
