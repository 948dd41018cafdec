#include "app/display/frame_tiles.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr uint64_t startState = 0x9E3779B97F4A7C15ull;
constexpr uint64_t oddMultiplier = 0xD6E8FEB86659FD93ull;

// One to one in state, in a and in b (see the header): one multiplication for every two words.
inline uint64_t mix(uint64_t state, uint64_t a, uint64_t b) {
    return ((state ^ a) * oddMultiplier) ^ b;
}

// Rows need not be 8-byte aligned (a window's pitch is only a multiple of 4).
inline uint64_t twoPixels(const uint32_t* at) {
    uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

void FrameTiles::fit(int32_t frameWidth, int32_t frameHeight) {
    width = frameWidth;
    height = frameHeight;
    columns = (width + tileSize - 1) / tileSize;
    rows = (height + tileSize - 1) / tileSize;
}

void FrameTiles::fingerprint(const uint32_t* pixels, int32_t pitch, uint64_t* fingerprints) const {
    const int32_t wholeColumns = width / tileSize;
    // Row by row through each row of tiles, so that the frame is read in order, each tile's state
    // carried from one of its rows to the next.
    for (int32_t band = 0; band < rows; ++band) {
        uint64_t* states = fingerprints + static_cast<ptrdiff_t>(band) * columns;
        std::fill(states, states + columns, startState);
        const int32_t top = band * tileSize;
        const int32_t bottom = std::min(top + tileSize, height);
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(top) * pitch;
        for (int32_t y = top; y < bottom; ++y, row += pitch) {
            const uint32_t* at = row;
            for (int32_t tile = 0; tile < wholeColumns; ++tile, at += tileSize) {
                uint64_t state = states[tile];
                state = mix(state, twoPixels(at), twoPixels(at + 2));
                state = mix(state, twoPixels(at + 4), twoPixels(at + 6));
                state = mix(state, twoPixels(at + 8), twoPixels(at + 10));
                state = mix(state, twoPixels(at + 12), twoPixels(at + 14));
                states[tile] = state;
            }
            if (wholeColumns < columns) {
                uint64_t state = states[wholeColumns];
                for (int32_t x = wholeColumns * tileSize; x < width; ++x)
                    state = mix(state, row[x], 0);
                states[wholeColumns] = state;
            }
        }
    }
}

int64_t FrameTiles::changedSpans(const uint64_t* before, const uint64_t* now, bool everything,
                                 std::vector<Span>* spans) const {
    spans->clear();
    if (width <= 0 || height <= 0) return 0;
    if (everything) {
        spans->push_back(Span{0, 0, width, height});
        return static_cast<int64_t>(width) * height;
    }
    int64_t covered = 0;
    for (int32_t band = 0; band < rows; ++band) {
        const ptrdiff_t first = static_cast<ptrdiff_t>(band) * columns;
        const int32_t top = band * tileSize;
        const int32_t bandHeight = std::min(tileSize, height - top);
        for (int32_t tile = 0; tile < columns;) {
            if (before[first + tile] == now[first + tile]) {
                ++tile;
                continue;
            }
            const int32_t runStart = tile;
            while (tile < columns && before[first + tile] != now[first + tile]) ++tile;
            const int32_t left = runStart * tileSize;
            const int32_t right = std::min(tile * tileSize, width);
            spans->push_back(Span{left, top, right - left, bandHeight});
            covered += static_cast<int64_t>(right - left) * bandHeight;
        }
    }
    return covered;
}

FrameTiles::Span FrameTiles::tileSpan(int32_t tile) const {
    const int32_t left = tile % columns * tileSize;
    const int32_t top = tile / columns * tileSize;
    return Span{left, top, std::min(tileSize, width - left), std::min(tileSize, height - top)};
}
