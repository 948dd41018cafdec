// AppendingFile: a file that grows as the program writes it. Each append is handed to the system
// at once, so that the program dying (a crash, a kill) keeps everything appended before; a power
// cut may lose the last appends, which nothing here syncs. For logs of play that are replaced by a
// whole, atomically written copy at a clean end (platform/atomic_file.h).
#pragma once

#include <string>

class AppendingFile {
public:
    int fd = -1;  // -1 while closed

    AppendingFile() = default;
    ~AppendingFile() { close(); }
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;

    // Opens the existing file at path for appending. False with one line naming the file and the
    // system's reason in *error.
    bool open(const std::string& path, std::string* error);
    // Appends every byte, or returns false with one line in *error.
    bool append(const std::string& bytes, std::string* error);
    void close();
};
