/*
 * Lets the saver, preview and dialog forms run in a test without windows. Each view offers a
 * HeadlessImage to draw into and a TestPlatform set up by isolate() with a TemporaryFolder, where
 * a test can place a settings file first. A form calls its view, which counts or stores much of
 * what it is asked for the test to compare; the preview and dialog views also call back into the
 * form when a size or a control changes. For that the test sets their form pointer once the form
 * is built.
 */
#pragma once
// The three windows' views without a toolkit: they record what the behaviour asks of them and
// give their controls the semantics that the toolkits' controls have.
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../SceneFixture.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "app/TForm3.h"

struct FakeSaverView : TForm1::View {
    explicit FakeSaverView(int processors = 1) : picture(64, 48) {
        // Called in the constructor's body, when folder and system, declared below, already exist.
        isolate(system, folder, processors);
    }
    ImageControl& image() override { return picture; }
    Platform& platform() override { return system.platform; }
    void close() override { ++closes; }
    void setScreenSaverRunning(bool running) override { runningFlags.push_back(running); }
    void hideApplicationWindow() override { ++hides; }
    std::optional<std::pair<int, int>> pointerPosition() override { return pointer; }
    void settingsUnreadable(const std::string& message) override { notices.push_back(message); }

    // Declared ahead of system, so it is destroyed after it.
    TemporaryFolder folder;
    TestPlatform system;
    HeadlessImage picture;
    int closes = 0;
    int hides = 0;
    std::vector<bool> runningFlags;
    std::optional<std::pair<int, int>> pointer; // unknown, as on a shell that cannot ask
    std::vector<std::string> notices;
};

struct FakePreviewView : TForm2::View {
    FakePreviewView() : picture(193, 144) { isolate(system, folder, 1); }
    ImageControl& image() override { return picture; }
    Platform& platform() override { return system.platform; }
    void setParentWindow(long long host) override {
        // A test registers its windows in hosts; an unknown one throws and leaves parent as it
        // was.
        if (!hosts.count(host))
            throw std::runtime_error("no such window");
        parent = host;
    }
    void watchHost(long long host) override { watched = host; }
    std::pair<int, int> hostSize(long long host) override { return hosts.at(host); }
    void setClientSize(int width, int height) override {
        // Resized first, so FormResize already finds the new size in the picture.
        picture.resize(width, height);
        if (form)
            form->FormResize();
    }
    void hideApplicationWindow() override {}
    void close() override { ++closes; }
    void settingsUnreadable(const std::string& message) override { notices.push_back(message); }

    TemporaryFolder folder;
    TestPlatform system;
    HeadlessImage picture;
    std::map<long long, std::pair<int, int>> hosts;
    // Nothing until the form asks, which tells a call never made from one with window 0.
    std::optional<long long> parent, watched;
    TForm2* form = nullptr;
    int closes = 0;
    std::vector<std::string> notices;
};

struct FakeDialogView : TForm3::View {
    FakeDialogView() : picture(335, 231) { isolate(system, folder, 2); }
    ImageControl& image() override { return picture; }
    Platform& platform() override { return system.platform; }
    int trackBarPosition() const override { return position; }
    void setTrackBarPosition(int value) override {
        // as a track bar pulls a position into range
        value = std::clamp(value, TForm3::minimumMoons, TForm3::maximumMoons);
        // An unchanged position raises no event, which also ends the loop when TrackBar1Change
        // sets the same position again.
        if (value == position)
            return;
        // Stored before the event, so the handler reads the new position. The form pointer must be
        // set by then.
        position = value;
        ++trackBarChanges;
        form->TrackBar1Change();
    }
    bool checkBoxChecked() const override { return checked; }
    void setCheckBoxChecked(bool value) override {
        if (value == checked)
            return;
        checked = value;
        form->CheckBox1Click();
    }
    void close() override { ++closes; }
    void hideApplicationWindow() override {}
    std::intptr_t foregroundWindow() override { return foreground; }
    void enableWindow(std::intptr_t window, bool enabled) override {
        // Enabling and bringing to the front share one list, so a test can check their order, as
        // in "disable 7" then "front 7".
        calls.push_back((enabled ? "enable " : "disable ") + std::to_string(window));
    }
    void setForegroundWindow(std::intptr_t window) override {
        calls.push_back("front " + std::to_string(window));
    }
    void drawText(const std::string& text, const TForm3::Font& font, int x, int y) override {
        texts.push_back({text, font, x, y});
    }

    struct Text {
        std::string text;
        TForm3::Font font;
        int x, y;
    };
    TemporaryFolder folder;
    TestPlatform system;
    HeadlessImage picture;
    TForm3* form = nullptr;
    int position = 1;
    int trackBarChanges = 0;
    bool checked = false;
    int closes = 0;
    std::intptr_t foreground = 0;
    std::vector<std::string> calls;
    std::vector<Text> texts;
};
