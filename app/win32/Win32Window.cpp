/*
 * Helpers for the program's windows: reporting an error, registering a class and answering
 * WM_PAINT.
 */
#include "Win32Window.h"

#include "app/ApplicationTitle.h"
#include "platform/win32/Win32Image.h"
#include "platform/win32/WideText.h"

ErrorReporter errorBox() {
    return [](const std::string& message) {
        // With no owner window, MB_TASKMODAL disables the thread's top-level windows until the box
        // is closed.
        MessageBoxW(nullptr, wide(message).c_str(), wide(applicationTitle).c_str(),
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    };
}

void registerWindowClass(const wchar_t* name, WNDPROC procedure, HCURSOR cursor) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // A name already registered keeps its first procedure and cursor; the new arguments are
    // ignored.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &windowClass))
        return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

void paintPicture(HWND window, const Win32Image& picture) {
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    picture.paint(dc);
    EndPaint(window, &paint);
}
