// Orvane.scr: the Windows screen saver. "/s" runs the saver, "/p HWND" the preview inside the
// system's settings window, "/c:HWND" the settings dialog owned by that window, anything else
// the settings dialog on its own (app/ModeChoice.h lists every spelling).
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PreviewWindow.h"
#include "SaverWindow.h"
#include "SettingsDialog.h"
#include "Win32Window.h"
#include "app/ModeChoice.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Platform.h"

namespace {
std::vector<std::string> commandLineArguments() {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) // the first is the program itself
        arguments.push_back(narrow(words[i]));
    LocalFree(words);
    return arguments;
}

// The window that the settings dialog belongs to: the one that "/c:HWND" names, when it is one.
HWND ownerWindow(const std::string& number) {
    if (number.empty())
        return nullptr;
    try {
        HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(windowNumber(number)));
        return IsWindow(window) ? window : nullptr;
    } catch (const std::invalid_argument&) {
        return nullptr; // the dialog still opens, on its own
    }
}

void runMessageLoop(HWND dialog) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &message))
            continue; // Tab, Enter and Esc in the dialog
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::vector<std::string> arguments = commandLineArguments();
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    Win32Platform windowsPlatform;
    Platform& platform = windowsPlatform.platform;
    const ErrorReporter report = errorBox();
    guarded(report, [&] {
        const Invocation invoked = invocation(arguments);
        switch (invoked.mode) {
        case Mode::saver: {
            SaverWindow saver(platform, report);
            if (saver.window())
                runMessageLoop(nullptr);
            break;
        }
        case Mode::preview: {
            PreviewWindow preview(platform, invoked.window, report);
            runMessageLoop(nullptr);
            break;
        }
        case Mode::settings: {
            SettingsDialog settings(platform, ownerWindow(invoked.window), report);
            runMessageLoop(settings.window());
            break;
        }
        }
    });
    return 0; // whatever happened, as a screen saver must
}
