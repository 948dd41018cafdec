// Where the game's files are read from: the current folder, as when it runs from its source tree,
// or the data folder installed beside the program. The entry point chooses once, before anything
// is loaded; the picture loader then reads every relative path from the chosen folder.
#pragma once

#include <string>

// Looks for an assets/ folder in the current folder, then in the installed data folder found from
// the folder the program runs from (<prefix>/share/zorvane/ for <prefix>/bin/zorvane, so a moved
// install still finds its own), and keeps the first that has one. Returns false when neither has:
// relative paths then stay relative to the current folder and the places looked are kept for
// the error message. Called once by the entry point at start-up.
bool findDataFolder();

// The same with both places given; programFolder may be empty when it is not known.
bool findDataFolder(const std::string& currentFolder, const std::string& programFolder);

// The path to open for a path relative to the data folder: unchanged while the current folder is
// the data folder, and for absolute paths.
std::string dataPath(const char* path);

// Empty after a lookup that found a data folder, or before any lookup; after one that found none,
// a note for the end of a "File not found" message naming every place looked:
// " (looked for assets/ in /home/me/ and /usr/share/zorvane/)".
const char* dataSearchNote();
