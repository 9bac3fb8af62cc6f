#include "PreviewWindow.h"

#include <stdexcept>

namespace {
constexpr const wchar_t* className = L"OrvanePreview";

HWND windowOf(long long number) {
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(number));
}
} // namespace

PreviewWindow::PreviewWindow(Platform& platform, std::string hostArgument, ErrorReporter report)
    : systemPlatform(platform), report(std::move(report)),
      behaviour(*this, std::move(hostArgument)) {
    registerWindowClass(className, &ownedWindowProcedure<PreviewWindow>,
                        LoadCursorW(nullptr, IDC_ARROW));
    behaviour.running.setWindowCheck([this] { checkHost(); });
    // Made on its own at its design size; FormCreate moves it into its host.
    CreateWindowExW(0, className, L"Orvane", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                    TForm2::designWidth, TForm2::designHeight, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (!handle)
        throw std::runtime_error("The preview's window could not be made.");
    ShowWindow(handle, SW_SHOWNA);
    guarded(this->report, [this] { behaviour.FormShow(); });
}

void PreviewWindow::setParentWindow(long long number) {
    HWND parent = windowOf(number);
    if (!IsWindow(parent))
        throw std::runtime_error("There is no window with the number " + std::to_string(number) +
                                 " to show the preview in.");
    SetWindowLongPtrW(handle, GWL_STYLE, WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE);
    SetParent(handle, parent);
    SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    host = parent;
}

void PreviewWindow::close() {
    // During WM_CREATE only a failure asks to close, and then no host was set: the end of
    // WM_CREATE closes the window for it.
    if (!creating)
        PostMessageW(handle, WM_CLOSE, 0, 0);
}

// The frame clock's checks watch the host (checkHost).
void PreviewWindow::watchHost(long long) {}

void PreviewWindow::checkHost() {
    if (!host)
        return;
    if (!IsWindow(handle)) {
        // Gone without a WM_DESTROY here: the system took it down with a host whose process
        // was killed. Nothing is left to draw in, so the program ends.
        guarded(report, [this] { behaviour.FormDestroy(); });
        PostQuitMessage(0);
        return;
    }
    if (!IsWindow(host)) {
        guarded(report, [this] { behaviour.hostAsksToClose(); });
        return;
    }
    // The host's client area may have been resized since: the preview fills it still.
    RECT inside{}, own{};
    GetClientRect(host, &inside);
    GetClientRect(handle, &own);
    if (inside.right != own.right || inside.bottom != own.bottom)
        setClientSize(inside.right, inside.bottom);
    // Hidden: this window or one above it lacks the visible style. Minimised: the top window.
    // Empty: a host of no size shows nothing.
    behaviour.running.setVisible(IsWindowVisible(handle) && !IsIconic(GetAncestor(host, GA_ROOT)) &&
                                 inside.right > 0 && inside.bottom > 0);
}

// What the preview fills: the host's client area, inside any frame and caption it has.
std::pair<int, int> PreviewWindow::hostSize(long long number) {
    RECT inside{};
    if (!GetClientRect(windowOf(number), &inside))
        throw std::runtime_error("The preview's host window has gone.");
    return {inside.right, inside.bottom};
}

void PreviewWindow::setClientSize(int width, int height) {
    SetWindowPos(handle, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT PreviewWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const auto answer = answerShared(message, behaviour, report))
        return *answer;
    switch (message) {
    case WM_CREATE:
        // The error box runs a message loop of its own: a WM_CLOSE posted before it would be
        // handled there, destroy this window, and the WM_QUIT of its end would take the box
        // down before anyone could read it. So nothing is posted until the box is closed.
        creating = true;
        guarded(report, [this] { behaviour.FormCreate(); });
        creating = false;
        // No usable window number: the message said so, and a preview with nowhere to draw
        // ends, rather than draw in the corner of the desktop where nothing can close it.
        if (!host)
            close();
        return 0;
    case WM_SYSCOMMAND: // whatever the command: the host wants the preview gone
        guarded(report, [this] { behaviour.hostAsksToClose(); });
        return 0;
    case WM_PAINT:
        paintPicture(handle, picture);
        // A host shown or restored again has the preview painted: draw again at once rather
        // than at the next check.
        if (!behaviour.running.ticking())
            checkHost();
        return 0;
    default:
        return DefWindowProcW(handle, message, wParam, lParam);
    }
}
