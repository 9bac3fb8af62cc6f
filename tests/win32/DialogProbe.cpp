// Looks into the settings dialog that another process shows, as the dialog manager sees it:
// which control has the focus, the order that Tab and Shift+Tab take from there, and the texts
// of the count's label and of the count, and whether the focus is drawn. Control numbers are the
// resource's.
//   DialogProbe   prints "focus F tab A B C D E back A B C D E label TEXT count TEXT mark shown"
// Or reads the text of Orvane's message box, waiting for one up to SECONDS (10 unless told):
//   DialogProbe message [SECONDS]   prints "message TEXT" (its lines joined by " / "), or
//                                   "no message"
// (Wine shows no text of a dialog to the X server's tools, so the dialog is read from inside.)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "app/win32/resource.h"

namespace {
void printText(HWND dialog, const char* name, int control) {
    wchar_t text[128] = L"";
    GetWindowTextW(GetDlgItem(dialog, control), text, 128);
    std::printf(" %s %ls", name, text);
}

// The message box's text: the longest text of its static controls (the other holds the icon).
BOOL CALLBACK longestStatic(HWND control, LPARAM found) {
    wchar_t name[16] = L"", text[1024] = L"";
    GetClassNameW(control, name, 16);
    GetWindowTextW(control, text, 1024);
    auto& longest = *reinterpret_cast<std::wstring*>(found);
    if (_wcsicmp(name, L"Static") == 0 && std::wcslen(text) > longest.size())
        longest = text;
    return TRUE;
}

int printMessage(int seconds) {
    HWND box = nullptr;
    for (int attempt = 0; attempt < seconds * 10 && !box; ++attempt, Sleep(100))
        box = FindWindowW(L"#32770", L"Orvane");
    if (!box) {
        std::printf("no message\n");
        return 1;
    }
    std::wstring text;
    EnumChildWindows(box, longestStatic, reinterpret_cast<LPARAM>(&text));
    std::wstring line;
    for (const wchar_t c : text)
        if (c == L'\n')
            line += L" / ";
        else if (c != L'\r')
            line += c;
    std::printf("message %ls\n", line.c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "message") == 0)
        return printMessage(argc > 2 ? std::atoi(argv[2]) : 10);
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
