/*
 * Checks on real files in a temporary folder which paths count as an existing file and which
 * folders as writable, with symbolic links last because a system may refuse them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SceneFixture.h"
#include "platform/files/StandardFiles.h"

TEST(StandardFiles, FileExistsFollowsLinksAndSkipsFolders) {
    TemporaryFolder folder;
    std::ofstream(folder.file("real")) << "x";
    EXPECT_TRUE(standardFiles::fileExists(folder.file("real")));
    EXPECT_FALSE(standardFiles::fileExists(folder.path.string()));
    EXPECT_FALSE(standardFiles::fileExists(""));
    EXPECT_TRUE(standardFiles::folderWritable(folder.path.string()));
    EXPECT_FALSE(standardFiles::folderWritable(folder.file("no-such-folder")));

    std::error_code noLinks; // Windows grants symbolic links to administrators only
    std::filesystem::create_symlink(folder.file("real"), folder.file("link"), noLinks);
    if (noLinks)
        GTEST_SKIP() << "no symbolic links here";
    // The target is never created, so this link leads nowhere; the throwing overload will do,
    // since the first link was just made without error.
    std::filesystem::create_symlink(folder.file("gone"), folder.file("dangling"));
    EXPECT_TRUE(standardFiles::fileExists(folder.file("link")));
    EXPECT_FALSE(standardFiles::fileExists(folder.file("dangling")));
}
