// Reading a whole small file that may hold anything: never more than a bound, only regular files.
#pragma once

#include <cstddef>
#include <string>

enum class BoundedRead { Read, Missing, TooLarge, Failed };

// Reads the regular file at path into contents when it holds at most maxBytes. Missing: no file
// there. TooLarge: more than maxBytes (nothing beyond maxBytes + 1 is read). Failed: anything
// else (a folder, a device, a read error), with one line naming the file in error. Called by the
// readers of the player's files before they parse them.
BoundedRead readFileBounded(const std::string& path, size_t maxBytes, std::string* contents,
                            std::string* error);
