// The lock file that keeps two processes from changing the same file at once: while one holds
// it no other can take it, and a lock in a missing folder fails naming it.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/image_files.h"

namespace {

// While one process holds the lock, another cannot take it; once released, it can.
TEST(FileLockTest, ExcludesOtherProcessesUntilReleased) {
    ScratchFolder folder;
    const std::string path = folder.path("lock");
    FileLock lock;
    std::string error;
    ASSERT_TRUE(lock.acquire(path, &error)) << error;
    auto otherProcessCanLock = [&path] {
        const pid_t child = fork();
        if (child == 0) {
            const int fd = open(path.c_str(), O_RDWR);
            _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(otherProcessCanLock());
    lock.release();
    EXPECT_EQ(lock.fd, -1);
    EXPECT_TRUE(otherProcessCanLock());
    EXPECT_FALSE(lock.acquire(folder.path("absent/lock"), &error));
    EXPECT_NE(error.find(folder.path("absent/lock")), std::string::npos) << error;
}

}  // namespace
