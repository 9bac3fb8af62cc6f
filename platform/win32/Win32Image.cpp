/*
 * Keeps the picture in a DIB section that is selected into a memory device context, so pixels
 * written through the bits pointer and text drawn by GDI land in the same memory. setPictureSize
 * builds section, pointer and context together; canvas lends the context out for drawing, and
 * paint copies it to the window.
 */
#include "Win32Image.h"

#include <cstring>
#include <new>

// The earlier object goes back into the context first, because GDI does not delete a bitmap that
// is still selected.
Win32Image::~Win32Image() {
    if (memory) {
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    if (section)
        DeleteObject(section);
}

int Win32Image::width() const {
    RECT client{};
    GetClientRect(control, &client);
    return client.right - client.left;
}

int Win32Image::height() const {
    RECT client{};
    GetClientRect(control, &client);
    return client.bottom - client.top;
}

// Row pointers taken before this call are dead after it. A width or height of zero or less leaves
// no picture, and paint then fills the window with black.
void Win32Image::setPictureSize(int width, int height) {
    if (memory) {
        SelectObject(memory, previous);
        DeleteDC(memory);
        memory = nullptr;
    }
    if (section) {
        DeleteObject(section);
        section = nullptr;
    }
    bits = nullptr;
    widthOfPicture = width;
    heightOfPicture = height;
    if (width <= 0 || height <= 0)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down: row 0 first, as the scene counts rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32; // words 0x00RRGGBB, bytes blue, green, red, 0
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!section)
        throw std::bad_alloc();
    bits = static_cast<std::uint32_t*>(pixels);
    std::memset(bits, 0, static_cast<std::size_t>(width) * height * 4);
    memory = CreateCompatibleDC(nullptr);
    previous = SelectObject(memory, section);
}

void Win32Image::invalidate() {
    InvalidateRect(control, nullptr, FALSE);
}

HDC Win32Image::canvas() {
    GdiFlush(); // what the workers wrote straight into the bits comes before any GDI drawing
    return memory;
}

void Win32Image::paint(HDC target) const {
    RECT client{};
    GetClientRect(control, &client);
    if (!memory) {
        FillRect(target, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    GdiFlush();
    BitBlt(target, 0, 0, widthOfPicture, heightOfPicture, memory, 0, 0, SRCCOPY);
}
