#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "RunOptions.h"
#include "RunningScene.h"
#include "WindowView.h"
#include "platform/ImageControl.h"
#include "platform/Platform.h"

// The settings dialog: a live preview, a track bar for the number of moons, a check box for the
// sun, OK (saves) and Cancel (does not), and the credits drawn over every frame. Its clock
// draws the preview's frame, then the credits over it, every tick.
class TForm3 {
public:
    struct Font {
        std::string name;
        int points;
        bool bold;
    };

    class View : public WindowView {
    public:
        // The track bar (1 to 250). Setting a position pulls it into range and, when it changes,
        // calls TrackBar1Change at once.
        virtual int trackBarPosition() const = 0;
        virtual void setTrackBarPosition(int position) = 0;
        // The check box. Setting a new state calls CheckBox1Click at once.
        virtual bool checkBoxChecked() const = 0;
        virtual void setCheckBoxChecked(bool checked) = 0;
        // The window that had the foreground, which the dialog keeps disabled while it is open;
        // 0 for none.
        virtual std::intptr_t foregroundWindow() = 0;
        virtual void enableWindow(std::intptr_t window, bool enabled) = 0;
        virtual void setForegroundWindow(std::intptr_t window) = 0;
        // White text over the picture, centred on x with y the top of the text, no background.
        virtual void drawText(const std::string& text, const Font& font, int x, int y) = 0;
    };

    // `options` are this run's (RunOptions.h); the dialog takes no overrides of the settings.
    explicit TForm3(View& view, RunOptions options = {}) : view(view), options(options) {}

    // Throws, after the dialog is set up on the defaults, naming the file, when the settings
    // could not be read.
    void FormCreate();
    void FormDestroy();
    void FormShow();
    void CheckBox1Click();
    void TrackBar1Change();
    void BitBtn1Click();
    void BitBtn2Click();
    void drawCredits();

    // The track bar's range and steps.
    static constexpr int minimumMoons = Settings::fewestMoons;
    static constexpr int maximumMoons = Settings::mostMoons;
    static constexpr int pageStep = 50;
    static constexpr int tickEvery = 50;

    std::intptr_t foregroundWindow = 0;
    // The preview's scene; its clock draws the frames and the credits, and OK and Cancel stop it.
    RunningScene running;

private:
    View& view;
    RunOptions options;
};
