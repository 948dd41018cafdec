// Where the game keeps the player's own files, following the XDG base directory convention.
#pragma once

#include <string>

// The game's data folder: $XDG_DATA_HOME/zorvane when that variable holds an absolute path,
// else $HOME/.local/share/zorvane. Empty, with one line in error, when neither is set. Not
// created here. Called once at start by whoever keeps the scores.
std::string userDataFolder(std::string* error);

// The game's configuration folder: $XDG_CONFIG_HOME/zorvane when that variable holds an absolute
// path, else $HOME/.config/zorvane. Empty, with one line in error, when neither is set. Not
// created here. Called once at start to find the settings.
std::string userConfigFolder(std::string* error);

// Creates the folder and any missing parents (mode 0700 for new ones). Returns false with one
// line in error when a part cannot be created or is not a folder.
bool makeFolders(const std::string& path, std::string* error);
