/*
 * Resolves a path one symbolic link at a time with readlink, ending at the first name that is no
 * link or is missing, and failing after 41 reads.
 */
#include "platform/follow_links.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Linux's own bound on the links one path may go through.
constexpr int maxLinks = 40;

}  // namespace

bool followLinks(const std::string& path, std::string* target, std::string* error) {
    std::string at = path;
    for (int links = 0; links <= maxLinks; ++links) {
        char buffer[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), buffer, sizeof buffer);
        if (length < 0 && (errno == EINVAL || errno == ENOENT)) {
            *target = at;
            return true;
        }
        if (length < 0 || static_cast<size_t>(length) == sizeof buffer) {
            *error = "Cannot follow the link " + at + ": " +
                     std::strerror(length < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const std::string link(buffer, static_cast<size_t>(length));
        const size_t slash = at.rfind('/');
        // A relative target counts from the link's own directory: a/b holding c gives a/c. An
        // absolute target, or a link path with no slash, stands as read.
        at = link[0] == '/' || slash == std::string::npos ? link : at.substr(0, slash + 1) + link;
    }
    *error = "Cannot follow the link " + path + ": " + std::strerror(ELOOP);
    return false;
}
