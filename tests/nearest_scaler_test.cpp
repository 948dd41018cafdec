// The display's own scaling: where the picture lands, that every visible pixel repeats the source
// pixel under its middle, and that nothing else is written, guard words past each row included.
#include "app/display/nearest_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t untouched = 0xDEADBEEF;
constexpr int32_t guardWords = 3;  // past each output row, inside its pitch

TEST(NearestScaler, WritesEachVisiblePixelFromUnderItsMiddleAndNothingElse) {
    struct Case {
        int32_t sourceWidth, sourceHeight, outputWidth, outputHeight;
        bool wholeMultiples;
        int32_t pictureX, pictureY, pictureWidth, pictureHeight;  // before the output's edges cut
    };
    const Case cases[] = {
        {8, 6, 8, 6, false, 0, 0, 8, 6},      // one to one
        {8, 6, 16, 12, false, 0, 0, 16, 12},  // 2x
        {8, 6, 24, 18, false, 0, 0, 24, 18},  // 3x
        {8, 6, 32, 24, false, 0, 0, 32, 24},  // 4x
        {8, 6, 43, 31, true, 1, 0, 40, 30},   // 5x, whole multiples in the middle
        {8, 6, 19, 11, false, 2, 0, 14, 11},  // 1.83x, bars left and right
        {8, 6, 20, 30, false, 0, 7, 20, 15},  // 2.5x, bars above and below
        {8, 6, 5, 5, false, 0, 1, 5, 3},      // smaller: shrunk, bars above and below
        {8, 6, 5, 4, true, -1, -1, 8, 6},     // whole multiples, smaller: 1x cut at the edges
        {8, 6, 7, 9, true, 0, 1, 8, 6},       // cut at the right edge only, two rows of bars
        {5, 3, 17, 9, false, 1, 0, 15, 9},    // odd sizes: 3x, a column of bar each side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " to " +
                     std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight) +
                     (c.wholeMultiples ? " whole" : ""));
        std::vector<uint32_t> source(static_cast<size_t>(c.sourceWidth) * c.sourceHeight);
        for (size_t i = 0; i < source.size(); ++i) source[i] = 0x1000u + static_cast<uint32_t>(i);
        NearestScaler scaler;
        scaler.fit(c.sourceWidth, c.sourceHeight, c.outputWidth, c.outputHeight, c.wholeMultiples);
        // Where the picture lands, cut by the output's edges.
        EXPECT_EQ(scaler.left, std::max(c.pictureX, 0));
        EXPECT_EQ(scaler.top, std::max(c.pictureY, 0));
        EXPECT_EQ(scaler.right, std::min(c.pictureX + c.pictureWidth, c.outputWidth));
        EXPECT_EQ(scaler.bottom, std::min(c.pictureY + c.pictureHeight, c.outputHeight));

        const int32_t pitch = c.outputWidth + guardWords;
        std::vector<uint32_t> output(static_cast<size_t>(pitch) * c.outputHeight, untouched);
        if (scaler.right > scaler.left && scaler.bottom > scaler.top) {
            scaler.scale(source.data(), c.sourceWidth,
                         output.data() + static_cast<size_t>(scaler.top) * pitch + scaler.left,
                         pitch);
        }
        const auto expected = [&](int32_t x, int32_t y, bool barsCleared) -> uint32_t {
            const bool inside =
                x >= scaler.left && x < scaler.right && y >= scaler.top && y < scaler.bottom;
            if (inside) {
                const double middleX = (x - c.pictureX + 0.5) * c.sourceWidth / c.pictureWidth;
                const double middleY = (y - c.pictureY + 0.5) * c.sourceHeight / c.pictureHeight;
                return source[static_cast<size_t>(middleY) * c.sourceWidth +
                              static_cast<size_t>(middleX)];
            }
            return barsCleared && x < c.outputWidth ? 0 : untouched;
        };
        for (const bool barsCleared : {false, true}) {
            if (barsCleared) scaler.clearBars(output.data(), pitch);
            int wrong = 0;
            for (int32_t y = 0; y < c.outputHeight && wrong < 5; ++y) {
                for (int32_t x = 0; x < pitch && wrong < 5; ++x) {
                    const uint32_t want = expected(x, y, barsCleared);
                    if (output[static_cast<size_t>(y) * pitch + x] != want) {
                        ADD_FAILURE()
                            << (barsCleared ? "bars cleared: " : "") << "(" << x << ", " << y
                            << ") is " << std::hex << output[static_cast<size_t>(y) * pitch + x]
                            << ", not " << want;
                        ++wrong;
                    }
                }
            }
        }
    }
}

TEST(NearestScaler, ABlockScaledAloneEqualsItsWindowOfTheWholePicture) {
    // 20x15 source; outputs at 1x, 1.8x (a full-HD desktop's share), 2x and a shrink.
    constexpr int32_t sourceWidth = 20;
    constexpr int32_t sourceHeight = 15;
    std::vector<uint32_t> source(sourceWidth * sourceHeight);
    for (size_t i = 0; i < source.size(); ++i) source[i] = 0xFF000000u | static_cast<uint32_t>(i);
    const int32_t outputs[][2] = {{20, 15}, {48, 27}, {40, 30}, {13, 11}};
    const int32_t blocks[][4] = {{0, 0, 20, 15}, {3, 2, 9, 7}, {16, 12, 20, 15}, {5, 5, 6, 6}};
    for (const auto& size : outputs) {
        NearestScaler scaler;
        scaler.fit(sourceWidth, sourceHeight, size[0], size[1], false);
        std::vector<uint32_t> whole(size[0] * size[1], untouched);
        scaler.scale(source.data(), sourceWidth, whole.data() + scaler.top * size[0] + scaler.left,
                     size[0]);
        for (const auto& block : blocks) {
            SCOPED_TRACE(::testing::Message()
                         << size[0] << "x" << size[1] << " block " << block[0] << "," << block[1]);
            std::vector<uint32_t> part(size[0] * size[1], untouched);
            int32_t x = 0, y = 0, w = 0, h = 0;
            scaler.scaleBlock(source.data(), sourceWidth, block[0], block[1], block[2], block[3],
                              part.data(), size[0], &x, &y, &w, &h);
            int32_t written = 0;
            for (int32_t oy = 0; oy < size[1]; ++oy) {
                for (int32_t ox = 0; ox < size[0]; ++ox) {
                    const uint32_t p = part[oy * size[0] + ox];
                    const bool inside = ox >= x && ox < x + w && oy >= y && oy < y + h;
                    if (!inside) {
                        ASSERT_EQ(p, untouched) << ox << "," << oy;
                        continue;
                    }
                    ASSERT_EQ(p, whole[oy * size[0] + ox]) << ox << "," << oy;
                    // Inside the rectangle only pixels of the block.
                    const int32_t s = static_cast<int32_t>(p & 0xFFFFFF);
                    EXPECT_TRUE(s % sourceWidth >= block[0] && s % sourceWidth < block[2] &&
                                s / sourceWidth >= block[1] && s / sourceWidth < block[3]);
                    ++written;
                }
            }
            // Every output pixel showing a pixel of the block is in the rectangle.
            int32_t showing = 0;
            for (uint32_t p : whole) {
                if (p == untouched) continue;
                const int32_t s = static_cast<int32_t>(p & 0xFFFFFF);
                showing += s % sourceWidth >= block[0] && s % sourceWidth < block[2] &&
                           s / sourceWidth >= block[1] && s / sourceWidth < block[3];
            }
            EXPECT_EQ(written, showing);
        }
    }
}

}  // namespace
