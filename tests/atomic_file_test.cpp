// Atomic whole-file writes: a new or replaced file with no temporary left behind, what each
// failing step (as a full disk or a failing device makes it fail) leaves behind and says, and
// moving a file aside without replacing another.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/image_files.h"

namespace {

TEST(AtomicWrite, CreatesAndReplacesLeavingNoTemporary) {
    ScratchFolder folder;
    const std::string path = folder.path("table");
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, "first\n", &error)) << error;
    EXPECT_EQ(readBytes(path), "first\n");
    ASSERT_TRUE(writeFileAtomically(path, std::string(100000, 'x'), &error)) << error;
    EXPECT_EQ(readBytes(path), std::string(100000, 'x'));
    ASSERT_TRUE(writeFileAtomically(path, "", &error)) << error;
    EXPECT_EQ(readBytes(path), "");
    EXPECT_EQ(namesIn(folder.root), std::vector<std::string>{"table"});
}

// Every step that can fail, as a full disk or a failing device makes it fail: the old file stays
// as it was, no temporary is left, and the message names the file and the reason.
TEST(AtomicWrite, AFailingStepLeavesTheOldFileIntact) {
    const struct {
        AtomicWriteStep step;
        int errorNumber;
        const char* reason;
    } cases[] = {
        {AtomicWriteStep::Create, ENOSPC, "No space left on device"},
        {AtomicWriteStep::Write, ENOSPC, "No space left on device"},
        {AtomicWriteStep::Write, EIO, "Input/output error"},
        {AtomicWriteStep::Sync, EIO, "Input/output error"},
        {AtomicWriteStep::Rename, EROFS, "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        ScratchFolder folder;
        const std::string path = folder.path("table");
        writeBytes(path, "old contents\n");
        injectAtomicWriteFailure(c.step, c.errorNumber);
        std::string error;
        const bool written =
            writeFileAtomically(path, "new contents, longer than the old\n", &error);
        injectAtomicWriteFailure(AtomicWriteStep::None, 0);
        EXPECT_FALSE(written);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(readBytes(path), "old contents\n");
        EXPECT_EQ(namesIn(folder.root), std::vector<std::string>{"table"});
    }
}

// Only the folder's sync failed: the new contents are in place, but the caller hears of it.
TEST(AtomicWrite, AFailedFolderSyncIsReported) {
    ScratchFolder folder;
    const std::string path = folder.path("table");
    writeBytes(path, "old\n");
    injectAtomicWriteFailure(AtomicWriteStep::SyncFolder, EIO);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path, "new\n", &error));
    injectAtomicWriteFailure(AtomicWriteStep::None, 0);
    EXPECT_NE(error.find("Cannot sync the folder of " + path), std::string::npos) << error;
    EXPECT_EQ(readBytes(path), "new\n");
}

TEST(AtomicWrite, AMissingFolderFailsWithItsName) {
    ScratchFolder folder;
    const std::string path = folder.path("absent/table");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path, "x", &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(namesIn(folder.root), std::vector<std::string>{});
}

TEST(MoveAside, NeverReplacesAnExistingFile) {
    ScratchFolder folder;
    writeBytes(folder.path("a"), "damaged");
    writeBytes(folder.path("b"), "kept");
    EXPECT_FALSE(renameWithoutReplacing(folder.path("a"), folder.path("b")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readBytes(folder.path("b")), "kept");
    EXPECT_TRUE(renameWithoutReplacing(folder.path("a"), folder.path("c")));
    EXPECT_EQ(readBytes(folder.path("c")), "damaged");
    EXPECT_NE(access(folder.path("a").c_str(), F_OK), 0);
}

}  // namespace
