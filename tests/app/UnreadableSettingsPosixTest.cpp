#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "FakeViews.h"

// Settings that cannot be read (a FIFO, which would wait for a writer; a device, which never
// ends; a file this user may not read): the saver and the preview draw the defaults with their
// command line's options and say what they could not read; the dialog says so in its box, then
// shows the defaults. (Windows has no FIFOs or links to devices: its locked file is tested with
// the other windows' tests.)
TEST(SaverAndPreview, UnreadableSettingsDrawTheDefaultsAndSayWhy) {
    namespace fs = std::filesystem;
    using Make = void (*)(const std::string& path);
    const std::pair<const char*, Make> kinds[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
        {"a file of mode 000",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << std::string("\x07\x00\x00\x00\x00", 5);
             fs::permissions(path, fs::perms::none);
         }},
    };
    const RunOptions fromCommandLine{{std::nullopt, false}}; // -no-sun; the count is the file's
    for (const auto& [what, make] : kinds) {
        {
            FakeSaverView view;
            const std::string path = view.folder.file("Orvane.ini");
            make(path);
            if (std::string(what) == "a file of mode 000" && access(path.c_str(), R_OK) == 0)
                continue; // root reads it: nothing to refuse (the hack's test runs it as nobody)
            TForm1 form(view, fromCommandLine);
            ASSERT_NO_THROW(form.FormCreate()) << what;
            ASSERT_TRUE(form.running.scene()) << what;
            EXPECT_EQ(form.running.scene()->getMoonCount(), Settings::defaultMoonCount) << what;
            EXPECT_FALSE(form.running.scene()->getShowSun()) << what;
            ASSERT_EQ(view.notices.size(), 1u) << what;
            EXPECT_NE(view.notices[0].find(path), std::string::npos) << view.notices[0];
            EXPECT_EQ(view.closes, 0) << what;
            form.FormDestroy();
        }
        {
            FakePreviewView view;
            const std::string path = view.folder.file("Orvane.ini");
            make(path);
            view.hosts[77] = {120, 90};
            TForm2 form(view, "77", {250, true});
            view.form = &form;
            ASSERT_NO_THROW(form.FormCreate()) << what;
            EXPECT_EQ(form.running.scene()->getMoonCount(), 250) << what;
            EXPECT_EQ(view.notices.size(), 1u) << what;
            EXPECT_EQ(view.parent, 77) << what;
            form.FormDestroy();
        }
        {
            FakeDialogView view;
            make(view.folder.file("Orvane.ini"));
            TForm3 form(view);
            view.form = &form;
            EXPECT_THROW(form.FormCreate(), std::runtime_error) << what << ": the dialog's box";
            // ...after which it shows the defaults, which its preview draws.
            EXPECT_EQ(view.position, Settings::defaultMoonCount) << what;
            EXPECT_TRUE(view.checked) << what;
            ASSERT_TRUE(form.running.scene()) << what;
            EXPECT_EQ(form.running.scene()->getMoonCount(), Settings::defaultMoonCount) << what;
        }
    }
}
