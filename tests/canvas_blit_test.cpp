// The canvas's whole-block operations: copies clipped at every edge (onto itself too), colour
// scaling, and bilinear resampling compared with the plain per-pixel models.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "tests/support/pixel_models.h"

namespace {

// A canvas over a buffer the test owns, so that a pitch wider than the picture can be set and
// the columns beyond the width checked.
struct TestCanvas {
    // Holds pitch times height words, padding columns included; it is declared before canvas
    // because members are built in declaration order and canvas takes buffer.data().
    std::vector<uint32_t> buffer;
    Canvas canvas;

    // A size that leaves the buffer empty gives the canvas a null pixel pointer rather than the
    // data of an empty vector.
    TestCanvas(int32_t width, int32_t height, int32_t pitch, uint32_t fill = 0)
        : buffer(static_cast<size_t>(pitch) * static_cast<size_t>(height), fill),
          canvas(width, height, buffer.empty() ? nullptr : buffer.data(), pitch) {}

    // Indexes by the pitch, so x may run past the width into the padding columns.
    uint32_t& at(int32_t x, int32_t y) {
        return buffer[static_cast<size_t>(y) * canvas.pitch + static_cast<size_t>(x)];
    }
};

// Distinct words that include the cases the copies treat specially: black, black with a top
// byte, and bright channels that saturate when added.
uint32_t sourceWord(int32_t x, int32_t y) {
    // Mixes x and y with two multipliers and then a third, so neighbouring pixels get unrelated
    // words and the remainder by 7 scatters the two black cases across the canvas.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h *= 2654435761u;
    switch (h % 7) {
        case 0:
            return 0;
        case 1:
            return 0xFF000000u;
        default:
            return h;
    }
}

// Every word has top byte 0xA5 and a grey level of (7x + 13y) mod 256 in all three channels, e.g.
// (1, 1) gives 20 and so 0xA5141414; the checks recompute it for each pixel outside the window.
uint32_t destinationWord(int32_t x, int32_t y) {
    return 0xA5000000u | (static_cast<uint32_t>(x * 7 + y * 13) & 0xFFu) * 0x010101u;
}

// Fills up to the pitch, not the width, so the padding holds known words that the checks compare
// against.
void fillWith(TestCanvas& target, uint32_t (*word)(int32_t, int32_t)) {
    for (int32_t y = 0; y < target.canvas.height; ++y) {
        for (int32_t x = 0; x < target.canvas.pitch; ++x) target.at(x, y) = word(x, y);
    }
}

// One placement of a source on a destination, together with the window that a correct clip must
// change.
struct ClipCase {
    const char* name;
    int32_t sourceWidth, sourceHeight, sourcePitch;
    int32_t destinationWidth, destinationHeight, destinationPitch;
    int32_t x, y;
    // The destination window that changes (width 0: nothing does) and the source pixel that
    // lands on its top-left corner.
    int32_t left, top, width, height, sourceX, sourceY;
};

// Each window follows from its placement: at (-3, -4) a 10 by 10 source loses three columns and
// four rows, leaving 7 by 6 from source pixel (3, 4); at (95, 98) only 100 - 95 = 5 columns and
// 100 - 98 = 2 rows fit. The extreme positions are ones where adding a width in 32-bit arithmetic
// would overflow.
const ClipCase clipCases[] = {
    {"top-left corner", 10, 10, 10, 100, 100, 100, -3, -4, 0, 0, 7, 6, 3, 4},
    {"bottom-right corner", 10, 10, 10, 100, 100, 100, 95, 98, 95, 98, 5, 2, 0, 0},
    {"wider than the destination", 200, 10, 200, 100, 100, 100, -50, 0, 0, 0, 100, 10, 50, 0},
    {"covers the destination", 120, 130, 120, 100, 100, 100, -5, -7, 0, 0, 100, 100, 5, 7},
    {"inside", 10, 10, 10, 100, 100, 100, 20, 30, 20, 30, 10, 10, 0, 0},
    {"one pixel", 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0},
    {"wide pitches", 10, 10, 16, 30, 20, 40, 25, 15, 25, 15, 5, 5, 0, 0},
    {"past the right edge", 10, 10, 10, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 0},
    {"past the left edge", 10, 10, 10, 100, 100, 100, -10, 0, 0, 0, 0, 0, 0, 0},
    {"past the top edge", 10, 10, 10, 100, 100, 100, 0, -10, 0, 0, 0, 0, 0, 0},
    {"past the bottom edge", 10, 10, 10, 100, 100, 100, 0, 100, 0, 0, 0, 0, 0, 0},
    {"farthest positive", 10, 10, 10, 100, 100, 100, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0, 0},
    {"farthest negative", 10, 10, 10, 100, 100, 100, INT32_MIN, INT32_MIN, 0, 0, 0, 0, 0, 0},
    {"empty source", 0, 0, 0, 100, 100, 100, 5, 5, 0, 0, 0, 0, 0, 0},
};

// Lets each test run the same cases through both copyTo and addCopyTo.
enum class CopyKind { Copy, Add };

void runCopy(CopyKind kind, const Canvas& source, Canvas* destination, int32_t x, int32_t y) {
    if (kind == CopyKind::Copy) {
        source.copyTo(destination, x, y);
    } else {
        source.addCopyTo(destination, x, y);
    }
}

// For every case and both kinds, every destination word, padding included, must keep its starting
// word outside the window and take the copied or added source pixel inside it.
TEST(CanvasCopyTest, ClipsAtEveryEdgeAndChangesOnlyTheClippedWindow) {
    for (CopyKind kind : {CopyKind::Copy, CopyKind::Add}) {
        for (const ClipCase& c : clipCases) {
            SCOPED_TRACE(std::string(c.name) + (kind == CopyKind::Copy ? " (copy)" : " (add)"));
            TestCanvas source(c.sourceWidth, c.sourceHeight, c.sourcePitch);
            fillWith(source, sourceWord);
            // Padding beyond the source's width must never be read.
            for (int32_t y = 0; y < c.sourceHeight; ++y) {
                for (int32_t x = c.sourceWidth; x < c.sourcePitch; ++x)
                    source.at(x, y) = 0x00FFFFFF;
            }
            // In "wide pitches" the destination is 30 wide with pitch 40, so columns 30 to 39 are
            // padding that the placement at (25, 15) must leave alone while its 5 by 5 window
            // changes.
            TestCanvas destination(c.destinationWidth, c.destinationHeight, c.destinationPitch);
            fillWith(destination, destinationWord);

            runCopy(kind, source.canvas, &destination.canvas, c.x, c.y);

            int mismatches = 0;
            for (int32_t y = 0; y < c.destinationHeight; ++y) {
                for (int32_t x = 0; x < c.destinationPitch; ++x) {
                    uint32_t expected = destinationWord(x, y);
                    // Maps a destination pixel back to its source pixel by its offset from the
                    // window's corner, e.g. destination (2, 1) in the top-left case reads source
                    // (3 + 2, 4 + 1) = (5, 5).
                    if (x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height) {
                        const uint32_t s =
                            sourceWord(c.sourceX + x - c.left, c.sourceY + y - c.top);
                        // For addition the expected word comes from the addBlend model applied to
                        // the source word and the destination's starting word.
                        expected = kind == CopyKind::Copy ? s : addBlend(s, expected);
                    }
                    // Every mismatch is counted, but only the first five are reported, so one
                    // wrong window does not flood the output.
                    if (destination.at(x, y) != expected && ++mismatches <= 5) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                                      << destination.at(x, y) << ", expected " << expected;
                    }
                }
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

TEST(CanvasCopyTest, CanvasWithoutPixelsIsIgnored) {
    TestCanvas real(10, 10, 10, 0x00123456);
    // A canvas with a null pixel pointer, as source or as destination, and a null destination
    // pointer must each leave the real buffer unchanged in both kinds of copy.
    Canvas empty(10, 10, nullptr, 10);
    for (CopyKind kind : {CopyKind::Copy, CopyKind::Add}) {
        runCopy(kind, empty, &real.canvas, 0, 0);
        runCopy(kind, real.canvas, &empty, 0, 0);
        runCopy(kind, real.canvas, nullptr, 0, 0);
    }
    EXPECT_EQ(real.buffer, std::vector<uint32_t>(100, 0x00123456));
}

// Copying a canvas onto itself reads every pixel before it is overwritten, whichever way the
// two rectangles overlap.
TEST(CanvasCopyTest, CopyOntoItselfReadsTheOriginalPixels) {
    // The shifts move the copy down and right, up and left, sideways only, down only and in mixed
    // directions, so every order of overlap is met.
    const int32_t shifts[][2] = {{3, 2}, {-3, -2}, {5, 0}, {-5, 0}, {0, 1}, {2, -1}, {-1, 3}};
    for (CopyKind kind : {CopyKind::Copy, CopyKind::Add}) {
        for (const auto& shift : shifts) {
            SCOPED_TRACE(testing::Message() << "shift " << shift[0] << ", " << shift[1]
                                            << (kind == CopyKind::Copy ? " copy" : " add"));
            TestCanvas canvas(37, 23, 37);
            fillWith(canvas, sourceWord);
            TestCanvas original(37, 23, 37);
            fillWith(original, sourceWord);
            TestCanvas expected(37, 23, 37);
            fillWith(expected, sourceWord);

            // The expected result is a copy from a separate canvas holding the same words, where
            // nothing overlaps; a self-copy that read any pixel after writing it would differ from
            // it.
            runCopy(kind, original.canvas, &expected.canvas, shift[0], shift[1]);
            runCopy(kind, canvas.canvas, &canvas.canvas, shift[0], shift[1]);
            EXPECT_EQ(canvas.buffer, expected.buffer);
        }
    }
}

TEST(CanvasScaleColourTest, ExactWordsOverTheWholeBuffer) {
    struct Case {
        uint32_t word, factor, expected;
    };
    // Factor 32 keeps each channel and clears the top byte, 16 halves it (0xFF times 16 over 32 is
    // 0x7F), and larger factors keep only the low byte: 0xFF times 33 over 32 is 262, or 0x106,
    // leaving 0x06, and times 258 over 32 is 0x807, leaving 0x07.
    const Case cases[] = {
        {0x00FF8040, 16, 0x007F4020},  {0xFF123456, 32, 0x00123456},
        {0x12345678, 0, 0x00000000},   {0x00C0C0C0, 64, 0x00808080},  // wraps
        {0x00FFFFFF, 33, 0x00060606},  {0x00FFFFFF, 257, 0x00FFFFFF},
        {0x00FFFFFF, 258, 0x00070707}, {0xFFFFFFFF, 0xFFFFFFFF, 0x00F8F8F8},
        {0x00FF00FF, 289, 0x00FF00FE},  // blue's carry reaches red in the shared product
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word << " x " << std::dec << c.factor);
        // 27 words: the padding columns are scaled too, and the count is not a multiple of 4.
        TestCanvas canvas(7, 3, 9, c.word);
        canvas.canvas.scaleColour(c.factor);
        EXPECT_EQ(canvas.buffer, std::vector<uint32_t>(27, c.expected));
    }
}

// The fixed factors sit around 32, around 256 and at the top bits, the seeded ones add more, and
// each word, padding columns too, must equal what scaledWordModel gives.
TEST(CanvasScaleColourTest, MatchesThePlainFormulaForAnyFactor) {
    std::mt19937 random(7);
    std::vector<uint32_t> factors = {0,    1,     2,        16,          31,         32,  33,
                                     64,   100,   255,      256,         257,        258, 289,
                                     1000, 65536, 1u << 27, 0x80000001u, 0xFFFFFFFFu};
    for (int i = 0; i < 10; ++i) factors.push_back(random());
    for (uint32_t factor : factors) {
        TestCanvas canvas(101, 10, 103);
        for (uint32_t& word : canvas.buffer) word = random();
        std::vector<uint32_t> expected = canvas.buffer;
        for (uint32_t& word : expected) word = scaledWordModel(word, factor);
        canvas.canvas.scaleColour(factor);
        EXPECT_EQ(canvas.buffer, expected) << "factor " << factor;
    }
}

// Scaling by 0 would clear every word, so an unchanged buffer shows that a canvas with no rows, or
// with no pixels, is not touched.
TEST(CanvasScaleColourTest, EmptyCanvasIsLeftAlone) {
    std::vector<uint32_t> buffer(16, 0x00FFFFFF);
    Canvas noRows(4, 0, buffer.data(), 4);
    noRows.scaleColour(0);
    Canvas noPixels(4, 4, nullptr, 4);
    noPixels.scaleColour(0);
    EXPECT_EQ(buffer, std::vector<uint32_t>(16, 0x00FFFFFF));
}

// Even at equal sizes each channel comes out one lower for these words, and the top byte of
// 0xFF808080 is dropped; the 0xDEADBEEF fill shows that every destination pixel is written.
TEST(CanvasResampleTest, SameSizeLosesALittleOnEveryChannel) {
    const uint32_t cases[][2] = {
        {0x00FFFFFF, 0x00FEFEFE}, {0x00808080, 0x007F7F7F}, {0xFF808080, 0x007F7F7F}};
    for (const auto& c : cases) {
        TestCanvas source(5, 4, 5, c[0]);
        TestCanvas destination(5, 4, 5, 0xDEADBEEF);
        destination.canvas.resample(&source.canvas);
        EXPECT_EQ(destination.buffer, std::vector<uint32_t>(20, c[1])) << std::hex << c[0];
    }
}

// Source column x has blue 2x, green 255 - 2x and red 0x10.
TEST(CanvasResampleTest, DoublingTheWidthMixesNeighboursInOddColumns) {
    // Blue rises by 2 per column, green falls by 2, red is 0x10 throughout.
    TestCanvas source(100, 1, 100);
    for (int32_t x = 0; x < 100; ++x) {
        source.at(x, 0) =
            static_cast<uint32_t>(x * 2) | static_cast<uint32_t>(255 - x * 2) << 8 | 0x10u << 16;
    }
    TestCanvas destination(200, 1, 200, 0xDEADBEEF);
    destination.canvas.resample(&source.canvas);
    // Even columns land on source column x / 2 one step down on every channel: column 0 gives red
    // 0x0F and green 0xFE from 0x10 and 0xFF, column 2 gives green 0xFC and blue 0x01 from column
    // 1's 253 and 2, and column 198 gives green 0x38 and blue 0xC5 from column 99's 57 and 198.
    const uint32_t expected[][2] = {{0, 0x000FFE00}, {1, 0x000FFC00},   {2, 0x000FFC01},
                                    {3, 0x000FFA02}, {198, 0x000F38C5}, {199, 0x000F38C4}};
    for (const auto& e : expected) {
        EXPECT_EQ(destination.at(static_cast<int32_t>(e[0]), 0), e[1]) << "column " << e[0];
    }
}

TEST(CanvasResampleTest, TwoByTwoIntoFourByFour) {
    TestCanvas source(2, 2, 2);
    source.at(0, 0) = 0x00FF0000;
    source.at(1, 0) = 0x0000FF00;
    source.at(0, 1) = 0x000000FF;
    // The top byte of this corner must not reach the output: the result's bottom-right word is
    // 0x007E7E7E.
    source.at(1, 1) = 0xFF808080;
    TestCanvas destination(4, 4, 4, 0xDEADBEEF);
    destination.canvas.resample(&source.canvas);
    const std::vector<uint32_t> expected = {
        0x00FE0000, 0x007E7E00, 0x0000FE00, 0x0000FD00,  //
        0x007E007E, 0x005E5E5E, 0x003FBE3F, 0x003FBD3F,  //
        0x000000FE, 0x003F3FBE, 0x007F7F7F, 0x007F7F7F,  //
        0x000000FD, 0x003F3FBD, 0x007F7F7F, 0x007E7E7E,
    };
    EXPECT_EQ(destination.buffer, expected);
}

// The refused stretches go to 1025 times, one past the widest, while the 1024-times stretches in
// MatchesThePlainReferenceOnManySizes must still be sampled.
TEST(CanvasResampleTest, RefusesStretchesItCannotSample) {
    struct Case {
        const char* name;
        int32_t sourceWidth, sourceHeight, destinationWidth, destinationHeight;
    };
    const Case cases[] = {
        {"destination without columns", 4, 4, 0, 4},
        {"destination without rows", 4, 4, 4, 0},
        {"empty source", 0, 0, 4, 4},
        {"more than 1024 times wider", 1, 1, 1025, 1},
        {"more than 1024 times taller", 2, 1, 2, 1025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both get a buffer even when their size says they have none.
        std::vector<uint32_t> sourceBuffer(
            static_cast<size_t>(std::max(c.sourceWidth, 1)) * std::max(c.sourceHeight, 1),
            0x00FFFFFF);
        Canvas source(c.sourceWidth, c.sourceHeight, sourceBuffer.data(),
                      std::max(c.sourceWidth, 1));
        std::vector<uint32_t> buffer(
            static_cast<size_t>(std::max(c.destinationWidth, 1)) * std::max(c.destinationHeight, 1),
            0xDEADBEEF);
        Canvas destination(c.destinationWidth, c.destinationHeight, buffer.data(),
                           std::max(c.destinationWidth, 1));
        // Refusal means no destination word is written, so the whole buffer keeps 0xDEADBEEF.
        destination.resample(&source);
        EXPECT_EQ(buffer, std::vector<uint32_t>(buffer.size(), 0xDEADBEEF));
    }
    // A source with null pixels and a null source pointer are refused the same way.
    TestCanvas destination(4, 4, 4, 0xDEADBEEF);
    Canvas noPixels(4, 4, nullptr, 4);
    destination.canvas.resample(&noPixels);
    destination.canvas.resample(nullptr);
    EXPECT_EQ(destination.buffer, std::vector<uint32_t>(16, 0xDEADBEEF));
}

// The fast path against the plain one, on sizes that shrink, stretch and mix both, with pitches
// wider than the pictures. The two destinations start from different words so that a pixel left
// unwritten shows, and the padding of each must keep its own.
TEST(CanvasResampleTest, MatchesThePlainReferenceOnManySizes) {
    // The fixed sizes include the limit itself (1 into 1024 and 2 into 2048), a 1500-wide row
    // shrunk to 1100, a single pixel from 300 by 200, and equal sizes.
    std::vector<std::array<int32_t, 4>> sizes = {
        {400, 300, 800, 600}, {800, 600, 400, 300}, {1, 1, 1024, 1},  {1, 1, 1, 1024},
        {1, 1, 7, 5},         {3, 2, 1, 1},         {2, 2, 2048, 3},  {1500, 2, 1100, 2},
        {5, 7, 5, 7},         {13, 1, 1, 9},        {300, 200, 1, 1}, {2, 3, 1031, 1},
    };
    // Seeded so that the forty extra sizes, the pitches and the pixels are the same on every run.
    std::mt19937 random(2024);
    for (int i = 0; i < 40; ++i) {
        sizes.push_back(
            {static_cast<int32_t>(random() % 300 + 1), static_cast<int32_t>(random() % 200 + 1),
             static_cast<int32_t>(random() % 600 + 1), static_cast<int32_t>(random() % 400 + 1)});
    }
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message()
                     << size[0] << "x" << size[1] << " into " << size[2] << "x" << size[3]);
        // The source pitch is 0 to 3 words wider than the picture, with its padding filled with
        // 0xFFFFFFFF.
        const int32_t sourcePitch = size[0] + static_cast<int32_t>(random() % 4);
        TestCanvas source(size[0], size[1], sourcePitch, 0xFFFFFFFF);
        for (int32_t y = 0; y < size[1]; ++y) {
            for (int32_t x = 0; x < size[0]; ++x) source.at(x, y) = random();
        }
        // Both destinations are three words wider than the picture, and their differing fills mean
        // a pixel the fast path skips keeps 0xDEADBEEF and cannot match plain's 0x12345678.
        const int32_t destinationPitch = size[2] + 3;
        TestCanvas fast(size[2], size[3], destinationPitch, 0xDEADBEEF);
        TestCanvas plain(size[2], size[3], destinationPitch, 0x12345678);
        fast.canvas.resample(&source.canvas);
        // resampleModel writes the plain result straight into plain's buffer through its pixels,
        // size and pitch.
        resampleModel(source.canvas, plain.canvas.pixels, plain.canvas.width, plain.canvas.height,
                      plain.canvas.pitch);

        int mismatches = 0;
        for (int32_t y = 0; y < size[3]; ++y) {
            for (int32_t x = 0; x < destinationPitch; ++x) {
                const bool inside = x < size[2];
                // Columns past the width must still hold the fast destination's own fill, while
                // those inside must equal the plain result.
                const uint32_t expected = inside ? plain.at(x, y) : 0xDEADBEEF;
                if (fast.at(x, y) != expected && ++mismatches <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                                  << fast.at(x, y) << ", expected " << expected;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
