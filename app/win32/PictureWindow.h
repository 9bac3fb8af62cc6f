#pragma once
#include <windows.h>

#include <optional>

#include "app/Guarded.h"
#include "platform/win32/Win32Image.h"

// What the saver's and the preview's windows share: the window, once made, and the picture that
// the scene draws and the window's paint shows.
class PictureWindow {
public:
    HWND window() const { return handle; }
    // For ownedWindowProcedure.
    void attach(HWND window) {
        handle = window;
        picture.attach(window);
    }

protected:
    // The messages that the saver and the preview answer alike, handed to their form: the
    // window's end, which ends the program (for a preview also when its host is destroyed and
    // takes its children with it); a new size; and no background to erase, since the picture
    // covers the window. Nothing for any other message.
    template <class Form>
    std::optional<LRESULT> answerShared(UINT message, Form& form, const ErrorReporter& report) {
        switch (message) {
        case WM_DESTROY:
            guarded(report, [&] { form.FormDestroy(); });
            PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            guarded(report, [&] { form.FormResize(); });
            return 0;
        case WM_ERASEBKGND:
            return 1;
        default:
            return std::nullopt;
        }
    }

    HWND handle = nullptr;
    Win32Image picture;
};
