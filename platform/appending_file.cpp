/*
 * Wraps one POSIX descriptor opened for appending: open first closes any earlier descriptor,
 * append loops until write has taken every byte, and close can be called any number of times, so
 * both the destructor and a second open can rely on it.
 */
#include "platform/appending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool AppendingFile::open(const std::string& path, std::string* error) {
    close();
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) return true;
    *error = "Cannot open " + path + ": " + std::strerror(errno);
    return false;
}

bool AppendingFile::append(const std::string& bytes, std::string* error) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            *error = std::string("Cannot append: ") + std::strerror(errno);
            return false;
        }
        // A short write moves past the bytes taken and loops for the rest, while EINTR retries the
        // same range; with no open descriptor, write fails and append returns false.
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

void AppendingFile::close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}
