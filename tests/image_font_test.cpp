// The picture font: glyphs found in a strip of columns, text widths (up to the 32-bit limit),
// and printing that adds each glyph's pixels, clipped at every edge and to a range of rows.
#include "render/image_font.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "tests/support/image_files.h"

namespace {

constexpr int32_t stripWidth = 20;
constexpr int32_t stripHeight = 10;

// Strip columns first to last inclusive, lit in every row.
struct ColumnRun {
    int32_t first, last;
};

// The word of a lit strip pixel: different in every column and row, with three special words
// in the first glyph: a transparent hole, black with a top byte, and a grey that saturates.
uint32_t stripWord(int32_t column, int32_t row) {
    if (column == 1 && row == 2) return 0;
    if (column == 1 && row == 3) return 0xFF000000u;
    if (column == 2 && row == 4) return 0x00404040u;
    return static_cast<uint32_t>(column + 1) << 16 | static_cast<uint32_t>(row + 1) << 8 | 0x11u;
}

Canvas* makeStrip(const std::vector<ColumnRun>& runs,
                  const std::vector<int32_t>& topByteOnlyColumns = {}) {
    Canvas* strip = new Canvas(stripWidth, stripHeight);
    strip->clear(0);
    for (const ColumnRun& run : runs) {
        for (int32_t column = run.first; column <= run.last; ++column) {
            for (int32_t row = 0; row < stripHeight; ++row) {
                strip->pixels[row * strip->pitch + column] = stripWord(column, row);
            }
        }
    }
    for (int32_t column : topByteOnlyColumns) {
        for (int32_t row = 0; row < stripHeight; ++row) {
            strip->pixels[row * strip->pitch + column] = 0xFF000000u;
        }
    }
    return strip;
}

// The strip used by most tests: 'a' in columns 0-2, 'b' in 4-8, 'c' in 11-13.
ImageFont* makeFont() {
    return new ImageFont(makeStrip({{0, 2}, {4, 8}, {11, 13}}), "abc");
}

struct Placement {
    int32_t glyphX, glyphWidth, destinationX;
};

// What print should leave on a width x height canvas filled with `fill`: each placed glyph's
// non-zero words added where they fall on the canvas within rows firstRow to lastRow.
std::vector<uint32_t> expectedText(int32_t width, int32_t height, uint32_t fill, int32_t y,
                                   std::initializer_list<Placement> placements,
                                   int32_t firstRow = 0, int32_t lastRow = INT32_MAX) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, fill);
    for (const Placement& p : placements) {
        for (int32_t row = 0; row < stripHeight; ++row) {
            for (int32_t k = 0; k < p.glyphWidth; ++k) {
                const int32_t dx = p.destinationX + k;
                const int32_t dy = y + row;
                const uint32_t word = stripWord(p.glyphX + k, row);
                if (dx < 0 || dx >= width || dy < 0 || dy >= height) continue;
                if (dy < firstRow || dy > lastRow || word == 0) continue;
                uint32_t& target = pixels[static_cast<size_t>(dy) * width + dx];
                target = addBlend(word, target);
            }
        }
    }
    return pixels;
}

std::vector<uint32_t> pixelsOf(const Canvas& canvas) {
    return std::vector<uint32_t>(canvas.pixels,
                                 canvas.pixels + static_cast<size_t>(canvas.pitch) * canvas.height);
}

TEST(ImageFontTest, FindsGlyphsInOneColumnScan) {
    struct Case {
        const char* name;
        std::vector<ColumnRun> runs;
        std::vector<int32_t> topByteOnlyColumns;
        const char* characters;
        std::vector<int32_t> glyphX, glyphWidth;
    };
    const Case cases[] = {
        {"three closed runs", {{0, 2}, {4, 8}, {11, 13}}, {}, "abc", {0, 4, 11}, {3, 5, 3}},
        // The run touching the last column is never closed: its glyph stays empty.
        {"last run unclosed", {{0, 2}, {4, 8}, {17, 19}}, {}, "abc", {0, 4, 0}, {3, 5, 0}},
        {"more runs than characters", {{0, 2}, {4, 8}, {11, 13}}, {}, "ab", {0, 4}, {3, 5}},
        {"black with a top byte separates", {{0, 2}, {4, 8}}, {3}, "ab", {0, 4}, {3, 5}},
        {"blank strip", {}, {}, "ab", {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageFont font(makeStrip(c.runs, c.topByteOnlyColumns), c.characters);
        EXPECT_EQ(std::vector<int32_t>(font.glyphX, font.glyphX + c.glyphX.size()), c.glyphX);
        EXPECT_EQ(std::vector<int32_t>(font.glyphWidth, font.glyphWidth + c.glyphWidth.size()),
                  c.glyphWidth);
        EXPECT_EQ(font.glyphHeight, stripHeight);
        EXPECT_EQ(font.clipTop, 0);
        EXPECT_EQ(font.clipBottom, 1024);
    }
}

TEST(ImageFontTest, CharacterMapTakesTheLastPositionOfARepeat) {
    ImageFont font(makeStrip({{0, 2}, {4, 8}, {11, 13}}), "aba");
    EXPECT_EQ(font.charMap[static_cast<unsigned char>('a')], 2);
    EXPECT_EQ(font.charMap[static_cast<unsigned char>('b')], 1);
    EXPECT_EQ(font.charMap[static_cast<unsigned char>('z')], 0);
    EXPECT_EQ(font.charMap[0xE9], 0);
}

TEST(ImageFontTest, TextWidthCountsGlyphsSpacingAndSpaces) {
    ImageFont* font = makeFont();
    EXPECT_EQ(font->textWidth("ab c"), 5 + 7 + 4 + 5);
    EXPECT_EQ(font->textWidth(""), 0);
    EXPECT_EQ(font->textWidth(" "), 4);
    EXPECT_EQ(font->textWidth("z\xE9"), 5 + 5);  // unknown bytes measure as glyph 0
    delete font;

    ImageFont unclosed(makeStrip({{0, 2}, {4, 8}, {17, 19}}), "abc");
    EXPECT_EQ(unclosed.textWidth("cc"), 4);
}

TEST(ImageFontTest, PrintAddsEachGlyphAtItsCursor) {
    ImageFont* font = makeFont();
    Canvas canvas(40, 16);
    canvas.clear(0xAA203040);
    font->print(&canvas, "ab c", 3, 2, false);
    EXPECT_EQ(pixelsOf(canvas),
              expectedText(40, 16, 0xAA203040, 2, {{0, 3, 3}, {4, 5, 8}, {11, 3, 19}}));

    // A byte the font does not know draws glyph 0, the same as 'a'.
    Canvas unknown(40, 16);
    unknown.clear(0xAA203040);
    font->print(&unknown, "zb c", 3, 2, false);
    EXPECT_EQ(pixelsOf(unknown), pixelsOf(canvas));
    delete font;
}

TEST(ImageFontTest, GlyphPixelsAddToTheDestination) {
    ImageFont* font = makeFont();
    Canvas canvas(10, 10);
    canvas.clear(0xAAF0F0F0);
    font->print(&canvas, "a", 0, 0, false);
    EXPECT_EQ(canvas.pixels[2 * 10 + 1], 0xAAF0F0F0u);  // word 0: untouched, top byte kept
    EXPECT_EQ(canvas.pixels[3 * 10 + 1], 0x00F0F0F0u);  // 0xFF000000: top byte cleared
    EXPECT_EQ(canvas.pixels[4 * 10 + 2], 0x00FFFFFFu);  // 0x00404040: saturated
    delete font;
}

TEST(ImageFontTest, MissingGlyphDrawsNothingAndAdvancesTwo) {
    ImageFont font(makeStrip({{0, 2}, {4, 8}, {17, 19}}), "abc");
    Canvas canvas(30, 12);
    canvas.clear(0xAA203040);
    font.print(&canvas, "cb", 5, 1, false);
    EXPECT_EQ(pixelsOf(canvas), expectedText(30, 12, 0xAA203040, 1, {{4, 5, 7}}));
}

TEST(ImageFontTest, EmptyCharacterListDrawsNothing) {
    ImageFont font(makeStrip({{0, 2}}), "");
    Canvas canvas(30, 12);
    canvas.clear(0xAA203040);
    font.print(&canvas, "ab", 0, 0, false);
    EXPECT_EQ(pixelsOf(canvas), std::vector<uint32_t>(30 * 12, 0xAA203040));
    EXPECT_EQ(font.textWidth("ab"), 4);
}

TEST(ImageFontTest, RowRangeLimitsTheRowsDrawn) {
    ImageFont* font = makeFont();
    // With the defaults, text at y = -3 draws glyph rows 3 to 9 into rows 0 to 6.
    Canvas top(20, 12);
    top.clear(0xAA203040);
    font->print(&top, "ab", 0, -3, false);
    EXPECT_EQ(pixelsOf(top), expectedText(20, 12, 0xAA203040, -3, {{0, 3, 0}, {4, 5, 5}}));

    font->clipTop = 5;
    font->clipBottom = 8;
    const int32_t positions[] = {2, -4, 9, 14};  // partly inside; wholly above or below
    for (int32_t y : positions) {
        SCOPED_TRACE(testing::Message() << "y " << y);
        Canvas canvas(20, 30);
        canvas.clear(0xAA203040);
        font->print(&canvas, "ab", 0, y, false);
        EXPECT_EQ(pixelsOf(canvas),
                  expectedText(20, 30, 0xAA203040, y, {{0, 3, 0}, {4, 5, 5}}, 5, 8));
    }
    delete font;
}

// Text that leaves the canvas at any edge draws exactly the window of the same text drawn on a
// larger canvas.
TEST(ImageFontTest, ClippedTextIsTheWindowOfUnclippedText) {
    ImageFont* font = makeFont();
    const int32_t windowX = 30, windowY = 20, windowWidth = 25, windowHeight = 12;
    const int32_t positions[][2] = {{-4, 1},  {-30, 0}, {2, -3}, {2, -9},  {3, 8},
                                    {14, 11}, {18, 2},  {24, 5}, {-6, -6}, {20, 9}};
    for (bool clipRight : {false, true}) {
        for (const auto& position : positions) {
            SCOPED_TRACE(testing::Message() << "at " << position[0] << ", " << position[1]
                                            << (clipRight ? " clipRight" : ""));
            Canvas large(100, 60);
            large.clear(0xAA203040);
            font->print(&large, "abc ab", windowX + position[0], windowY + position[1], false);
            Canvas small(windowWidth, windowHeight);
            small.clear(0xAA203040);
            font->print(&small, "abc ab", position[0], position[1], clipRight);

            std::vector<uint32_t> window;
            for (int32_t y = 0; y < windowHeight; ++y) {
                for (int32_t x = 0; x < windowWidth; ++x) {
                    window.push_back(large.pixels[(windowY + y) * large.pitch + windowX + x]);
                }
            }
            EXPECT_EQ(pixelsOf(small), window);
        }
    }
    delete font;
}

TEST(ImageFontTest, StopsAtTheRightEdge) {
    ImageFont* font = makeFont();
    for (bool clipRight : {true, false}) {
        SCOPED_TRACE(clipRight ? "clipRight" : "without clipRight");
        Canvas canvas(800, 12);
        canvas.clear(0xAA203040);
        font->print(&canvas, "abc", 793, 1, clipRight);
        // All of 'a' in columns 793-795, the first two columns of 'b' in 798-799; nothing wraps
        // into the next row.
        EXPECT_EQ(pixelsOf(canvas),
                  expectedText(800, 12, 0xAA203040, 1, {{0, 3, 793}, {4, 5, 798}}));
    }
    delete font;
}

TEST(ImageFontTest, PrintCentredStartsAtHalfTheSpareWidth) {
    ImageFont* font = makeFont();
    Canvas centred(40, 12);
    centred.clear(0xAA203040);
    font->printCentred(&centred, "ab c", 1);
    Canvas placed(40, 12);
    placed.clear(0xAA203040);
    font->print(&placed, "ab c", (40 - 21) / 2, 1, false);
    EXPECT_EQ(pixelsOf(centred), pixelsOf(placed));

    // Wider than the canvas: starts left of it, and is clipped.
    Canvas narrow(10, 12);
    narrow.clear(0xAA203040);
    font->printCentred(&narrow, "ab c", 1);
    EXPECT_EQ(pixelsOf(narrow),
              expectedText(10, 12, 0xAA203040, 1, {{0, 3, -5}, {4, 5, 0}, {11, 3, 11}}));
    delete font;
}

// One glyph 16,000 pixels wide: 134,200 of them measure just under the 32-bit range.
TEST(ImageFontTest, TextWidthOfAVeryLongTextStopsAtTheLargest32BitValue) {
    constexpr int32_t wide = 16000;
    Canvas* strip = new Canvas(wide + 1, 2);
    strip->clear(0x00102030);
    for (int32_t row = 0; row < 2; ++row) strip->pixels[row * strip->pitch + wide] = 0;
    ImageFont font(strip, "w");
    ASSERT_EQ(font.glyphWidth[0], wide);

    const struct {
        size_t length;
        int32_t width;
    } cases[] = {
        {134200, 134200 * (wide + 2)},
        {134201, INT32_MAX},
        {140000, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(font.textWidth(std::string(c.length, 'w').c_str()), c.width);
    }

    // Centred, it starts half the largest width left of the middle, and draws nowhere else.
    const std::string text(140000, 'w');
    constexpr int32_t width = 30, height = 4, border = 2, pitch = width + 2 * border;
    std::vector<uint32_t> guarded(static_cast<size_t>(pitch) * (height + 2 * border), 0xAA203040);
    Canvas destination(width, height, guarded.data() + border * pitch + border, pitch);
    font.printCentred(&destination, text.c_str(), 1);
    std::vector<uint32_t> placed(guarded.size(), 0xAA203040);
    Canvas reference(width, height, placed.data() + border * pitch + border, pitch);
    font.print(&reference, text.c_str(), (width - INT32_MAX) / 2, 1, false);
    EXPECT_EQ(guarded, placed);
    EXPECT_NE(guarded, std::vector<uint32_t>(guarded.size(), 0xAA203040)) << "text reaches it";
    for (int32_t y = 0; y < height + 2 * border; ++y) {
        for (int32_t x = 0; x < pitch; ++x) {
            const bool inside =
                x >= border && x < border + width && y >= border && y < border + height;
            if (!inside) {
                EXPECT_EQ(guarded[y * pitch + x], 0xAA203040u) << x << "," << y;
            }
        }
    }
}

TEST(ImageFontTest, LoadsItsStripFromAFile) {
    ScratchFolder folder;
    ASSERT_FALSE(folder.root.empty());
    std::vector<uint32_t> pixels(stripWidth * stripHeight, 0xFF000000u);
    for (int32_t row = 0; row < stripHeight; ++row) {
        for (int32_t column : {0, 1, 2, 4, 5, 6, 7, 8, 11, 12, 13}) {
            pixels[row * stripWidth + column] = 0xFF000000u | stripWord(column, row);
        }
    }
    const std::string path = folder.path("strip.png");
    ASSERT_TRUE(writePng(path, stripWidth, stripHeight, pixels));

    ImageFont font(path.c_str(), "abc");
    EXPECT_EQ(std::vector<int32_t>(font.glyphX, font.glyphX + 3), (std::vector<int32_t>{0, 4, 11}));
    EXPECT_EQ(std::vector<int32_t>(font.glyphWidth, font.glyphWidth + 3),
              (std::vector<int32_t>{3, 5, 3}));
    EXPECT_EQ(font.glyphHeight, stripHeight);
}

TEST(ImageFontTest, RefusesAMissingStripOrCharacterList) {
    EXPECT_THROW(ImageFont(static_cast<Canvas*>(nullptr), "abc"), std::invalid_argument);
    // The strip handed over is released even though the font is refused.
    EXPECT_THROW(ImageFont(makeStrip({{0, 2}}), nullptr), std::invalid_argument);
}

}  // namespace
