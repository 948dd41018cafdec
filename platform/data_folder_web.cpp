// The browser's start of the data folder search: the page's files are packed at the root of its
// file system, which is the current folder, and there is no program folder to look beside. Run
// under node with the real file system, the current folder is where node was started.
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/data_folder.h"

bool findDataFolder() {
    std::string currentFolder = "/";
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) != nullptr) currentFolder = buffer.data();
    return findDataFolder(currentFolder, std::string());
}
