// The desktop's start of the data folder search: the current folder, then the installed data
// folder found from the program's own path.
#include <SDL.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/data_folder.h"

bool findDataFolder() {
    std::string currentFolder = ".";
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) != nullptr) currentFolder = buffer.data();
    std::string programFolder;
    // SDL reads the program's own path from the system (/proc/self/exe on Linux).
    if (char* base = SDL_GetBasePath()) {
        programFolder = base;
        SDL_free(base);
    }
    return findDataFolder(currentFolder, programFolder);
}
