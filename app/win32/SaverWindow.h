#pragma once
#include <windows.h>

#include "PictureWindow.h"
#include "Win32Window.h"
#include "app/TForm1.h"

// The saver on Windows: one borderless, black, topmost window over the whole virtual screen,
// every monitor of it (whose origin may be left of or above the primary one), with no pointer.
// It draws nothing while the system reports the display turned off.
class SaverWindow : public PictureWindow, private TForm1::View {
public:
    // Makes no window when another saver already runs in this session (window() is null).
    SaverWindow(Platform& platform, ErrorReporter report);
    ~SaverWindow() override;
    SaverWindow(const SaverWindow&) = delete;
    SaverWindow& operator=(const SaverWindow&) = delete;

    // For ownedWindowProcedure.
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void coverVirtualScreen();
    void displayStateChanged(const POWERBROADCAST_SETTING& setting);

    ImageControl& image() override { return picture; }
    Platform& platform() override { return systemPlatform; }
    void close() override { DestroyWindow(handle); }
    void setScreenSaverRunning(bool running) override;
    void hideApplicationWindow() override {} // the window is its own task-bar entry

    Platform& systemPlatform;
    ErrorReporter report;
    TForm1 behaviour{*this};
    HPOWERNOTIFY displayNotification = nullptr;
    HANDLE running = nullptr; // held while this saver runs, so that no second one starts
};
