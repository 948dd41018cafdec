// Writing small picture files for the tests, and a scratch folder to put them in.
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
