// Fuzzes the image loader with arbitrary file contents: whatever loads becomes a sprite drawn at
// positions around and far beyond the edges of a small canvas, which sits in a larger buffer whose
// words outside the canvas must never change. A file that does not load must leave an empty canvas.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "render/canvas.h"
#include "render/sprite.h"
#include "tests/fuzz/guarded_canvas.h"

namespace {

[[noreturn]] void fail(const char* what) {
    fuzzFailure("loading", what);
}

// The loader reads by path: the bytes go to an in-memory file, reached through /proc.
class MemoryFile {
public:
    MemoryFile() {
        descriptor = memfd_create("zorvane-image", 0);
        if (descriptor < 0) fail("memfd_create failed");
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    }

    void write(const uint8_t* data, size_t size) {
        if (ftruncate(descriptor, 0) != 0) fail("ftruncate failed");
        size_t done = 0;
        while (done < size) {
            const ssize_t written =
                pwrite(descriptor, data + done, size - done, static_cast<off_t>(done));
            if (written <= 0) fail("pwrite failed");
            done += static_cast<size_t>(written);
        }
    }

    char path[64];

private:
    int descriptor;
};

// Small deterministic choices drawn from a hash of the input, so that every finding replays
// exactly while the input stays a plain image file.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : state(0xcbf29ce484222325ull) {
        for (size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 0x100000001b3ull;
    }

    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 32);
    }

    int32_t between(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(next() % static_cast<uint32_t>(high - low + 1));
    }

    // A coordinate near the span 0..size, now and then one at the ends of the integer range.
    int32_t coordinate(int32_t size, int32_t reach) {
        static constexpr int32_t extremes[] = {std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max(),
                                               std::numeric_limits<int32_t>::min() + 1,
                                               std::numeric_limits<int32_t>::max() - 1,
                                               1 << 30,
                                               -(1 << 30)};
        if (next() % 8 == 0) return extremes[next() % (sizeof extremes / sizeof extremes[0])];
        return between(-reach, size + reach);
    }

private:
    uint64_t state;
};

MemoryFile& imageFile() {
    static MemoryFile file;
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFile& file = imageFile();
    file.write(data, size);

    Canvas* image = new Canvas(1, 1);
    if (!image->loadImage(file.path)) {
        if (image->pixels != nullptr || image->width != 0 || image->height != 0) {
            fail("a refused file left pixels behind");
        }
        delete image;
        return 0;
    }
    if (image->pixels == nullptr || image->width <= 0 || image->height <= 0 ||
        image->pitch != image->width) {
        fail("a loaded picture has no sane size");
    }

    Choices choices(data, size);
    const int32_t width = choices.between(0, 48);
    const int32_t height = choices.between(0, 48);
    GuardedCanvas target(width, height, width + choices.between(0, 8));
    target.canvas.clear(0x00102030);

    Sprite sprite(image, static_cast<uint32_t>(choices.between(1, 9)));
    const int32_t reachX = sprite.frameWidth + 4;
    const int32_t reachY = sprite.frameHeight + 4;
    for (int i = 0; i < 24; ++i) {
        sprite.frame =
            static_cast<uint32_t>(choices.between(0, static_cast<int32_t>(sprite.frameCount)));
        sprite.flags = choices.next() % 2 == 0 ? 0u : Sprite::Additive;
        sprite.draw(choices.coordinate(width, reachX), choices.coordinate(height, reachY),
                    &target.canvas);
    }
    for (int i = 0; i < 6; ++i) {
        const int32_t w =
            choices.next() % 8 == 0 ? choices.coordinate(64, 64) : choices.between(0, 96);
        const int32_t h =
            choices.next() % 8 == 0 ? choices.coordinate(64, 64) : choices.between(0, 96);
        sprite.drawScaled(choices.coordinate(width, 96), choices.coordinate(height, 96), w, h,
                          &target.canvas);
    }
    target.acceptDrawing("drawing the loaded picture");
    return 0;
}
