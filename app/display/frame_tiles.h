// FrameTiles: which parts of a frame changed from one frame to the next, so that the window system
// is handed only those. The frame is cut into tiles of tileSize x tileSize pixels (the last column
// and row of tiles cut at the frame's edges) and each tile gets a 64-bit fingerprint; a tile whose
// fingerprint differs has changed. One pass reads the frame once and allocates nothing.
//
// The fingerprint never misses a change of one word: each step takes the state and a word through
// ((state ^ word) * odd) and then state ^ (state >> half its bits), one to one in the state and in
// the word, so a single changed word always changes the result. The shift carries what the
// multiplication left in the high bits down again, so that changes to the high bytes of several
// words (red and alpha) are mixed as well as any other.
//
// Two ways take the same steps: two pixels at a time in 64-bit words, and, where the processor has
// 256-bit vector instructions (AVX2), eight at a time, a 32-bit state per pixel of the eight, the
// eight states folded into 64 bits at the tile's end. Their fingerprints differ, so a run keeps
// one way (the fastest, chosen when the tiles are made).
#pragma once

#include <cstdint>
#include <vector>

class FrameTiles {
public:
    static constexpr int32_t tileSize = 16;  // 64 bytes a tile's row: one cache line

    enum class Way { TwoPixels, EightPixels };
    // The fastest way this processor has.
    static Way fastestWay();

    Way way = fastestWay();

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
