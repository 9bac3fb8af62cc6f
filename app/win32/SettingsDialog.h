#pragma once
#include <windows.h>

#include "Win32Window.h"
#include "app/TForm3.h"
#include "platform/win32/Win32Image.h"

// The settings dialog on Windows, from the dialog template in the resources: a template is laid
// out in dialog units, so it grows with the screen's scale instead of shrinking on it.
class SettingsDialog : private TForm3::View {
public:
    // `owner` (or null) is the window that the dialog belongs to and keeps disabled while it is
    // open.
    SettingsDialog(Platform& platform, HWND owner, ErrorReporter report);
    ~SettingsDialog() override;
    HWND window() const { return dialog; }

private:
    static INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    static LRESULT CALLBACK pictureProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);
    INT_PTR handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void initialise();
    void showCount();

    ImageControl& image() override { return picture; }
    Platform& platform() override { return systemPlatform; }
    int trackBarPosition() const override;
    void setTrackBarPosition(int position) override;
    bool checkBoxChecked() const override;
    void setCheckBoxChecked(bool checked) override;
    void close() override { DestroyWindow(dialog); }
    void hideApplicationWindow() override {}
    std::intptr_t foregroundWindow() override;
    void enableWindow(std::intptr_t window, bool enabled) override;
    void setForegroundWindow(std::intptr_t window) override;
    void drawText(const std::string& text, const TForm3::Font& font, int x, int y) override;

    Platform& systemPlatform;
    ErrorReporter report;
    Win32Image picture;
    TForm3 behaviour{*this};
    HWND owner;
    HWND dialog = nullptr;
    HWND trackBar = nullptr;
    int shownPosition = 1; // the track bar's position as the behaviour last saw it
    HICON okGlyph = nullptr;
    HICON cancelGlyph = nullptr;
    HICON smallIcon = nullptr; // the title bar's
    HICON bigIcon = nullptr;   // the task switcher's
};
