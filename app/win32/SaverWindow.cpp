#include "SaverWindow.h"

#include <windowsx.h>

#include <cstring>
#include <stdexcept>

namespace {
constexpr const wchar_t* className = L"OrvaneSaver";

RECT virtualScreen() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
            top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}
} // namespace

SaverWindow::SaverWindow(Platform& platform, ErrorReporter report)
    : systemPlatform(platform), report(std::move(report)) {
    // One saver at a time in a session: a second start (the system's timer and a user's "/s"
    // together) would lay a second window over the first, and one key would end only one.
    running = CreateMutexW(nullptr, FALSE, L"Local\\OrvaneSaverRunning");
    if (running && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(running);
        running = nullptr;
        return;
    }
    registerWindowClass(className, &ownedWindowProcedure<SaverWindow>, nullptr);
    const RECT screen = virtualScreen();
    CreateWindowExW(WS_EX_TOPMOST, className, L"Orvane", WS_POPUP, screen.left, screen.top,
                    screen.right - screen.left, screen.bottom - screen.top, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (!handle)
        throw std::runtime_error("The saver's window could not be made.");
    ShowWindow(handle, SW_SHOW);
    SetForegroundWindow(handle);
    guarded(this->report, [this] { behaviour.FormShow(); });
}

SaverWindow::~SaverWindow() {
    if (running)
        CloseHandle(running);
}

void SaverWindow::setScreenSaverRunning(bool running) {
    SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, nullptr, 0);
}

// The console's display: 0 off, 1 on, 2 dimmed (still seen). Registering sends the current
// state at once, and every change after it.
void SaverWindow::displayStateChanged(const POWERBROADCAST_SETTING& setting) {
    if (!IsEqualGUID(setting.PowerSetting, GUID_CONSOLE_DISPLAY_STATE) ||
        setting.DataLength < sizeof(DWORD))
        return;
    DWORD state = 0;
    std::memcpy(&state, setting.Data, sizeof(state));
    behaviour.running.setDisplayOn(state != 0);
}

void SaverWindow::coverVirtualScreen() {
    const RECT screen = virtualScreen();
    SetWindowPos(handle, HWND_TOPMOST, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_NOACTIVATE);
}

LRESULT SaverWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && displayNotification) {
        UnregisterPowerSettingNotification(displayNotification);
        displayNotification = nullptr;
    }
    if (const auto answer = answerShared(message, behaviour, report))
        return *answer;
    switch (message) {
    case WM_CREATE:
        guarded(report, [this] { behaviour.FormCreate(); });
        displayNotification = RegisterPowerSettingNotification(handle, &GUID_CONSOLE_DISPLAY_STATE,
                                                               DEVICE_NOTIFY_WINDOW_HANDLE);
        return 0;
    case WM_POWERBROADCAST:
        if (wParam == PBT_POWERSETTINGCHANGE && lParam)
            displayStateChanged(*reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam));
        return TRUE;
    case WM_DISPLAYCHANGE: // monitors came, went or changed: cover them all again
        coverVirtualScreen();
        return 0;
    case WM_ACTIVATEAPP:
        // Another program took the foreground: keys typed now would go to it, unseen under the
        // saver. Windows' own savers end here too.
        if (!wParam)
            PostMessageW(handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        guarded(report, [this] { behaviour.FormKeyDown(); });
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        guarded(report, [this] { behaviour.Image1MouseDown(); });
        return 0;
    case WM_MOUSEMOVE:
        guarded(report, [this, lParam] {
            behaviour.Image1MouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        });
        return 0;
    case WM_SETCURSOR:
        SetCursor(nullptr); // no pointer over the saver
        return TRUE;
    case WM_PAINT:
        paintPicture(handle, picture);
        return 0;
    default:
        return DefWindowProcW(handle, message, wParam, lParam);
    }
}
