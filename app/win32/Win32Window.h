#pragma once
#include <windows.h>

#include <string>

#include "app/Guarded.h"

// What the Win32 windows share: their error box and the way a window procedure finds the
// object that it belongs to.
ErrorReporter errorBox();

// Registers a window class once, with the given procedure.
void registerWindowClass(const wchar_t* name, WNDPROC procedure, HCURSOR cursor);

class Win32Image;

// Shows a picture in a window, for its WM_PAINT.
void paintPicture(HWND window, const Win32Image& picture);

// The window procedure of a class whose windows each belong to an Owner object, passed as the
// creation parameter: it hands the window to Owner::attach when it is made (WM_NCCREATE), and
// every message from then on to Owner::handleMessage.
template <class Owner>
LRESULT CALLBACK ownedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        owner->attach(window);
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return owner ? owner->handleMessage(message, wParam, lParam)
                 : DefWindowProcW(window, message, wParam, lParam);
}
