// FileLock: an exclusive advisory lock (flock) on a lock file, held from acquire until release
// or destruction. Processes that read, change and write the same file take it around the whole
// sequence so that none of them loses another's change.
#pragma once

#include <string>

class FileLock {
public:
    int fd;  // the open lock file while held, else -1

    FileLock();
    ~FileLock();

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens (creating it if needed) the lock file at path and waits until the lock is ours.
    // Returns false with one line in error when the file cannot be opened or locked.
    bool acquire(const std::string& path, std::string* error);
    // Gives the lock up; does nothing when it is not held.
    void release();
};
