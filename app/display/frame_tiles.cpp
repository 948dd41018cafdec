/*
 * Fingerprints each tile of a frame and lists the runs of tiles whose fingerprints changed. fit
 * sets the tile grid. fingerprint fills the whole tile columns with either the two-pixel pass or
 * the AVX2 eight-pixel pass, then fills a cut last column pixel by pixel. changedSpans compares
 * two fingerprint arrays, each laid out row of tiles after row of tiles. The caller keeps both
 * arrays, each count() words long, and must fit again whenever the frame's size changes, since
 * every pass reads width, height, columns and rows.
 */
#include "app/display/frame_tiles.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set only in x86 builds; elsewhere only the two-pixel pass is compiled, and fingerprint never
// reads way.
#define ZORVANE_EIGHT_PIXEL_TILES 1
#endif

namespace {

constexpr uint64_t startState = 0x9E3779B97F4A7C15ull;
constexpr uint64_t oddMultiplier = 0xD6E8FEB86659FD93ull;

// One to one in state, in a and in b (see the header): one multiplication for every two words.
inline uint64_t mix(uint64_t state, uint64_t a, uint64_t b) {
    // The multiplier is odd, so the multiplication is one to one modulo 2^64; a is xored in before
    // it and b after it, so each word stays one to one as well.
    uint64_t mixed = (state ^ a) * oddMultiplier;
    mixed ^= mixed >> 32;
    return mixed ^ b;
}

// Rows need not be 8-byte aligned (a window's pitch is only a multiple of 4).
inline uint64_t twoPixels(const uint32_t* at) {
    uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The whole columns of tiles, two pixels at a time.
void fingerprintTwoAtATime(const FrameTiles& tiles, const uint32_t* pixels, int32_t pitch,
                           uint64_t* fingerprints) {
    const int32_t wholeColumns = tiles.width / FrameTiles::tileSize;
    // Row by row through each row of tiles, so that the frame is read in order, each tile's state
    // carried from one of its rows to the next.
    for (int32_t band = 0; band < tiles.rows; ++band) {
        // The fingerprints array doubles as the working states: a tile's slot holds its running
        // state until the band's last row has been mixed in.
        uint64_t* states = fingerprints + static_cast<ptrdiff_t>(band) * tiles.columns;
        // Only the whole columns are reset here; the cut column's slot is written by
        // fingerprintCutColumn.
        std::fill(states, states + wholeColumns, startState);
        const int32_t top = band * FrameTiles::tileSize;
        // The last band stops at the frame's bottom: with height 100, band 6 covers rows 96 to 99
        // only.
        const int32_t bottom = std::min(top + FrameTiles::tileSize, tiles.height);
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(top) * pitch;
        for (int32_t y = top; y < bottom; ++y, row += pitch) {
            const uint32_t* at = row;
            for (int32_t tile = 0; tile < wholeColumns; ++tile, at += FrameTiles::tileSize) {
                uint64_t state = states[tile];
                // A tile's row is 16 pixels, which is eight 64-bit words, and each mix takes two
                // of them.
                state = mix(state, twoPixels(at), twoPixels(at + 2));
                state = mix(state, twoPixels(at + 4), twoPixels(at + 6));
                state = mix(state, twoPixels(at + 8), twoPixels(at + 10));
                state = mix(state, twoPixels(at + 12), twoPixels(at + 14));
                states[tile] = state;
            }
        }
    }
}

// The last column of tiles when the frame's width cuts it, a pixel at a time.
void fingerprintCutColumn(const FrameTiles& tiles, const uint32_t* pixels, int32_t pitch,
                          uint64_t* fingerprints) {
    const int32_t wholeColumns = tiles.width / FrameTiles::tileSize;
    for (int32_t band = 0; band < tiles.rows; ++band) {
        const int32_t top = band * FrameTiles::tileSize;
        const int32_t bottom = std::min(top + FrameTiles::tileSize, tiles.height);
        uint64_t state = startState;
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(top) * pitch;
        for (int32_t y = top; y < bottom; ++y, row += pitch) {
            // Only the pixels past the last whole column are read: with width 100 these are x 96
            // to 99, each mixed alone with b as zero.
            for (int32_t x = wholeColumns * FrameTiles::tileSize; x < tiles.width; ++x) {
                state = mix(state, row[x], 0);
            }
        }
        // The cut column is tile wholeColumns of its band: tile 6 when width is 100 and columns is
        // 7.
        fingerprints[static_cast<ptrdiff_t>(band) * tiles.columns + wholeColumns] = state;
    }
}

#ifdef ZORVANE_EIGHT_PIXEL_TILES

constexpr uint32_t startState32 = 0x7F4A7C15u;
constexpr uint32_t oddMultiplier32 = 0x6659FD93u;
// Tiles whose states are carried along a row at once: 2 KiB of states, well inside the first
// level of cache.
constexpr int32_t tilesAtOnce = 64;

__attribute__((target("avx2"))) inline __m256i mixEight(__m256i states, const uint32_t* at,
                                                        __m256i multiplier) {
    const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i mixed = _mm256_mullo_epi32(_mm256_xor_si256(states, words), multiplier);
    // The shift of 16 is half of a 32-bit lane, as the 64-bit mix shifts by 32.
    return _mm256_xor_si256(mixed, _mm256_srli_epi32(mixed, 16));
}

// The eight 32-bit states in 64 bits, one to one in each of them.
__attribute__((target("avx2"))) inline uint64_t foldEight(__m256i states) {
    uint64_t words[4];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(words), states);
    // The 256 bits are read as four 64-bit words of two lanes each, and folded from startState
    // through the same mix the two-pixel way uses.
    return mix(mix(startState, words[0], words[1]), words[2], words[3]);
}

__attribute__((target("avx2"))) void fingerprintEightAtATime(const FrameTiles& tiles,
                                                             const uint32_t* pixels, int32_t pitch,
                                                             uint64_t* fingerprints) {
    const int32_t wholeColumns = tiles.width / FrameTiles::tileSize;
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int32_t>(oddMultiplier32));
    const __m256i start = _mm256_set1_epi32(static_cast<int32_t>(startState32));
    // Lives on the stack and is reused for each group of up to 64 tiles across a band.
    __m256i states[tilesAtOnce];
    for (int32_t band = 0; band < tiles.rows; ++band) {
        const int32_t top = band * FrameTiles::tileSize;
        const int32_t bottom = std::min(top + FrameTiles::tileSize, tiles.height);
        uint64_t* bandPrints = fingerprints + static_cast<ptrdiff_t>(band) * tiles.columns;
        // A band with more than 64 whole tiles is done in groups: with 100 whole columns, tiles 0
        // to 63 first, then 64 to 99 (count 36).
        for (int32_t first = 0; first < wholeColumns; first += tilesAtOnce) {
            const int32_t count = std::min(tilesAtOnce, wholeColumns - first);
            std::fill(states, states + count, start);
            const uint32_t* row = pixels + static_cast<ptrdiff_t>(top) * pitch +
                                  static_cast<ptrdiff_t>(first) * FrameTiles::tileSize;
            for (int32_t y = top; y < bottom; ++y, row += pitch) {
                const uint32_t* at = row;
                for (int32_t tile = 0; tile < count; ++tile, at += FrameTiles::tileSize) {
                    // A tile's row is two loads of eight pixels, so lane i mixes pixels i and i +
                    // 8 of every row.
                    states[tile] =
                        mixEight(mixEight(states[tile], at, multiplier), at + 8, multiplier);
                }
            }
            for (int32_t tile = 0; tile < count; ++tile) {
                // Written only after the group's last row, because the vector states are kept
                // apart from the fingerprints array.
                bandPrints[first + tile] = foldEight(states[tile]);
            }
        }
    }
}

#endif

}  // namespace

FrameTiles::Way FrameTiles::fastestWay() {
#ifdef ZORVANE_EIGHT_PIXEL_TILES
    // The check asks the system too whether it keeps the 256-bit registers.
    static const bool hasEight = __builtin_cpu_supports("avx2") != 0;
    if (hasEight) return Way::EightPixels;
#endif
    return Way::TwoPixels;
}

void FrameTiles::fit(int32_t frameWidth, int32_t frameHeight) {
    width = frameWidth;
    height = frameHeight;
    // Rounds up so that a cut tile counts: width 100 gives 7 columns, the seventh 4 pixels wide.
    columns = (width + tileSize - 1) / tileSize;
    rows = (height + tileSize - 1) / tileSize;
}

void FrameTiles::fingerprint(const uint32_t* pixels, int32_t pitch, uint64_t* fingerprints) const {
#ifdef ZORVANE_EIGHT_PIXEL_TILES
    if (way == Way::EightPixels) {
        fingerprintEightAtATime(*this, pixels, pitch, fingerprints);
    } else {
        fingerprintTwoAtATime(*this, pixels, pitch, fingerprints);
    }
#else
    fingerprintTwoAtATime(*this, pixels, pitch, fingerprints);
#endif
    // Runs after the whole-column pass, which leaves the cut column's slots alone.
    if (width % tileSize != 0) fingerprintCutColumn(*this, pixels, pitch, fingerprints);
}
int64_t FrameTiles::changedSpans(const uint64_t* before, const uint64_t* now, bool everything,
                                 std::vector<Span>* spans) const {
    spans->clear();
    // An empty frame gives no spans, even when everything is set.
    if (width <= 0 || height <= 0) return 0;
    if (everything) {
        spans->push_back(Span{0, 0, width, height});
        // Counted in 64 bits, since the product of two 32-bit sizes can pass the int32 range.
        return static_cast<int64_t>(width) * height;
    }
    int64_t covered = 0;
    for (int32_t band = 0; band < rows; ++band) {
        const ptrdiff_t first = static_cast<ptrdiff_t>(band) * columns;
        const int32_t top = band * tileSize;
        const int32_t bandHeight = std::min(tileSize, height - top);
        // Each run of adjacent differing tiles becomes one span, and a matching tile ends it: a
        // band whose tiles 1, 2 and 4 changed gives two spans.
        for (int32_t tile = 0; tile < columns;) {
            if (before[first + tile] == now[first + tile]) {
                ++tile;
                continue;
            }
            const int32_t runStart = tile;
            while (tile < columns && before[first + tile] != now[first + tile]) ++tile;
            const int32_t left = runStart * tileSize;
            // The run's right edge is cut at the frame's: with width 100 and a run through tile 6,
            // right is min(112, 100) = 100.
            const int32_t right = std::min(tile * tileSize, width);
            spans->push_back(Span{left, top, right - left, bandHeight});
            covered += static_cast<int64_t>(right - left) * bandHeight;
        }
    }
    return covered;
}

FrameTiles::Span FrameTiles::tileSpan(int32_t tile) const {
    // Tiles are numbered row of tiles after row of tiles: with 7 columns, tile 9 is column 2 of
    // row 1, so its corner is (32, 16).
    const int32_t left = tile % columns * tileSize;
    const int32_t top = tile / columns * tileSize;
    return Span{left, top, std::min(tileSize, width - left), std::min(tileSize, height - top)};
}
