// The canvas: construction, the primitives and the saturating blend (reading image files is in
// image_loader_test.cpp).
#include "render/canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

// Every test clears to this colour, and changedPixels counts any other colour as drawn, so ink
// must never equal it.
constexpr uint32_t background = 0x12345678;
constexpr uint32_t ink = 0x00ABCDEF;

using Pixel = std::pair<int, int>;

// The pixels that differ from the background fill, in row order.
std::set<Pixel> changedPixels(const Canvas& canvas) {
    std::set<Pixel> changed;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            // Rows are pitch words apart, so the index uses pitch rather than width; any words
            // between width and pitch in a row are never inspected.
            if (canvas.pixels[y * canvas.pitch + x] != background) changed.insert({x, y});
        }
    }
    return changed;
}

TEST(CanvasConstruction, AllocatesAlignedRowsOfItsWidth) {
    Canvas canvas(800, 600);
    EXPECT_EQ(canvas.width, 800);
    // A canvas that allocates its own buffer has no padding, so its pitch equals its width.
    EXPECT_EQ(canvas.pitch, 800);
    EXPECT_EQ(canvas.height, 600);
    // The buffer's start address must fall on a 64-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(canvas.pixels) % 64, 0u);
    canvas.plot(799, 599, ink);  // the last word of the buffer is the canvas's own
    EXPECT_EQ(canvas.pixels[800 * 600 - 1], ink);
}

TEST(CanvasConstruction, WrappedBufferStaysTheCallers) {
    std::vector<uint32_t> buffer(16 * 4, background);
    {
        // The caller's rows are 16 words apart, but the canvas is only 10 wide, so clear must fill
        // columns 0 to 9 of each row and leave columns 10 to 15 at background.
        Canvas canvas(10, 4, buffer.data(), 16);
        canvas.clear(ink);
    }  // the canvas is gone; the vector frees its own buffer, once
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(buffer[y * 16 + x], x < 10 ? ink : background) << x << "," << y;
        }
    }
}

// A 0x0 canvas: every drawing call must return without writing anything, and the test passes as
// long as none of them crashes.
TEST(CanvasConstruction, EmptyCanvasDrawsNothing) {
    Canvas canvas(0, 0);
    canvas.clear(ink);
    canvas.plot(0, 0, ink);
    canvas.drawLine(0, 0, 0, 0, ink);
    canvas.fillRect(0, 0, 5, 5, ink);
    canvas.print("a", 0, 0, ink);
    EXPECT_EQ(canvas.width, 0);
}

TEST(CanvasPlot, SetsOnlyPixelsOnTheCanvas) {
    Canvas canvas(800, 600);
    canvas.clear(background);
    // Each point lies one step past an edge: left, right, bottom and top.
    for (Pixel p : {Pixel{-1, 0}, Pixel{800, 0}, Pixel{0, 600}, Pixel{0, -1}}) {
        canvas.plot(p.first, p.second, ink);
    }
    EXPECT_TRUE(changedPixels(canvas).empty());
    canvas.plot(799, 599, ink);
    EXPECT_EQ(changedPixels(canvas), (std::set<Pixel>{{799, 599}}));
}

struct LineCase {
    const char* name;
    float x0, y0, x1, y1;
    // The two ends are floats, so the cases below can test truncation, fractions, NaN and
    // infinity.
    std::set<Pixel> expected;  // empty: nothing drawn
};

TEST(CanvasDrawLine, SetsExactlyTheStepsOfTheLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The cases show that coordinates are cut toward zero, not rounded: 10.9,5.9 lands on pixel
    // 10,5, and the line from x 2.5 to x 5.0 stops at x 4. A line with any end off the 800x600
    // canvas is dropped whole rather than clipped. This includes an end at exactly 800 or 600, and
    // an end at -0.5 even though cutting it would give 0. NaN, infinite and huge ends draw
    // nothing.
    const std::vector<LineCase> cases = {
        {"horizontal", 10, 5, 14, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}},
        {"shallow", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
        {"single point is cut, not rounded", 10.9f, 5.9f, 10.9f, 5.9f, {{10, 5}}},
        {"fractional length stops short", 2.5f, 2.5f, 5.0f, 2.5f, {{2, 2}, {3, 2}, {4, 2}}},
        {"right end off the canvas", 0, 0, 800, 0, {}},
        {"left end off the canvas", -0.5f, 3, 10, 3, {}},
        {"bottom end off the canvas", 5, 5, 5, 600, {}},
        {"not a number", nan, 3, 10, 3, {}},
        {"not a number at the far end", 3, 3, 10, nan, {}},
        {"infinite", 3, 3, inf, 3, {}},
        {"huge", 3, 3, 3, 1e30f, {}},
    };
    Canvas canvas(800, 600);
    for (const LineCase& c : cases) {
        // The canvas is cleared before each case so that every case is judged alone.
        canvas.clear(background);
        canvas.drawLine(c.x0, c.y0, c.x1, c.y1, ink);
        EXPECT_EQ(changedPixels(canvas), c.expected) << c.name;
    }
}

TEST(CanvasDrawLine, DiagonalAcrossTheWholeScreen) {
    Canvas canvas(800, 600);
    canvas.clear(background);
    canvas.drawLine(0, 0, 799, 599, ink);
    std::set<Pixel> changed = changedPixels(canvas);
    // A line from 0,0 to 799,599 must set exactly 800 pixels, as many as there are columns from 0
    // to 799.
    EXPECT_EQ(changed.size(), 800u);
    // The last three pixels of the diagonal must be set, which shows that the line reaches its end
    // without stopping short.
    EXPECT_TRUE(changed.count({797, 597}) && changed.count({798, 598}) &&
                changed.count({799, 599}));
}

TEST(CanvasDrawLine, NeverLeavesTheCanvasAtTheFarEdge) {
    // Lines that end just inside the last column or row, where repeated addition may overshoot.
    std::vector<uint32_t> guarded(12 * 12, background);
    // The 10x10 canvas starts one row and one column into a 12x12 buffer with pitch 12. Any write
    // past one of its edges therefore lands in the ring of background words around it.
    Canvas canvas(10, 10, guarded.data() + 12 + 1, 12);
    // Each of these ends cuts to column 9. The first line runs to the last row and column; the
    // second runs along the top row.
    for (float end : {9.999f, 9.9999f, 9.99999f}) {
        canvas.drawLine(0.3f, 0.1f, end, 9.999f, ink);
        canvas.drawLine(0.0f, 0.7f, end, 0.0f, ink);
    }
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Buffer columns and rows 1 to 10 are the canvas's own words; only the ring outside
            // them is checked.
            const bool inside = x >= 1 && x <= 10 && y >= 1 && y <= 10;
            if (!inside) {
                EXPECT_EQ(guarded[y * 12 + x], background) << x << "," << y;
            }
        }
    }
}

TEST(CanvasDrawLine, WholeNumberLinesCoverEveryPixelFromEndToEnd) {
    // Every length in each direction. Each line's pixels are checked and put back, and the
    // canvas must then be untouched: no pixel beside the line was set either.
    const struct {
        const char* name;
        int width, height;
        int startX, startY;  // in units of the length: the line runs from start to start + step
        int stepX, stepY;
        int longest;
    } cases[] = {
        {"right", 4097, 1, 0, 0, 1, 0, 4096},
        {"left", 4097, 1, 1, 0, -1, 0, 4096},
        {"down", 1, 4097, 0, 0, 0, 1, 4096},
        {"up", 1, 4097, 0, 1, 0, -1, 4096},
        {"diagonal", 1025, 1025, 0, 0, 1, 1, 1024},
        {"other diagonal", 1025, 1025, 1, 0, -1, 1, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each direction gets a fresh canvas that is exactly one line long plus one pixel, so the
        // longest line touches both edges.
        Canvas canvas(c.width, c.height);
        canvas.clear(background);
        int missed = 0;
        // Length 0 is a single point. The longest line spans the whole canvas, for example x 0 to
        // 4096 on a 4097-wide one.
        for (int length = 0; length <= c.longest; ++length) {
            // For left, up and the other diagonal, the start is placed one length along so the
            // line runs back to 0: a left line of length 5 goes from x 5 to x 0.
            const int x0 = c.startX * length, y0 = c.startY * length;
            canvas.drawLine(static_cast<float>(x0), static_cast<float>(y0),
                            static_cast<float>(x0 + c.stepX * length),
                            static_cast<float>(y0 + c.stepY * length), ink);
            // Length plus one pixels are checked, because both ends are included.
            for (int i = 0; i <= length; ++i) {
                uint32_t& pixel =
                    canvas.pixels[(y0 + c.stepY * i) * canvas.pitch + x0 + c.stepX * i];
                // Only the first three misses are reported, which keeps the output short when a
                // whole direction fails.
                if (pixel != ink && ++missed <= 3) {
                    ADD_FAILURE() << "length " << length << " misses pixel " << i;
                }
                // Every pixel of the line is put back to background. This keeps lines of different
                // lengths from hiding each other, and it means any pixel changedPixels finds at
                // the end was set off the line.
                pixel = background;
            }
        }
        EXPECT_EQ(missed, 0);
        EXPECT_TRUE(changedPixels(canvas).empty()) << "a pixel off the line was set";
    }
}

TEST(CanvasDrawRect, OutlineCoversBothCornersInclusive) {
    const struct {
        int x0, y0, x1, y1;
    } cases[] = {
        {0, 0, 41, 41},    // its far corner was once lost to rounding
        {1, 2, 58, 57},    // touching the last row and column
        {5, 9, 46, 9},     // one row high: a line
        {7, 7, 7, 7},      // one pixel
        {3, 4, 4, 7},      // the game's bullet
        {10, 10, 11, 11},  // the game's particles and stars
    };
    Canvas canvas(60, 58);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
        canvas.clear(background);
        // drawRect takes two corners, not a width and a height.
        canvas.drawRect(c.x0, c.y0, c.x1, c.y1, ink);
        std::set<Pixel> outline;
        // The expected outline is built from both corners inclusive. When both corners share a row
        // or a column, the two edges coincide.
        for (int x = c.x0; x <= c.x1; ++x) outline.insert({x, c.y0}), outline.insert({x, c.y1});
        for (int y = c.y0; y <= c.y1; ++y) outline.insert({c.x0, y}), outline.insert({c.x1, y});
        EXPECT_EQ(changedPixels(canvas), outline);
    }
}

TEST(CanvasDrawRect, DropsOnlyTheEdgesThatLeaveTheCanvas) {
    Canvas canvas(20, 20);
    canvas.clear(background);
    // The top edge at y -2 is off the canvas. The side edges, which run from y -2 to y 10, vanish
    // whole rather than being clipped, so only the bottom row remains.
    canvas.drawRect(2, -2, 6, 10, ink);
    std::set<Pixel> bottom;
    for (int x = 2; x <= 6; ++x) bottom.insert({x, 10});
    EXPECT_EQ(changedPixels(canvas), bottom);

    canvas.clear(background);
    canvas.drawRect(3, 4, 4, 7, ink);  // a bullet-sized block: both corners inclusive, solid
    std::set<Pixel> block;
    // At two pixels wide, the two side edges cover every pixel between them, so the outline is
    // solid.
    for (int y = 4; y <= 7; ++y) {
        for (int x = 3; x <= 4; ++x) block.insert({x, y});
    }
    EXPECT_EQ(changedPixels(canvas), block);
}

TEST(CanvasFillRect, FillsInclusiveCornersAndIgnoresInvertedRectangles) {
    Canvas canvas(20, 20);
    canvas.clear(background);
    // When both corners are the same point, exactly that one pixel is filled.
    canvas.fillRect(5, 5, 5, 5, ink);
    EXPECT_EQ(changedPixels(canvas), (std::set<Pixel>{{5, 5}}));
    canvas.clear(background);
    canvas.fillRect(5, 6, 7, 2, ink);  // y0 > y1
    canvas.fillRect(7, 2, 5, 6, ink);  // x1 < x0
    EXPECT_TRUE(changedPixels(canvas).empty());
}

TEST(CanvasFillRect, ClippedFillEqualsTheWindowOfAnUnclippedOne) {
    // A 20x20 canvas that is the window at (10, 10) of a 40x40 one.
    Canvas whole(40, 40);
    Canvas window(20, 20);
    // The rectangles lie partly off the window, far beyond it, across all of it, below it, beyond
    // its far corner, and wholly to its left while still inside the whole.
    const int rects[][4] = {{-5, -5, 12, 12}, {15, 3, 400, 8},  {-100, -100, 100, 100},
                            {3, 18, 7, 25},   {25, 25, 30, 30}, {-9, 2, -1, 9}};
    for (const auto& r : rects) {
        whole.clear(background);
        window.clear(background);
        // The whole canvas gets the same rectangle shifted by 10,10, so its pixels under the
        // window must match the window's pixels.
        whole.fillRect(r[0] + 10, r[1] + 10, r[2] + 10, r[3] + 10, ink);
        window.fillRect(r[0], r[1], r[2], r[3], ink);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // ASSERT stops this rectangle at its first mismatch rather than reporting up to
                // 400 of them.
                ASSERT_EQ(window.pixels[y * 20 + x], whole.pixels[(y + 10) * 40 + x + 10])
                    << r[0] << "," << r[1] << "," << r[2] << "," << r[3] << " at " << x << "," << y;
            }
        }
    }
}

TEST(CanvasAddBlend, AddsChannelsWithSaturationAndDropsTheTopByte) {
    // Each row holds a, b and the expected result. Each colour channel is added and capped at
    // 0xFF: 0x80 + 0x80 gives 0xFF. The top bytes are cleared rather than added: 0xFF000001 +
    // 0xFF000001 gives 0x00000002.
    const uint32_t cases[][3] = {
        {0x00808080, 0x00808080, 0x00FFFFFF}, {0x00102030, 0x00010203, 0x00112233},
        {0xFF000001, 0xFF000001, 0x00000002}, {0x00FF0000, 0x00010101, 0x00FF0101},
        {0x000000FF, 0x00000001, 0x000000FF},  // no carry into green
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addBlend(c[0], c[1]), c[2]) << std::hex << c[0] << " + " << c[1];
        // Swapping the operands must give the same result.
        EXPECT_EQ(addBlend(c[1], c[0]), c[2]);
    }
}

}  // namespace
