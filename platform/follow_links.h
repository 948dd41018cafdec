// followLinks: where a path's symbolic links end, for writing a file in place of the link.
#pragma once

#include <string>

// Follows the symbolic links at path to the file they end at (path itself when it is no link), so
// that a file written atomically there leaves the player's link in place. A link to a missing file
// ends there. False with error set when a link cannot be read or they go round in a loop.
bool followLinks(const std::string& path, std::string* target, std::string* error);
