// FrameTiles: which parts of a frame changed from one frame to the next, so that the window system
// is handed only those. The frame is cut into tiles of tileSize x tileSize pixels (the last column
// and row of tiles cut at the frame's edges) and each tile gets a 64-bit fingerprint; a tile whose
// fingerprint differs has changed. One pass reads the frame once and allocates nothing.
//
// The fingerprint never misses a change of one word: each step ((state ^ a) * odd) ^ b is
// one to one in the state and in each word it takes, so a single changed word always changes the
// result. Several changed words give the same fingerprint with a chance of about one in 2^64.
#pragma once

#include <cstdint>
#include <vector>

class FrameTiles {
public:
    static constexpr int32_t tileSize = 16;  // 64 bytes a tile's row: one cache line

    int32_t width = 0;  // the frame's size, in pixels
    int32_t height = 0;
    int32_t columns = 0;  // tiles across and down
    int32_t rows = 0;

    // A run of changed tiles in one row of tiles, in pixels of the frame.
    struct Span {
        int32_t x;
        int32_t y;
        int32_t width;
        int32_t height;
    };

    // Sizes the tiles for a width x height frame.
    void fit(int32_t width, int32_t height);
    int32_t count() const { return columns * rows; }

    // Writes the fingerprint of every tile of the frame (rows pitch words apart) to
    // fingerprints[0 .. count()), row of tiles after row of tiles.
    void fingerprint(const uint32_t* pixels, int32_t pitch, uint64_t* fingerprints) const;

    // The runs of tiles whose fingerprints differ between before and now, each row of tiles left
    // to right, rows top to bottom; with everything set, the whole frame as one span. Returns
    // the number of pixels the spans cover.
    int64_t changedSpans(const uint64_t* before, const uint64_t* now, bool everything,
                         std::vector<Span>* spans) const;

    // The tile's rectangle in the frame, cut at its edges.
    Span tileSpan(int32_t tile) const;
};
