#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/SizedImageControl.h"

struct wl_buffer;
struct wl_shm;

// The image control of the Wayland shell: the picture lives in two buffers of memory shared
// with the compositor (wl_shm), and the scene draws straight into the one that the compositor
// is not showing. No copy of the picture is ever made: presenting a frame hands its buffer over
// and the next frame draws into the other one, once the compositor has let go of it.
//
// Words 0x00RRGGBB in the machine's byte order are what WL_SHM_FORMAT_XRGB8888 holds.
class ShmImage : public SizedImageControl {
public:
    explicit ShmImage(wl_shm* shm) : SizedImageControl(0, 0), shm(shm) {}
    ~ShmImage() override;
    ShmImage(const ShmImage&) = delete;
    ShmImage& operator=(const ShmImage&) = delete;

    // New, black buffers of this size (the system hands out fresh shared memory zeroed).
    void setPictureSize(int width, int height) override;
    // Rows of the buffer that the next frame goes into; they stay fixed until present().
    std::uint32_t* scanLine(int row) override {
        return buffers[back].pixels + static_cast<std::size_t>(row) * widthOfPicture;
    }
    void invalidate() override {} // the shell presents each frame itself

    // Whether a frame can be drawn now: there is a picture, and the compositor has given back
    // the buffer that it goes into.
    bool canDraw() const { return buffers[back].buffer && !buffers[back].busy; }
    // The buffer just drawn, for the surface to show; the next frame goes into the other one.
    wl_buffer* present();

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint32_t* pixels = nullptr;
        bool busy = false; // the compositor may still read it
    };
    void dropBuffers();

    wl_shm* shm;
    Buffer buffers[2];
    int back = 0;
    void* memory = nullptr;
    std::size_t bytes = 0;
};
