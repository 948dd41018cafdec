// The operating-system services behind the player's files: atomic whole-file writes (and what
// each failing step leaves behind), moving a file aside without replacing another, the lock
// file, bounded reads of untrusted files and the XDG data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
#include "platform/file_lock.h"
#include "platform/user_folders.h"
#include "tests/support/image_files.h"

namespace {

// Returns the folder's entries sorted, so a test can compare them with a fixed list whatever order
// the directory yields; any temporary left beside the file would show up here.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Three writes over the same path (a short text, 100000 bytes, then nothing) must each read back
// exactly, and afterwards the folder holds only "table", so no temporary outlived a replacement.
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
    // Each row arms one step to fail with the given errno; the reason is the text that must appear
    // in the error for that errno.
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
        // The injected failure is cleared straight after the write and before any check, so later
        // cases and tests write normally.
        injectAtomicWriteFailure(c.step, c.errorNumber);
        std::string error;
        // The new text differs from the old and is longer, so any of it reaching the file would
        // change what readBytes returns below.
        const bool written =
            writeFileAtomically(path, "new contents, longer than the old\n", &error);
        injectAtomicWriteFailure(AtomicWriteStep::None, 0);
        EXPECT_FALSE(written);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The error must stay on a single line.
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
    // The folder's sync is armed to fail, a step that comes once the new file is in place: the
    // path already holds the new contents, yet the call must return false.
    injectAtomicWriteFailure(AtomicWriteStep::SyncFolder, EIO);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path, "new\n", &error));
    injectAtomicWriteFailure(AtomicWriteStep::None, 0);
    EXPECT_NE(error.find("Cannot sync the folder of " + path), std::string::npos) << error;
    EXPECT_EQ(readBytes(path), "new\n");
}

TEST(AtomicWrite, AMissingFolderFailsWithItsName) {
    ScratchFolder folder;
    // The parent folder does not exist, and the failed write must not create it or anything else
    // in the root.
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
    // With "b" present the move is refused with errno EEXIST and "b" is untouched; to the free
    // name "c" it succeeds and "a" is gone.
    EXPECT_FALSE(renameWithoutReplacing(folder.path("a"), folder.path("b")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readBytes(folder.path("b")), "kept");
    EXPECT_TRUE(renameWithoutReplacing(folder.path("a"), folder.path("c")));
    EXPECT_EQ(readBytes(folder.path("c")), "damaged");
    EXPECT_NE(access(folder.path("a").c_str(), F_OK), 0);
}

// While one process holds the lock, another cannot take it; once released, it can.
TEST(FileLockTest, ExcludesOtherProcessesUntilReleased) {
    ScratchFolder folder;
    const std::string path = folder.path("lock");
    FileLock lock;
    std::string error;
    ASSERT_TRUE(lock.acquire(path, &error)) << error;
    // Forks a child that opens the lock file on its own descriptor and tries a non-blocking
    // exclusive flock; _exit ends the child without running the test framework's exit handlers.
    auto otherProcessCanLock = [&path] {
        const pid_t child = fork();
        if (child == 0) {
            const int fd = open(path.c_str(), O_RDWR);
            _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Only a normal exit with status 0 counts as taking the lock; a child killed by a signal
        // counts as failing.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(otherProcessCanLock());
    lock.release();
    // Releasing also resets the descriptor to -1.
    EXPECT_EQ(lock.fd, -1);
    EXPECT_TRUE(otherProcessCanLock());
    // Acquiring in a folder that does not exist fails, and the message names the path.
    EXPECT_FALSE(lock.acquire(folder.path("absent/lock"), &error));
    EXPECT_NE(error.find(folder.path("absent/lock")), std::string::npos) << error;
}

TEST(BoundedReadTest, ReadsOnlySmallRegularFiles) {
    ScratchFolder folder;
    // A file of exactly 16 bytes is read; 17 bytes is TooLarge.
    constexpr size_t bound = 16;
    writeBytes(folder.path("empty"), "");
    writeBytes(folder.path("exact"), std::string(bound, 'a'));
    writeBytes(folder.path("over"), std::string(bound + 1, 'b'));
    writeBytes(folder.path("binary"), std::string("\0\xff\x01", 3));
    // Neither a folder nor a named pipe is a regular file, and both must give Failed.
    mkdir(folder.path("folder").c_str(), 0700);
    mkfifo(folder.path("pipe").c_str(), 0600);
    const struct {
        const char* name;
        BoundedRead result;
        std::string contents;
    } cases[] = {
        {"absent", BoundedRead::Missing, ""},
        {"empty", BoundedRead::Read, ""},
        {"exact", BoundedRead::Read, std::string(bound, 'a')},
        {"binary", BoundedRead::Read, std::string("\0\xff\x01", 3)},
        {"over", BoundedRead::TooLarge, ""},
        {"folder", BoundedRead::Failed, ""},
        {"pipe", BoundedRead::Failed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to "stale" so each case shows the result replaces it: Missing, TooLarge and
        // Failed must leave it empty.
        std::string contents = "stale";
        std::string error;
        EXPECT_EQ(readFileBounded(folder.path(c.name), bound, &contents, &error), c.result);
        EXPECT_EQ(contents, c.contents);
        // A missing file needs no message; failures and oversized files must name the path.
        if (c.result == BoundedRead::Failed || c.result == BoundedRead::TooLarge) {
            EXPECT_NE(error.find(folder.path(c.name)), std::string::npos) << error;
        }
    }
}

TEST(UserFolders, FollowTheXdgConvention) {
    // XDG_DATA_HOME counts only when set, non-empty and absolute; otherwise HOME/.local/share is
    // used, and HOME must itself be set and absolute, else the result is empty with an error.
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
    // getenv's pointers may be invalidated by the setenv calls below, so the values are copied
    // into strings before the loop changes them.
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string keptData = savedData != nullptr ? savedData : "";
    const std::string keptHome = savedHome != nullptr ? savedHome : "";
    for (const auto& c : cases) {
        c.dataHome != nullptr ? setenv("XDG_DATA_HOME", c.dataHome, 1) : unsetenv("XDG_DATA_HOME");
        c.home != nullptr ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        std::string error;
        EXPECT_EQ(userDataFolder(&error), c.expected);
        // An error is reported exactly when no folder could be named.
        EXPECT_EQ(error.empty(), c.expected[0] != '\0');
    }
    // Restores both variables, unsetting those that were unset before, so later tests see the
    // original environment.
    savedData != nullptr ? setenv("XDG_DATA_HOME", keptData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome != nullptr ? setenv("HOME", keptHome.c_str(), 1) : unsetenv("HOME");
}

TEST(UserFolders, MakeFoldersCreatesParentsAndRefusesFiles) {
    ScratchFolder folder;
    std::string error;
    // The second call on an already existing path must succeed as well.
    ASSERT_TRUE(makeFolders(folder.path("a/b/c"), &error)) << error;
    ASSERT_TRUE(makeFolders(folder.path("a/b/c"), &error)) << error;
    struct stat info;
    ASSERT_EQ(stat(folder.path("a/b/c").c_str(), &info), 0);
    // The deepest folder is made readable only by its owner.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    writeBytes(folder.path("file"), "x");
    // A parent that is a regular file stops the creation, and the message names that file.
    EXPECT_FALSE(makeFolders(folder.path("file/sub"), &error));
    EXPECT_NE(error.find(folder.path("file")), std::string::npos) << error;
}

}  // namespace
