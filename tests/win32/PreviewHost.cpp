// A stand-in for the system's screen-saver settings: a window whose handle it prints, for the
// preview to draw in. After four seconds it prints what child window it has, where and how big;
// then, if asked, it sends the preview a system command, or destroys itself, or hides (or
// minimises) itself and shows itself again five seconds later, saying "hidden" and "shown".
//   PreviewHost WIDTH HEIGHT [syscommand|destroy|hide|minimise] [AFTER_MS]
// (Wine shows no pixels of a child window that another process draws, so its place and size
// are what can be checked there.)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* action = "";

void describeChild(HWND window) {
    HWND child = FindWindowExW(window, nullptr, nullptr, nullptr);
    RECT bounds{};
    wchar_t name[64] = L"none";
    if (child) {
        GetWindowRect(child, &bounds);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
        GetClassNameW(child, name, 64);
    }
    std::printf("child %ls %ldx%ld at %ld,%ld visible=%d\n", name, bounds.right - bounds.left,
                bounds.bottom - bounds.top, bounds.left, bounds.top,
                child ? IsWindowVisible(child) : 0);
    std::fflush(stdout);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == 2) {
        KillTimer(window, 2);
        describeChild(window);
        return 0;
    }
    if (message == WM_TIMER && wParam == 3) {
        KillTimer(window, 3);
        ShowWindow(window, std::strcmp(action, "hide") == 0 ? SW_SHOWNA : SW_RESTORE);
        std::printf("shown\n");
        std::fflush(stdout);
        return 0;
    }
    if (message == WM_TIMER) {
        KillTimer(window, 1);
        if (std::strcmp(action, "syscommand") == 0) {
            if (HWND preview = FindWindowExW(window, nullptr, nullptr, nullptr))
                SendMessageW(preview, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (std::strcmp(action, "destroy") == 0) {
            DestroyWindow(window);
        } else if (std::strcmp(action, "hide") == 0 || std::strcmp(action, "minimise") == 0) {
            ShowWindow(window, std::strcmp(action, "hide") == 0 ? SW_HIDE : SW_MINIMIZE);
            std::printf("hidden\n");
            std::fflush(stdout);
            SetTimer(window, 3, 5000, nullptr);
        }
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

int main(int argc, char** argv) {
    const int width = argc > 1 ? std::atoi(argv[1]) : 320;
    const int height = argc > 2 ? std::atoi(argv[2]) : 240;
    action = argc > 3 ? argv[3] : "";
    const UINT after = argc > 4 ? static_cast<UINT>(std::atoi(argv[4])) : 3000;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = L"PreviewHost";
    RegisterClassW(&windowClass);
    HWND host = CreateWindowExW(0, L"PreviewHost", L"Preview host",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 60, 60, width, height,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(host)));
    std::fflush(stdout);
    SetTimer(host, 2, 4000, nullptr);
    if (*action)
        SetTimer(host, 1, after, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
