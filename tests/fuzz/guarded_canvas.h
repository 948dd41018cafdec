// GuardedCanvas, for the fuzz targets: a canvas wrapped over the middle of a larger buffer, so
// that a word written outside the canvas shows. The words just before and after the canvas and
// those between its width and its pitch are compared with what they held; farther out, both ends
// of the buffer are poisoned, so that the address sanitizer stops any read or write there at once.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/canvas.h"

// The fuzz targets' own painting and checking loops need no coverage feedback, which would only
// slow them down.
#define NOT_FUZZ_COVERED __attribute__((no_sanitize("coverage")))

[[noreturn]] inline void fuzzFailure(const char* operation, const char* what) {
    std::fprintf(stderr, "fuzz check failed after %s: %s\n", operation, what);
    std::abort();
}

class GuardedCanvas {
public:
    static constexpr size_t poisonedWords = 64;
    static constexpr size_t checkedWords = 32;
    static constexpr size_t originIndex = poisonedWords + checkedWords;

    NOT_FUZZ_COVERED GuardedCanvas(int32_t width, int32_t height, int32_t pitch)
        : buffer(originIndex + static_cast<size_t>(pitch) * static_cast<size_t>(height) +
                 originIndex),
          canvas(width, height, buffer.data() + originIndex, pitch) {
        for (size_t i = 0; i < buffer.size(); ++i) {
            buffer[i] = 0xA5000000u ^ static_cast<uint32_t>(i * 2654435761u);
        }
        expected = buffer;
        ASAN_POISON_MEMORY_REGION(buffer.data(), poisonedWords * sizeof(uint32_t));
        ASAN_POISON_MEMORY_REGION(buffer.data() + buffer.size() - poisonedWords,
                                  poisonedWords * sizeof(uint32_t));
    }

    ~GuardedCanvas() {
        ASAN_UNPOISON_MEMORY_REGION(buffer.data(), buffer.size() * sizeof(uint32_t));
    }

    GuardedCanvas(const GuardedCanvas&) = delete;
    GuardedCanvas& operator=(const GuardedCanvas&) = delete;

    uint32_t* origin() { return buffer.data() + originIndex; }

    // After drawing on the canvas: what it holds now is what it should hold from here on, and
    // every word outside it must be as it was.
    NOT_FUZZ_COVERED void acceptDrawing(const char* operation) {
        const size_t pitch = canvas.pitch > 0 ? static_cast<size_t>(canvas.pitch) : 0;
        const size_t width = canvas.width > 0 ? static_cast<size_t>(canvas.width) : 0;
        const size_t end =
            pitch == 0 ? originIndex : originIndex + pitch * static_cast<size_t>(canvas.height);
        size_t checkedFrom = poisonedWords;  // words before this one are done
        for (size_t row = originIndex; row < end; row += pitch) {
            if (!same(checkedFrom, row))
                fuzzFailure(operation, "a word outside the canvas changed");
            std::memcpy(&expected[row], &buffer[row], width * sizeof(uint32_t));
            checkedFrom = row + width;
        }
        if (!same(checkedFrom, buffer.size() - poisonedWords)) {
            fuzzFailure(operation, "a word outside the canvas changed");
        }
    }

    // After reading from the canvas only: nothing may have changed, inside or out.
    NOT_FUZZ_COVERED void checkUnchanged(const char* operation) const {
        if (!same(poisonedWords, buffer.size() - poisonedWords)) {
            fuzzFailure(operation, "a canvas only read changed");
        }
    }

    std::vector<uint32_t> buffer;
    std::vector<uint32_t> expected;  // unpoisoned words as they should be
    Canvas canvas;

private:
    NOT_FUZZ_COVERED bool same(size_t begin, size_t end) const {
        return begin >= end ||
               std::memcmp(&buffer[begin], &expected[begin], (end - begin) * sizeof(uint32_t)) == 0;
    }
};
