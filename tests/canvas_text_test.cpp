// The built-in 5x5 text: glyph shapes, shadows, advance, centring and clipping.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace {

// The background is neither white nor zero, so ink, shadow and untouched pixels can all be told
// apart.
constexpr uint32_t background = 0x00406080;
constexpr uint32_t white = 0xFFFFFF;

class CanvasText : public ::testing::Test {
protected:
    // Each test starts with a fresh 60x30 canvas in the background colour.
    CanvasText() : canvas(60, 30) { canvas.clear(background); }

    // The canvas as rows of characters: 'o' ink, '_' shadow, '.' untouched.
    std::vector<std::string> picture(uint32_t ink = white) const {
        std::vector<std::string> rows;
        for (int y = 0; y < canvas.height; ++y) {
            std::string row;
            for (int x = 0; x < canvas.width; ++x) {
                const uint32_t p = canvas.pixels[y * canvas.pitch + x];
                // '?' marks any other colour. No expected picture contains it, so a stray colour
                // fails the comparison.
                row += p == ink ? 'o' : p == 0 ? '_' : p == background ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    Canvas canvas;
};

TEST_F(CanvasText, DrawsDotsWithAShadowBeneath) {
    canvas.print("i", 10, 20, white);
    std::vector<std::string> rows = picture();
    for (int y = 0; y < 30; ++y) {
        std::string expected(60, '.');
        // The dot of 'i' is in the glyph's third column, so at x 10 it covers column 12 from row
        // 20 to row 24. Its shadow is the single row 25.
        if (y >= 20 && y <= 24) expected[12] = 'o';
        if (y == 25) expected[12] = '_';
        EXPECT_EQ(rows[y], expected) << "row " << y;
    }
}

TEST_F(CanvasText, BlockGlyphBlackensTheRowBelowAndLeavesTheGap) {
    canvas.print("##", 0, 0, white);
    std::vector<std::string> rows = picture();
    // Each glyph is 5 columns wide and is followed by a one-column gap, so glyphs advance 6
    // columns.
    for (int y = 0; y < 5; ++y) EXPECT_EQ(rows[y].substr(0, 12), "ooooo.ooooo.");
    EXPECT_EQ(rows[5].substr(0, 12), "_____._____.");
    // The shadow is one row deep, so row 6 stays untouched.
    EXPECT_EQ(rows[6].substr(0, 12), "............");
}

TEST_F(CanvasText, GlyphShapesFollowTheTable) {
    canvas.print("m?", 0, 0, white);
    std::vector<std::string> rows = picture();
    // Each dot casts a shadow one row below it, except where that pixel is itself ink. This is why
    // '_' sits beside 'o' in rows 1 to 3.
    const char* expected[] = {"oo.o...ooo..", "o_o_o..___o.", "o.o.o....o_.",
                              "o._.o...._..", "o...o...o...", "_..._..._..."};
    for (int y = 0; y < 6; ++y) EXPECT_EQ(rows[y].substr(0, 12), expected[y]) << "row " << y;
}

TEST_F(CanvasText, UpperCaseDrawsAsLowerCase) {
    canvas.print("Zorvane", 1, 1, white);
    std::vector<std::string> upper = picture();
    canvas.clear(background);
    canvas.print("zORVANE", 1, 1, white);
    EXPECT_EQ(picture(), upper);
}

TEST_F(CanvasText, BytesOutsideTheSetDrawNothingButAdvance) {
    // '+', the newline and the byte 0xE9 draw nothing, but each one advances 6 columns. The 'i'
    // therefore starts at column 18, and its dot shows first at column 20.
    canvas.print("+\n\xE9i", 0, 0, white);
    std::vector<std::string> rows = picture();
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(rows[y].find_first_not_of('.'), 20u) << "row " << y;
    }
    canvas.clear(background);
    canvas.print("", 0, 0, white);
    EXPECT_EQ(picture(), std::vector<std::string>(30, std::string(60, '.')));
}

TEST_F(CanvasText, ColourIsWrittenWithItsTopByte) {
    // Ink is written as given, top byte included, while the shadow below it is written as plain
    // zero.
    canvas.print("i", 0, 0, 0xFF00FF00);
    EXPECT_EQ(canvas.pixels[2], 0xFF00FF00u);
    EXPECT_EQ(canvas.pixels[5 * 60 + 2], 0u);
}

TEST(CanvasTextCentring, CountsTheGapAfterTheLastGlyph) {
    Canvas screen(800, 600);
    screen.clear(background);
    // "Game Over" is 9 glyphs of 6 columns each, 54 in all with the trailing gap, so it starts at
    // (800 - 54) / 2 = 373.
    screen.printCentred("Game Over", 300, white);
    int firstColumn = 800;
    for (int y = 300; y < 305; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (screen.pixels[y * 800 + x] == white && x < firstColumn) firstColumn = x;
        }
    }
    EXPECT_EQ(firstColumn, 373);  // 'g' has a dot in its first column
}

TEST(CanvasTextClipping, ClippedTextEqualsTheWindowOfUnclippedText) {
    // A 30x12 canvas that is the window at (20, 10) of a 80x40 one.
    Canvas whole(80, 40);
    Canvas window(30, 12);
    // The positions push the text off each edge of the window in turn, and at -40 wholly off its
    // left edge.
    const int positions[][2] = {{-4, -3}, {25, 9}, {-13, 4}, {0, 11}, {29, -5}, {-40, 0}};
    for (const auto& p : positions) {
        whole.clear(background);
        window.clear(background);
        // The whole canvas gets the same text shifted by 20,10, the window's place within it.
        whole.print("ab#8*", p[0] + 20, p[1] + 10, white);
        window.print("ab#8*", p[0], p[1], white);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 30; ++x) {
                ASSERT_EQ(window.pixels[y * 30 + x], whole.pixels[(y + 10) * 80 + x + 20])
                    << p[0] << "," << p[1] << " at " << x << "," << y;
            }
        }
    }
    // A text far too long for the canvas is centred off both edges and still clipped.
    window.clear(background);
    // The text is 6000 columns wide, so it starts at (30 - 6000) / 2 = -2985 and runs off both
    // edges.
    window.printCentred(std::string(1000, '#').c_str(), 2, white);
    // Column 0 is 2985 columns into the text, which is column 3 of a '#' block. That column is
    // ink, so the pixel at 0,2 is white.
    EXPECT_EQ(window.pixels[2 * 30], white);
}

}  // namespace
