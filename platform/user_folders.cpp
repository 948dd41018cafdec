/*
 * Finds the per-user data and configuration folders from the XDG variables, falling back to HOME,
 * and creates a folder path one component at a time. Components that already exist are accepted,
 * and a final check confirms that the whole path is a directory.
 */
#include "platform/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
constexpr mode_t newFolderMode = 0700;
}  // namespace

std::string userDataFolder(std::string* error) {
    // Relative values are to be ignored, as the convention says.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/zorvane";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/zorvane";
    if (error != nullptr) *error = "Neither XDG_DATA_HOME nor HOME is set to an absolute folder";
    return std::string();
}

std::string userConfigFolder(std::string* error) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + "/zorvane";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/zorvane";
    if (error != nullptr) *error = "Neither XDG_CONFIG_HOME nor HOME is set to an absolute folder";
    return std::string();
}

bool makeFolders(const std::string& path, std::string* error) {
    // Starting the search at index 1 skips a leading slash, so "/home/a/zorvane" makes "/home",
    // then "/home/a", then the whole path; on the last pass find returns npos and substr(0, npos)
    // takes all of it.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && mkdir(part.c_str(), newFolderMode) != 0 && errno != EEXIST) {
            if (error != nullptr) *error = "Cannot create " + part + ": " + std::strerror(errno);
            return false;
        }
        if (end == std::string::npos) break;
    }
    struct stat info;
    // EEXIST is also accepted when a part is a plain file, so this stat is what refuses a path
    // that does not end in a folder.
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (error != nullptr) *error = "Not a folder: " + path;
        return false;
    }
    return true;
}
