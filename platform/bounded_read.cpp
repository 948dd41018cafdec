#include "platform/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

BoundedRead readFileBounded(const std::string& path, size_t maxBytes, std::string* contents,
                            std::string* error) {
    contents->clear();
    // Non-blocking, so that a named pipe put in the file's place cannot hang the game.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return BoundedRead::Missing;
        if (error != nullptr) *error = "Cannot open " + path + ": " + std::strerror(errno);
        return BoundedRead::Failed;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (error != nullptr) *error = "Not a regular file: " + path;
        close(fd);
        return BoundedRead::Failed;
    }
    // The size on disk may change while we read: the bound is kept on what is read, and the
    // buffer grows with what arrives rather than with what the file claims.
    constexpr size_t chunk = 64 * 1024;
    size_t filled = 0;
    for (;;) {
        const size_t room = std::min(chunk, maxBytes + 1 - filled);
        if (room == 0) break;
        contents->resize(filled + room);
        const ssize_t got = read(fd, &(*contents)[filled], room);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (error != nullptr) *error = "Cannot read " + path + ": " + std::strerror(errno);
            close(fd);
            contents->clear();
            return BoundedRead::Failed;
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    close(fd);
    if (filled > maxBytes) {
        contents->clear();
        if (error != nullptr) {
            *error = "File too large (over " + std::to_string(maxBytes) + " bytes): " + path;
        }
        return BoundedRead::TooLarge;
    }
    contents->resize(filled);
    return BoundedRead::Read;
}
