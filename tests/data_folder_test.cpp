// The choice of the folder the pictures are read from, over a scratch tree of folders: the current
// folder, an install's <prefix>/bin and <prefix>/share/zorvane, with or without their assets/.
#include "platform/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    std::string top;

    void SetUp() override {
        char pattern[] = "/tmp/zorvane-data-folder.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        for (const char* folder : {"/here", "/prefix", "/prefix/bin", "/prefix/share",
                                   "/prefix/share/zorvane", "/bare", "/bare/bin"}) {
            ASSERT_EQ(mkdir((top + folder).c_str(), 0755), 0) << folder;
        }
    }
    void TearDown() override {
        findDataFolder(top, "");  // leaves no chosen folder behind for other tests
        std::system(("rm -rf '" + top + "'").c_str());
    }
    void makeAssets(const std::string& folder) {
        ASSERT_EQ(mkdir((top + folder + "/assets").c_str(), 0755), 0) << folder;
    }
};

TEST_F(DataFolderTest, CurrentFolderFirstThenTheInstalledFolderBesideTheProgram) {
    makeAssets("/prefix/share/zorvane");
    // The installed folder is used when the current folder has no assets/, whether or not the
    // program's folder is given with its trailing slash.
    for (const char* bin : {"/prefix/bin/", "/prefix/bin"}) {
        SCOPED_TRACE(bin);
        ASSERT_TRUE(findDataFolder(top + "/here", top + bin));
        EXPECT_EQ(dataPath("assets/ball.png"), top + "/prefix/share/zorvane/assets/ball.png");
        EXPECT_EQ(dataPath("/elsewhere/x.png"), "/elsewhere/x.png");
        EXPECT_STREQ(dataSearchNote(), "");
    }
    // Once the current folder has assets/, its relative paths are read as they are.
    makeAssets("/here");
    ASSERT_TRUE(findDataFolder(top + "/here", top + "/prefix/bin/"));
    EXPECT_EQ(dataPath("assets/ball.png"), "assets/ball.png");
    EXPECT_STREQ(dataSearchNote(), "");
}

TEST_F(DataFolderTest, NowhereWithAssetsKeepsTheCurrentFolderAndNamesEveryPlaceLooked) {
    // A file named assets is no folder of pictures.
    std::FILE* file = std::fopen((top + "/here/assets").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    struct Case {
        const char* programFolder;
        std::string note;
    };
    const Case cases[] = {
        {"/bare/bin/",
         " (looked for assets/ in " + top + "/here/ and " + top + "/bare/share/zorvane/)"},
        {"", " (looked for assets/ in " + top + "/here/)"},  // the program's folder unknown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programFolder);
        const std::string programFolder = *c.programFolder ? top + c.programFolder : "";
        EXPECT_FALSE(findDataFolder(top + "/here", programFolder));
        EXPECT_EQ(dataPath("assets/ball.png"), "assets/ball.png");
        EXPECT_EQ(dataSearchNote(), c.note);
    }
}

TEST(DataFolder, AProgramAtTheRootLooksInTheRootsShareFolder) {
    // "/" has no parent: the relative data folder is resolved from "/" itself.
    EXPECT_FALSE(findDataFolder("/nonexistent-zorvane-folder", "/"));
    EXPECT_STREQ(dataSearchNote(),
                 " (looked for assets/ in /nonexistent-zorvane-folder/ and /share/zorvane/)");
    findDataFolder("/nonexistent-zorvane-folder", "");
}

}  // namespace
