#include "SettingsDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Dpi.h"
#include "Glyphs.h"
#include "platform/win32/WideText.h"
#include "resource.h"

namespace {
constexpr const wchar_t* pictureClass = L"OrvanePicture";
constexpr int minimumMoons = TForm3::minimumMoons, maximumMoons = TForm3::maximumMoons;
} // namespace

SettingsDialog::SettingsDialog(Platform& platform, HWND owner, ErrorReporter report)
    : systemPlatform(platform), report(std::move(report)), owner(owner) {
    registerWindowClass(pictureClass, &SettingsDialog::pictureProcedure,
                        LoadCursorW(nullptr, IDC_ARROW));
    CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SETTINGS), owner,
                       &SettingsDialog::dialogProcedure, reinterpret_cast<LPARAM>(this));
    if (!dialog)
        throw std::runtime_error("The settings dialog could not be made.");
    // The focus shows from the start rather than after a first key, as it would for a dialog
    // opened with the mouse: the track bar that has it shows it in no other way, and its first
    // key already changes the count.
    SendMessageW(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    ShowWindow(dialog, SW_SHOW);
    guarded(this->report, [this] { behaviour.FormShow(); });
}

SettingsDialog::~SettingsDialog() {
    for (HICON icon : {okGlyph, cancelGlyph, smallIcon, bigIcon})
        if (icon)
            DestroyIcon(icon);
}

INT_PTR CALLBACK SettingsDialog::dialogProcedure(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<SettingsDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->dialog = window;
        self->initialise();
        return TRUE;
    }
    auto* self = reinterpret_cast<SettingsDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    return self ? self->handleMessage(message, wParam, lParam) : FALSE;
}

// The picture sits inside the sunken preview panel, one pixel in from its edge.
LRESULT CALLBACK SettingsDialog::pictureProcedure(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    auto* self = reinterpret_cast<SettingsDialog*>(GetWindowLongPtrW(GetParent(window), DWLP_USER));
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_PAINT && self) {
        paintPicture(window, self->picture);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void SettingsDialog::initialise() {
    RECT panel{};
    GetWindowRect(GetDlgItem(dialog, IDC_PREVIEW_PANEL), &panel);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&panel), 2);
    const int border = MulDiv(1, static_cast<int>(dpiOf(dialog)), USER_DEFAULT_SCREEN_DPI);
    HWND pictureWindow = CreateWindowExW(
        0, pictureClass, L"", WS_CHILD | WS_VISIBLE, panel.left + border, panel.top + border,
        panel.right - panel.left - 2 * border, panel.bottom - panel.top - 2 * border, dialog,
        nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowPos(pictureWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    picture.attach(pictureWindow);

    trackBar = GetDlgItem(dialog, IDC_MOONS);
    SendMessageW(trackBar, TBM_SETRANGEMIN, FALSE, minimumMoons);
    SendMessageW(trackBar, TBM_SETRANGEMAX, FALSE, maximumMoons);
    SendMessageW(trackBar, TBM_SETPAGESIZE, 0, TForm3::pageStep);
    SendMessageW(trackBar, TBM_SETLINESIZE, 0, 1);
    SendMessageW(trackBar, TBM_SETTICFREQ, TForm3::tickEvery, 0);
    SendMessageW(trackBar, TBM_SETPOS, TRUE, minimumMoons);
    shownPosition = minimumMoons;
    showCount();

    // The program's moon in the title bar and the task switcher, at the sizes that they show.
    for (const auto& [which, metric] :
         {std::pair{ICON_SMALL, SM_CXSMICON}, {ICON_BIG, SM_CXICON}}) {
        const int side = systemMetricForDpi(metric, dpiOf(dialog));
        auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON",
                                                  IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
        (which == ICON_SMALL ? smallIcon : bigIcon) = icon;
        SendMessageW(dialog, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    }

    const int glyph = systemMetricForDpi(SM_CXSMICON, dpiOf(dialog));
    okGlyph = tickGlyph(glyph);
    cancelGlyph = crossGlyph(glyph);
    SendDlgItemMessageW(dialog, IDOK, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(okGlyph));
    SendDlgItemMessageW(dialog, IDCANCEL, BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(cancelGlyph));

    guarded(report, [this] { behaviour.FormCreate(); });

    // Centred on the screen that it opens on.
    RECT bounds{};
    GetWindowRect(dialog, &bounds);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    SetWindowPos(dialog, nullptr,
                 work.left + (work.right - work.left - (bounds.right - bounds.left)) / 2,
                 work.top + (work.bottom - work.top - (bounds.bottom - bounds.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR SettingsDialog::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == trackBar && trackBarPosition() != shownPosition) {
            shownPosition = trackBarPosition();
            showCount();
            guarded(report, [this] { behaviour.TrackBar1Change(); });
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: // the button, or Enter
            guarded(report, [this] { behaviour.BitBtn1Click(); });
            return TRUE;
        case IDCANCEL: // the button, Esc, or the title bar's close: nothing is saved
            guarded(report, [this] { behaviour.BitBtn2Click(); });
            return TRUE;
        case IDC_SHOW_SUN:
            if (HIWORD(wParam) == BN_CLICKED)
                guarded(report, [this] { behaviour.CheckBox1Click(); });
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        guarded(report, [this] { behaviour.FormDestroy(); });
        PostQuitMessage(0);
        return TRUE;
    default:
        return FALSE;
    }
}

// The count beside the track bar, since the track bar itself shows no number.
void SettingsDialog::showCount() {
    SetDlgItemInt(dialog, IDC_MOONS_COUNT, static_cast<UINT>(trackBarPosition()), FALSE);
}

int SettingsDialog::trackBarPosition() const {
    return static_cast<int>(SendMessageW(trackBar, TBM_GETPOS, 0, 0));
}

// Setting the position in code sends no notification, so the change handler is called here,
// as a track bar's change event would be: only when the position actually moves.
void SettingsDialog::setTrackBarPosition(int position) {
    position = std::clamp(position, minimumMoons, maximumMoons);
    if (position == trackBarPosition())
        return;
    SendMessageW(trackBar, TBM_SETPOS, TRUE, position);
    shownPosition = position;
    showCount();
    behaviour.TrackBar1Change();
}

bool SettingsDialog::checkBoxChecked() const {
    return IsDlgButtonChecked(dialog, IDC_SHOW_SUN) == BST_CHECKED;
}

void SettingsDialog::setCheckBoxChecked(bool checked) {
    if (checked == checkBoxChecked())
        return;
    CheckDlgButton(dialog, IDC_SHOW_SUN, checked ? BST_CHECKED : BST_UNCHECKED);
    behaviour.CheckBox1Click();
}

// The window that is kept disabled while the dialog is open: its owner, as for any modal
// dialog, else the one in front.
std::intptr_t SettingsDialog::foregroundWindow() {
    return reinterpret_cast<std::intptr_t>(owner ? owner : GetForegroundWindow());
}

void SettingsDialog::enableWindow(std::intptr_t window, bool enabled) {
    EnableWindow(reinterpret_cast<HWND>(window), enabled);
}

void SettingsDialog::setForegroundWindow(std::intptr_t window) {
    SetForegroundWindow(reinterpret_cast<HWND>(window));
}

void SettingsDialog::drawText(const std::string& text, const TForm3::Font& font, int x, int y) {
    HDC dc = picture.canvas();
    if (!dc)
        return;
    // Sizes and places are meant at 96 dots per inch; on a scaled screen they grow with it.
    const int dpi = static_cast<int>(dpiOf(dialog));
    HFONT face =
        CreateFontW(-MulDiv(font.points, dpi, 72), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                    FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, wide(font.name).c_str());
    HGDIOBJ previous = SelectObject(dc, face);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    SetTextColor(dc, RGB(255, 255, 255));
    const std::wstring line = wide(text);
    TextOutW(dc, x, MulDiv(y, dpi, USER_DEFAULT_SCREEN_DPI), line.c_str(),
             static_cast<int>(line.size()));
    SelectObject(dc, previous);
    DeleteObject(face);
    GdiFlush();
}
