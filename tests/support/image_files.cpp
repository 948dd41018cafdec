/*
 * Test helpers for files: PNGs written through FreeImage, raw bytes written and read whole, a
 * folder's entries listed in sorted order, and a temporary folder made by mkdtemp that is removed
 * recursively with its owner.
 */
#include "tests/support/image_files.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

bool writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
    // A 32-bit bitmap holds width words per row, so one memcpy of width * 4 bytes fills a row. The
    // caller's vector must hold at least width * height words.
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, 32);
    if (bitmap == nullptr) return false;
    for (int y = 0; y < height; ++y) {
        // The library keeps the bottom row first.
        std::memcpy(FreeImage_GetScanLine(bitmap, height - 1 - y),
                    pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
    }
    const bool saved = FreeImage_Save(FIF_PNG, bitmap, path.c_str(), 0) != 0;
    // Unloaded whether or not the save succeeded, so a failed write keeps no bitmap allocated.
    FreeImage_Unload(bitmap);
    return saved;
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's state after the write is false if opening or writing failed.
    return static_cast<bool>(file);
}

std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    // directory_iterator gives no fixed order, hence the sort. It throws if the folder cannot be
    // opened.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ScratchFolder::ScratchFolder() {
    // mkdtemp overwrites the trailing six X's in place, so the pattern must be a writable string
    // passed through data().
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvane-test-XXXXXX").string();
    // When mkdtemp fails, root stays empty: path() then yields names under "/" and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) root = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
}
