#pragma once
#include <windows.h>

#include <string>

#include "app/Guarded.h"

// What the Win32 windows share: their error box and the way a window procedure finds the
// object that it belongs to.
ErrorReporter errorBox();

// Registers a window class once, with `Owner::windowProcedure` as its procedure.
void registerWindowClass(const wchar_t* name, WNDPROC procedure, HCURSOR cursor);

// The object stored with a window at its creation (WM_NCCREATE), or null before that.
template <class Owner> Owner* ownerOf(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return owner;
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
