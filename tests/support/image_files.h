// Writing small picture files for the tests, a scratch folder to put them in, and the names of
// what a folder holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Saves width x height pixel words (top row first, 0xAARRGGBB) as a 32-bit PNG. Returns false
// when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);

// Writes the bytes to the file as they are.
bool writeBytes(const std::string& path, const std::string& bytes);

// Reads a whole file; empty when it cannot be read.
std::string readBytes(const std::string& path);

// The names of the files and folders in a folder, sorted, so that a test sees every temporary or
// moved-aside file a write leaves behind.
std::vector<std::string> namesIn(const std::string& folder);

// A fresh folder under the system's temporary folder, removed with everything in it on
// destruction.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path(const std::string& name) const { return root + "/" + name; }

    std::string root;
};
