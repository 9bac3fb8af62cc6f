#pragma once
#include <QDialog>

#include "ErrorBox.h"
#include "WaylandVisibility.h"
#include "X11Visibility.h"
#include "app/session/IdleAutostart.h"
#include "app/TForm3.h"
#include "platform/qt/QtImage.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

// The settings dialog on Linux, laid out control by control as on Windows.
class SettingsDialog : public QDialog, private TForm3::View {
public:
    SettingsDialog(Platform& platform, ErrorReporter report, const RunOptions& options = {});
    ~SettingsDialog() override;

    TForm3& form() { return behaviour; }
    QSlider* trackBar() const { return trackBar1; }
    // The track bar's position as text, beside it, since the bar itself shows no number.
    QLabel* moonCount() const { return moonCount1; }
    QCheckBox* checkBox() const { return checkBox1; }
    QPushButton* okButton() const { return bitBtn1; }
    QPushButton* cancelButton() const { return bitBtn2; }
    // Linux's own: start Orvane after some minutes without input, and the line that says why
    // that is not ours to choose where the XScreenSaver daemon runs.
    QCheckBox* idleBox() const { return idleBox1; }
    QSpinBox* idleMinutes() const { return idleMinutes1; }
    QLabel* idleNote() const { return idleNote1; }
    QtImage* preview() const { return image1; }

    // Esc and the title bar's close button: close without saving.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ImageControl& image() override { return *image1; }
    Platform& platform() override { return systemPlatform; }
    int trackBarPosition() const override;
    void setTrackBarPosition(int position) override;
    bool checkBoxChecked() const override;
    void setCheckBoxChecked(bool checked) override;
    void close() override;
    void hideApplicationWindow() override {}
    // X11 lets no client disable another's window: there is no foreground window to hold.
    std::intptr_t foregroundWindow() override { return 0; }
    void enableWindow(std::intptr_t, bool) override {}
    void setForegroundWindow(std::intptr_t) override {}
    void drawText(const std::string& text, const TForm3::Font& font, int x, int y) override;
    // Lays out the idle choice in a panel from `top`; answers the panel's height.
    int addIdleChoice(int top);

    ErrorReporter report;
    Platform& systemPlatform;
    QPushButton* bitBtn1;
    QPushButton* bitBtn2;
    QtImage* image1;
    QCheckBox* checkBox1;
    QSlider* trackBar1;
    QLabel* moonCount1 = nullptr;
    QCheckBox* idleBox1 = nullptr;
    QSpinBox* idleMinutes1 = nullptr;
    QLabel* idleNote1 = nullptr;
    IdleAutostart idle = IdleAutostart::forThisSession();
    TForm3 behaviour;
    X11Visibility visibility{*this, behaviour.running};
    WaylandVisibility waylandVisibility{*this, behaviour.running};
};
