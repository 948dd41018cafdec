// Fuzzes the browser build's picture loader (render/image_loader_stb.cpp, stb_image), built here
// for the desktop: whatever loads is copied into a buffer with guard words around it that must
// never change, and must have a sane size; a file that does not load leaves no picture.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render/image_loader.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "stb image loader: %s\n", what);
    std::abort();
}

constexpr uint32_t guardWord = 0xDEADBEEFu;
constexpr size_t guardWords = 64;
// The loader's own bound; a picture as large is refused here only to keep the copy small.
constexpr int64_t mostPixelsCopied = 4 * 1024 * 1024;

// The loader reads by path: the bytes go to an in-memory file, reached through /proc.
const char* imagePath(const uint8_t* data, size_t size) {
    static int descriptor = -1;
    static char path[64];
    if (descriptor < 0) {
        descriptor = memfd_create("zorvane-stb-image", 0);
        if (descriptor < 0) fail("memfd_create failed");
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    }
    if (ftruncate(descriptor, 0) != 0) fail("ftruncate failed");
    for (size_t done = 0; done < size;) {
        const ssize_t written =
            pwrite(descriptor, data + done, size - done, static_cast<off_t>(done));
        if (written <= 0) fail("pwrite failed");
        done += static_cast<size_t>(written);
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImageLoader image;
    if (!image.load(imagePath(data, size))) {
        if (image.picture != nullptr || image.width != 0 || image.height != 0) {
            fail("a refused file left a picture behind");
        }
        return 0;
    }
    if (image.picture == nullptr || image.width <= 0 || image.height <= 0 || image.width > 16384 ||
        image.height > 16384) {
        fail("a loaded picture has no sane size");
    }
    const int64_t pixels = static_cast<int64_t>(image.width) * image.height;
    if (pixels > mostPixelsCopied) return 0;
    // One spare word a row, to check that the copy keeps to its width within the pitch.
    const int32_t pitch = image.width + 1;
    std::vector<uint32_t> buffer(guardWords * 2 + static_cast<size_t>(pitch) * image.height,
                                 guardWord);
    uint32_t* pixelsStart = buffer.data() + guardWords;
    image.copyTo(pixelsStart, pitch);
    for (size_t i = 0; i < guardWords; ++i) {
        if (buffer[i] != guardWord || buffer[buffer.size() - 1 - i] != guardWord) {
            fail("the copy wrote outside its buffer");
        }
    }
    for (int32_t y = 0; y < image.height; ++y) {
        if (pixelsStart[static_cast<size_t>(y) * pitch + image.width] != guardWord) {
            fail("the copy wrote past a row's width");
        }
    }
    return 0;
}
