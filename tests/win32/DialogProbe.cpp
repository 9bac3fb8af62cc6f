// Looks into the settings dialog that another process shows, as the dialog manager sees it:
// which control has the focus, the order that Tab and Shift+Tab take from there, and the texts
// of the count's label and of the count, and whether the focus is drawn. Control numbers are the
// resource's.
//   DialogProbe   prints "focus F tab A B C D E back A B C D E label TEXT count TEXT mark shown"
// (Wine shows no text of a dialog to the X server's tools, so the dialog is read from inside.)
#include <windows.h>

#include <cstdio>
#include <initializer_list>

#include "app/win32/resource.h"

namespace {
void printText(HWND dialog, const char* name, int control) {
    wchar_t text[128] = L"";
    GetWindowTextW(GetDlgItem(dialog, control), text, 128);
    std::printf(" %s %ls", name, text);
}
} // namespace

int main() {
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 100 && !dialog; ++attempt, Sleep(100))
        dialog = FindWindowW(L"#32770", L"Settings");
    if (!dialog) {
        std::printf("no settings dialog\n");
        return 1;
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread);
    HWND focus = thread.hwndFocus;
    std::printf("focus %d", GetDlgCtrlID(focus));
    for (BOOL back : {FALSE, TRUE}) {
        std::printf(back ? " back" : " tab");
        HWND control = focus;
        for (int step = 0; step < 5; ++step) {
            std::printf(" %d", GetDlgCtrlID(control));
            control = GetNextDlgTabItem(dialog, control, back);
        }
    }
    printText(dialog, "label", IDC_MOONS_LABEL);
    printText(dialog, "count", IDC_MOONS_COUNT);
    // Whether the focused control draws its focus, or waits for a first key to do so.
    const auto state = SendMessageW(focus, WM_QUERYUISTATE, 0, 0);
    std::printf(" mark %s\n", state & UISF_HIDEFOCUS ? "hidden" : "shown");
    return 0;
}
