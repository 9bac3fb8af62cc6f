#pragma once
#include <windows.h>

#include "platform/ImageControl.h"

// The image control on Win32: the client area of a window, and a DIB section as its picture.
// The section's rows stay where they are until the next resize, so the workers of a pass can
// each take their own rows.
class Win32Image : public ImageControl {
public:
    Win32Image() = default;
    ~Win32Image() override;
    Win32Image(const Win32Image&) = delete;
    Win32Image& operator=(const Win32Image&) = delete;

    void attach(HWND window) { control = window; }
    HWND window() const { return control; }

    int width() const override;
    int height() const override;
    void setPictureSize(int width, int height) override;
    int pictureWidth() const override { return widthOfPicture; }
    int pictureHeight() const override { return heightOfPicture; }
    std::uint32_t* scanLine(int row) override {
        return bits + static_cast<std::size_t>(row) * widthOfPicture;
    }
    void invalidate() override;

    // Paints the picture into the window's device context (in WM_PAINT).
    void paint(HDC target) const;
    // A memory device context with the picture selected, for drawing text over it.
    HDC canvas();

private:
    HWND control = nullptr;
    HBITMAP section = nullptr;
    HDC memory = nullptr;
    HGDIOBJ previous = nullptr;
    std::uint32_t* bits = nullptr;
    int widthOfPicture = 0;
    int heightOfPicture = 0;
};
