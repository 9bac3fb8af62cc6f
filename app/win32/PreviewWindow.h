#pragma once
#include <windows.h>

#include <string>

#include "PictureWindow.h"
#include "Win32Window.h"
#include "app/TForm2.h"

// The preview on Windows: a child of the window whose handle the system gives, filling it. It
// ends on any system command, and when its host goes away; it draws nothing while its host is
// hidden or minimised.
class PreviewWindow : public PictureWindow, private TForm2::View {
public:
    PreviewWindow(Platform& platform, std::string host, ErrorReporter report);

    // For ownedWindowProcedure.
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    ImageControl& image() override { return picture; }
    Platform& platform() override { return systemPlatform; }
    void setParentWindow(long long host) override;
    void watchHost(long long host) override;
    std::pair<int, int> hostSize(long long host) override;
    void setClientSize(int width, int height) override;
    void hideApplicationWindow() override {}
    void close() override;
    // At every check of the frame clock: whether the host is still there, and shown.
    void checkHost();

    Platform& systemPlatform;
    ErrorReporter report;
    TForm2 behaviour;
    HWND host = nullptr;
    // While WM_CREATE is handled: a close asked for then waits until the message about the
    // failure has been read (see handleMessage).
    bool creating = false;
};
