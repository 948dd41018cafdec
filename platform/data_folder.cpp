#include "platform/data_folder.h"

#include <sys/stat.h>

#include <vector>

// The data folder relative to the program's folder, as the install lays them out.
#ifndef ZORVANE_DATA_FROM_PROGRAM
#define ZORVANE_DATA_FROM_PROGRAM "../share/zorvane"
#endif

namespace {

// Empty while the current folder is the data folder; else the chosen folder with a trailing '/'.
std::string root;
std::string searchNote;

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string withTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Joins the program's folder and the relative data folder, resolving each leading "../" against
// the program's folder so that messages name the folder plainly.
std::string installedDataFolder(const std::string& programFolder) {
    std::string base = withTrailingSlash(programFolder);
    std::string relative = ZORVANE_DATA_FROM_PROGRAM;
    while (relative.compare(0, 3, "../") == 0) {
        // The file system's root is its own parent.
        if (base.size() > 1) base.resize(base.find_last_of('/', base.size() - 2) + 1);
        relative.erase(0, 3);
    }
    return withTrailingSlash(base + relative);
}

}  // namespace

bool findDataFolder(const std::string& currentFolder, const std::string& programFolder) {
    root.clear();
    searchNote.clear();
    std::vector<std::string> looked = {withTrailingSlash(currentFolder)};
    if (isFolder(looked.back() + "assets")) return true;
    if (!programFolder.empty()) {
        looked.push_back(installedDataFolder(programFolder));
        if (isFolder(looked.back() + "assets")) {
            root = looked.back();
            return true;
        }
    }
    searchNote = " (looked for assets/ in ";
    for (size_t i = 0; i < looked.size(); ++i) {
        if (i > 0) searchNote += i + 1 == looked.size() ? " and " : ", ";
        searchNote += looked[i];
    }
    searchNote += ")";
    return false;
}

std::string dataPath(const char* path) {
    if (root.empty() || path[0] == '/') return path;
    return root + path;
}

const char* dataSearchNote() {
    return searchNote.c_str();
}
