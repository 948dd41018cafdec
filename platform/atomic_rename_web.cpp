// The browser's rename that refuses to replace. Its file system (memory, saved to the browser's
// storage) knows neither the flag nor hard links; a look before the rename is enough there, as
// the page's one thread is the only writer of its files.
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/atomic_file.h"

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    struct stat info;
    if (lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}
