#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/XdgUserStrings.h"

TEST(XdgUserStrings, StandInForTheRegistryValue) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string saved = oldConfig ? oldConfig : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(xdgUserString("\\Control Panel\\Desktop", "Orvane.ini"),
              "/tmp/cfg/orvane/Orvane.ini");
    EXPECT_EQ(xdgUserString("\\Control Panel\\Desktop", "Other"), "");
    setenv("XDG_CONFIG_HOME", "relative/path", 1); // not absolute: ignored
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(xdgConfigHome(), "/home/someone/.config");
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
