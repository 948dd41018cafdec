/*
 * Holds an exclusive flock on a lock file through the one descriptor kept in fd. acquire first
 * drops any lock already held, then opens or creates the file and blocks until the lock is
 * granted; release and the destructor close that descriptor.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FileLock::FileLock() : fd(-1) {}

FileLock::~FileLock() {
    release();
}

bool FileLock::acquire(const std::string& path, std::string* error) {
    release();
    const int opened = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (opened < 0) {
        if (error != nullptr)
            *error = "Cannot open the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    int result;
    // flock is retried when a signal interrupts the wait.
    do {
        result = flock(opened, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (error != nullptr) *error = "Cannot lock " + path + ": " + std::strerror(errno);
        close(opened);
        return false;
    }
    fd = opened;
    return true;
}

void FileLock::release() {
    if (fd < 0) return;
    // Closing the only descriptor of the open file gives the lock up.
    close(fd);
    fd = -1;
}
