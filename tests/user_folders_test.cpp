// The player's data folder as the XDG convention places it, and making folders for it.
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/image_files.h"

namespace {

// Each case sets or clears XDG_DATA_HOME and HOME, then expects the data folder; a relative or
// empty XDG_DATA_HOME falls back to HOME, and an unset or relative HOME gives "" with an error.
TEST(UserFolders, FollowTheXdgConvention) {
    const struct {
        const char* dataHome;  // nullptr: unset
        const char* home;
        const char* expected;  // "" when there is none
    } cases[] = {
        {"/data", "/home/p", "/data/zorvane"},
        {nullptr, "/home/p", "/home/p/.local/share/zorvane"},
        {"", "/home/p", "/home/p/.local/share/zorvane"},
        {"relative/data", "/home/p", "/home/p/.local/share/zorvane"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The strings copy the values now, because setenv and unsetenv in the loop may invalidate the
    // pointers getenv returned.
    const std::string keptData = savedData != nullptr ? savedData : "";
    const std::string keptHome = savedHome != nullptr ? savedHome : "";
    for (const auto& c : cases) {
        c.dataHome != nullptr ? setenv("XDG_DATA_HOME", c.dataHome, 1) : unsetenv("XDG_DATA_HOME");
        c.home != nullptr ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        std::string error;
        EXPECT_EQ(userDataFolder(&error), c.expected);
        EXPECT_EQ(error.empty(), c.expected[0] != '\0');
    }
    // Puts the environment back for later tests; a variable that was unset before stays unset.
    savedData != nullptr ? setenv("XDG_DATA_HOME", keptData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome != nullptr ? setenv("HOME", keptHome.c_str(), 1) : unsetenv("HOME");
}

TEST(UserFolders, MakeFoldersCreatesParentsAndRefusesFiles) {
    ScratchFolder folder;
    std::string error;
    ASSERT_TRUE(makeFolders(folder.path("a/b/c"), &error)) << error;
    // Making folders that already exist must succeed too.
    ASSERT_TRUE(makeFolders(folder.path("a/b/c"), &error)) << error;
    struct stat info;
    ASSERT_EQ(stat(folder.path("a/b/c").c_str(), &info), 0);
    // Only the permission bits are compared: the folder is readable and writable by its owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    writeBytes(folder.path("file"), "x");
    // A regular file in the path makes the call fail, and the error names that file.
    EXPECT_FALSE(makeFolders(folder.path("file/sub"), &error));
    EXPECT_NE(error.find(folder.path("file")), std::string::npos) << error;
}

}  // namespace
