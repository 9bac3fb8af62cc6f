// A stand-in for the system's screen-saver settings: a window whose handle it prints, for the
// preview to draw in. After four seconds (or once a child window comes, up to 20 s) it prints
// what child window it has, where and how big,
// and its own client area's size; then, if asked, it sends the preview a system command, or
// destroys itself, or hides (or minimises) itself and shows itself again five seconds later,
// saying "hidden" and "shown", or takes the foreground ("foreground"), or resizes its client area
// to 0x0, 1x1 and 500x400, describing its child 1.5 s after each. With "resize" it has a caption
// and a border, so that its client area is smaller than the window.
//   PreviewHost WIDTH HEIGHT [syscommand|destroy|hide|minimise|foreground|resize] [AFTER_MS]
// (Wine shows no pixels of a child window that another process draws, so its place and size
// are what can be checked there.)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* action = "";
DWORD startTicks = 0;

void describeChild(HWND window) {
    HWND child = FindWindowExW(window, nullptr, nullptr, nullptr);
    RECT bounds{};
    wchar_t name[64] = L"none";
    if (child) {
        GetWindowRect(child, &bounds);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
        GetClassNameW(child, name, 64);
    }
    RECT inside{};
    GetClientRect(window, &inside);
    std::printf("child %ls %ldx%ld at %ld,%ld visible=%d in client %ldx%ld\n", name,
                bounds.right - bounds.left, bounds.bottom - bounds.top, bounds.left, bounds.top,
                child ? IsWindowVisible(child) : 0, inside.right, inside.bottom);
    std::fflush(stdout);
}

DWORD style() {
    return WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN |
           (std::strcmp(action, "resize") == 0 ? WS_CAPTION : 0);
}

// Gives the window a client area of the size.
void resizeClient(HWND window, int width, int height) {
    RECT outer{0, 0, width, height};
    AdjustWindowRect(&outer, style(), FALSE);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static int resizes = 0;
    if (message == WM_TIMER && wParam == 4) { // the resizes, one every 1.5 s
        const int sizes[][2] = {{0, 0}, {1, 1}, {500, 400}};
        if (resizes > 0)
            describeChild(window);
        if (resizes == 3) {
            KillTimer(window, 4);
            return 0;
        }
        resizeClient(window, sizes[resizes][0], sizes[resizes][1]);
        ++resizes;
        return 0;
    }
    // A preview that starts slowly (a busy machine starts Wine's processes in seconds) is waited
    // for, up to 20 s, before its window is described or closed.
    const bool waitForChild = !FindWindowExW(window, nullptr, nullptr, nullptr) &&
                              GetTickCount() - startTicks < 20000;
    if (message == WM_TIMER && wParam == 2) {
        if (waitForChild) {
            SetTimer(window, 2, 250, nullptr);
            return 0;
        }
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
        const bool needsChild =
            std::strcmp(action, "syscommand") == 0 || std::strcmp(action, "destroy") == 0;
        if (needsChild && waitForChild) {
            SetTimer(window, 1, 250, nullptr);
            return 0;
        }
        KillTimer(window, 1);
        if (std::strcmp(action, "syscommand") == 0) {
            if (HWND preview = FindWindowExW(window, nullptr, nullptr, nullptr))
                SendMessageW(preview, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (std::strcmp(action, "destroy") == 0) {
            DestroyWindow(window);
        } else if (std::strcmp(action, "foreground") == 0) {
            SetForegroundWindow(window);
            std::printf("foreground\n");
            std::fflush(stdout);
        } else if (std::strcmp(action, "resize") == 0) {
            SetTimer(window, 4, 1500, nullptr);
            SendMessageW(window, WM_TIMER, 4, 0);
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
    startTicks = GetTickCount();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = L"PreviewHost";
    RegisterClassW(&windowClass);
    HWND host = CreateWindowExW(0, L"PreviewHost", L"Preview host", style(), 60, 60, width, height,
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
