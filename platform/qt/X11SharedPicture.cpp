#include "X11SharedPicture.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace {
// Whether the server stores a ZPixmap of depth 24 at 32 bits a pixel in this machine's byte
// order, as the picture's words are.
bool wordsAreNative(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const std::uint32_t one = 1;
    const bool littleEndian = *reinterpret_cast<const std::uint8_t*>(&one) == 1;
    const std::uint8_t machineOrder =
        littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != machineOrder)
        return false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
        if (f.data->depth == 24)
            return f.data->bits_per_pixel == 32;
    return false;
}

// Asked before any request of the extension, since one that the server lacks breaks the
// connection. The connection keeps the answer: only the first call asks the server.
bool serverShares(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    return extension && extension->present;
}
} // namespace

const char* X11SharedPicture::refusal(xcb_connection_t* connection) {
    if (!connection)
        return "there is no X server";
    if (!serverShares(connection))
        return "the X server shares no memory with this program (MIT-SHM)";
    if (!wordsAreNative(connection))
        return "the X server keeps pictures in another pixel format than 24-bit words";
    return nullptr;
}

std::unique_ptr<X11SharedPicture> X11SharedPicture::create(xcb_connection_t* connection,
                                                           int width, int height) {
    if (width <= 0 || height <= 0 || refusal(connection))
        return nullptr;
    std::unique_ptr<X11SharedPicture> picture(new X11SharedPicture(connection, width, height));
    return picture->memory ? std::move(picture) : nullptr;
}

X11SharedPicture::X11SharedPicture(xcb_connection_t* connection, int width, int height)
    : connection(connection), width(width), height(height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    // Readable and writable by this user only; the server runs as someone else but is given
    // the memory by its id, over the connection.
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return;
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return;
    }
    segment = xcb_generate_id(connection);
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, id, 0));
    // Marked for removal at once: the system frees the memory when both sides have let go,
    // also when the program ends without a word.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(at);
        segment = 0;
        return;
    }
    memory = static_cast<std::uint32_t*>(at); // fresh shared memory is zeroed: black
}

X11SharedPicture::~X11SharedPicture() {
    if (context)
        xcb_free_gc(connection, context);
    if (segment)
        xcb_shm_detach(connection, segment);
    if (memory) {
        // The server lets go of the memory once it has handled the detach; ours may go now.
        xcb_flush(connection);
        shmdt(memory);
    }
}

bool X11SharedPicture::show(std::uint32_t window, int left, int top, int right, int bottom) {
    constexpr std::uint8_t pictureDepth = 24;
    left = std::max(left, 0);
    top = std::max(top, 0);
    const int w = std::min(right, width) - left, h = std::min(bottom, height) - top;
    if (window == 0)
        return false;
    if (window != contextWindow) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        if (!geometry)
            return false;
        const std::uint8_t windowDepth = geometry->depth;
        std::free(geometry);
        if (windowDepth != pictureDepth)
            return false;
        if (context)
            xcb_free_gc(connection, context);
        context = xcb_generate_id(connection);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(connection, context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        contextWindow = window;
    }
    if (w <= 0 || h <= 0)
        return true;
    xcb_shm_put_image(connection, window, context, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(left),
                      static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(w),
                      static_cast<std::uint16_t>(h), static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), pictureDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                      segment, 0);
    return true;
}

void X11SharedPicture::waitUntilRead() {
    // A round trip: the server answers only once it has handled every request before it.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
