// Sprites: frames and row starts, clipped copy and additive drawing, stretching, refusals.
#include "render/sprite.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/random.h"
#include "render/canvas.h"

namespace {

// Every destination is filled with this before drawing, so any pixel still holding it was left
// alone by the draw.
constexpr uint32_t background = 0x00203040;

// A picture of the given size whose words come from the generator: about a third transparent
// (colour bits 0, with or without a top byte), the rest coloured.
Canvas* randomPicture(int width, int height, unsigned seed) {
    // Seeding first ties the picture to the seed, so a failing case comes out the same again.
    seedRandom(seed);
    Canvas* picture = new Canvas(width, height);
    for (int i = 0; i < width * height; ++i) {
        // One roll in three gives a transparent word, half of those with the top byte set and half
        // all zero.
        const int roll = nextRandom() % 3;
        // Shifting by 9 and setting bit 0 keeps the colour bits from ever being all zero; a draw
        // of 5 gives 5 << 9 | 1 = 0xA01.
        const uint32_t colour = static_cast<uint32_t>(nextRandom()) << 9 | 1u;
        picture->pixels[i] = roll == 0 ? (nextRandom() % 2 ? 0xFF000000u : 0u) : colour;
    }
    return picture;
}

TEST(SpriteFrames, SplitsThePictureIntoEqualFrames) {
    // Frames are cut across the width: 64 columns in 2 frames make frames 32 wide, while the
    // stride stays the whole picture's 64.
    Sprite two(new Canvas(64, 32), 2);
    EXPECT_EQ(two.frameWidth, 32);
    EXPECT_EQ(two.frameHeight, 32);
    EXPECT_EQ(two.stride, 64);
    // Integer division: 100 columns over 3 frames give frames 33 wide.
    Sprite three(new Canvas(100, 4), 3);
    EXPECT_EQ(three.frameWidth, 33);
}

// rowStarts[frame][row] holds the first column, counted within the frame, whose word is not zero,
// or the frame width when the row has none.
TEST(SpriteFrames, RowStartsSkipZeroWordsOnly) {
    Canvas* picture = new Canvas(8, 3);
    picture->clear(0);
    // The word at column 5 lies in frame 1, at its column 5 - 4 = 1.
    picture->pixels[0 * 8 + 5] = 0x00FFFFFF;  // frame 1, column 1
    picture->pixels[1 * 8 + 2] = 0xFF000000;  // opaque black counts for the table
    picture->pixels[1 * 8 + 3] = 0x00FF0000;
    picture->pixels[2 * 8 + 6] = 0x00000001;
    Sprite sprite(picture, 2);
    EXPECT_EQ(sprite.rowStarts[0][0], 4);  // no word in frame 0's part of row 0
    // Frame 0, row 1: column 2 holds the opaque black word, which is not zero, so the row starts
    // there and not at column 3.
    EXPECT_EQ(sprite.rowStarts[0][1], 2);
    EXPECT_EQ(sprite.rowStarts[0][2], 4);
    EXPECT_EQ(sprite.rowStarts[1][0], 1);
    EXPECT_EQ(sprite.rowStarts[1][2], 2);

    // The opaque black word is drawn as transparent all the same.
    Canvas screen(10, 10);
    screen.clear(background);
    // The draw reads only the colour bits, so the black word with its top byte set leaves the
    // background under it.
    sprite.draw(0, 0, &screen);
    EXPECT_EQ(screen.pixels[1 * 10 + 2], background);
    EXPECT_EQ(screen.pixels[1 * 10 + 3], 0x00FF0000u);
}

TEST(SpriteFrames, RefusesANullPictureOrNoFrames) {
    // A null picture and a frame count of zero both throw.
    EXPECT_THROW(Sprite(nullptr, 1), std::invalid_argument);
    EXPECT_THROW(Sprite(new Canvas(4, 4), 0), std::invalid_argument);  // the picture is released
}

TEST(SpriteDraw, CopiesExactlyTheVisiblePixelsWithTheirTopByte) {
    Canvas* picture = randomPicture(13, 9, 7);
    // The words are kept aside before the Sprite takes the picture, so the expected image is built
    // from them alone.
    std::vector<uint32_t> words(picture->pixels, picture->pixels + 13 * 9);
    Sprite sprite(picture, 1);
    Canvas screen(40, 30);
    screen.clear(background);
    sprite.draw(5, 6, &screen);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            uint32_t expected = background;
            // The 13 by 9 picture drawn at 5,6 covers columns 5 to 17 and rows 6 to 14; a word is
            // copied whole, top byte included, only when its colour bits are not zero.
            if (x >= 5 && x < 18 && y >= 6 && y < 15) {
                const uint32_t word = words[(y - 6) * 13 + (x - 5)];
                if (word & 0x00FFFFFF) expected = word;
            }
            ASSERT_EQ(screen.pixels[y * 40 + x], expected) << x << "," << y;
        }
    }
}

TEST(SpriteDraw, DrawsTheCurrentFrame) {
    Canvas* picture = new Canvas(4, 1);
    picture->pixels[0] = 0x111111;
    picture->pixels[1] = 0x222222;
    picture->pixels[2] = 0x333333;
    picture->pixels[3] = 0x444444;
    Sprite sprite(picture, 2);
    Canvas screen(2, 1);
    // Frame 1 of two frames 2 wide is the picture's columns 2 and 3, which fill the 2 by 1 screen
    // exactly.
    sprite.frame = 1;
    sprite.draw(0, 0, &screen);
    EXPECT_EQ(screen.pixels[0], 0x333333u);
    EXPECT_EQ(screen.pixels[1], 0x444444u);
}

// Draws the sprite onto a 60x50 window of a 260x250 canvas and at the matching place on the
// large canvas, where it is never clipped; the window must match, and nothing around the
// window's buffer may change.
void expectClippedEqualsUnclipped(Sprite& sprite, int x, int y) {
    // A 100 pixel border keeps every tested draw inside the large canvas: the lowest position,
    // -21, lands at column 79.
    constexpr int border = 100;
    constexpr int guard = 4;
    Canvas whole(60 + 2 * border, 50 + 2 * border);
    whole.clear(background);
    sprite.draw(x + border, y + border, &whole);

    std::vector<uint32_t> guarded((60 + 2 * guard) * (50 + 2 * guard), background);
    // The window borrows the guarded buffer with a pitch of 68, starting 4 rows and 4 columns in,
    // so a write past any window edge lands in a guard cell.
    Canvas window(60, 50, guarded.data() + guard * (60 + 2 * guard) + guard, 60 + 2 * guard);
    sprite.draw(x, y, &window);

    for (int gy = 0; gy < 50 + 2 * guard; ++gy) {
        for (int gx = 0; gx < 60 + 2 * guard; ++gx) {
            const int wx = gx - guard;
            const int wy = gy - guard;
            const bool inside = wx >= 0 && wx < 60 && wy >= 0 && wy < 50;
            const uint32_t expected =
                inside ? whole.pixels[(wy + border) * whole.pitch + wx + border] : background;
            ASSERT_EQ(guarded[gy * (60 + 2 * guard) + gx], expected)
                << "draw at " << x << "," << y << " pixel " << wx << "," << wy;
        }
    }
}

TEST(SpriteDraw, ClippedDrawEqualsTheWindowOfAnUnclippedOne) {
    for (bool additive : {false, true}) {
        Sprite sprite(randomPicture(21, 17, 11), 1);
        if (additive) sprite.flags = Sprite::Additive;
        // These include positions just off each edge (-21 and 60 across, -17 above, for a 21 by 17
        // sprite), those showing a single row or column, and corners.
        const int positions[][2] = {{-21, 0}, {-20, 3}, {-7, -5}, {0, 0},     {39, 33},
                                    {50, 45}, {59, 49}, {60, 10}, {20, -16},  {20, -17},
                                    {-3, 40}, {45, -2}, {10, 10}, {-20, -16}, {59, -16}};
        for (const auto& p : positions) expectClippedEqualsUnclipped(sprite, p[0], p[1]);
    }
}

TEST(SpriteDraw, FarPositionsDrawNothingAndDoNotOverflow) {
    Sprite sprite(randomPicture(8, 8, 3), 1);
    Canvas screen(16, 16);
    screen.clear(background);
    // At INT_MAX - 4 the sprite's right edge, x plus its width of 8, would pass INT_MAX, and at
    // INT_MIN its left edge lies far off; nothing may be drawn.
    for (int x : {INT_MIN, INT_MIN + 5, -8, 16, INT_MAX - 4, INT_MAX}) {
        for (int y : {INT_MIN, -8, 0, 16, INT_MAX}) sprite.draw(x, y, &screen);
    }
    for (int i = 0; i < 16 * 16; ++i) ASSERT_EQ(screen.pixels[i], background);
}

TEST(SpriteDraw, EdgeColumnsAtTheScreenBorders) {
    Canvas* picture = new Canvas(4, 1);
    picture->pixels[0] = 0x0000AA;
    picture->pixels[1] = 0x0000BB;
    picture->pixels[2] = 0x0000CC;
    picture->pixels[3] = 0x0000DD;
    Sprite sprite(picture, 1);
    Canvas screen(800, 1);
    screen.clear(background);
    // At -3 only the picture's column 3, the word 0xDD, is left on screen.
    sprite.draw(-3, 0, &screen);   // only the last column, at column 0
    sprite.draw(799, 0, &screen);  // only the first column, at column 799
    EXPECT_EQ(screen.pixels[0], 0x0000DDu);
    EXPECT_EQ(screen.pixels[1], background);
    EXPECT_EQ(screen.pixels[798], background);
    EXPECT_EQ(screen.pixels[799], 0x0000AAu);
}

TEST(SpriteDraw, AdditiveModeSaturatesAndSkipsTransparentWords) {
    Canvas* picture = new Canvas(6, 1);
    // Traced: 0x80 + 0x80 saturates at 0xFF per channel; 0x010203 + 0xFEFDFC reaches 0xFF in each
    // channel; the two words with zero colour bits leave the screen as it was.
    const uint32_t words[] = {0x00808080, 0x00808080, 0xFF000000, 0, 0x00010203, 0xFF808080};
    for (int i = 0; i < 6; ++i) picture->pixels[i] = words[i];
    Sprite sprite(picture, 1);
    sprite.flags = Sprite::Additive;
    Canvas screen(6, 1);
    const uint32_t under[] = {0x00808080, 0, 0xFF123456, 0xFF123456, 0xFFFEFDFC, 0x00000000};
    for (int i = 0; i < 6; ++i) screen.pixels[i] = under[i];
    sprite.draw(0, 0, &screen);
    // Wherever something is written, the top byte comes out zero, whatever top byte the sprite's
    // word or the screen had.
    const uint32_t expected[] = {0x00FFFFFF, 0x00808080, 0xFF123456,
                                 0xFF123456, 0x00FFFFFF, 0x00808080};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(screen.pixels[i], expected[i]) << i;
}

TEST(SpriteDrawScaled, StretchesTheFirstFrame) {
    Canvas* picture = new Canvas(64, 2);  // two frames of 32; the second must never show
    for (int x = 0; x < 64; ++x) {
        picture->pixels[x] = 0x010000u * static_cast<uint32_t>(x + 1);
        picture->pixels[64 + x] = x % 2 ? 0u : 0x000100u * static_cast<uint32_t>(x + 1);
    }
    Sprite sprite(picture, 2);
    Canvas screen(70, 6);
    screen.clear(background);
    // The 32 by 2 first frame stretched to 64 by 4 doubles each pixel: target column i reads
    // source column i / 2, and target rows 3 and 4 read source row 1.
    sprite.drawScaled(2, 1, 64, 4, &screen);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(screen.pixels[1 * 70 + 2 + i], 0x010000u * static_cast<uint32_t>(i / 2 + 1)) << i;
        const uint32_t second = picture->pixels[64 + i / 2];
        // Odd source columns of the frame's second row are zero, so half of that stretched row
        // shows the background.
        EXPECT_EQ(screen.pixels[4 * 70 + 2 + i], second ? second : background) << i;
    }
    // The pixels just left of, right of and below the stretched rectangle stay untouched.
    EXPECT_EQ(screen.pixels[0], background);
    EXPECT_EQ(screen.pixels[1 * 70 + 66], background);
    EXPECT_EQ(screen.pixels[5 * 70 + 2], background);
}

TEST(SpriteDrawScaled, ClipsAtTheEdgesAndIgnoresEmptySizes) {
    Sprite sprite(randomPicture(5, 5, 9), 1);
    Canvas whole(40, 40);
    Canvas window(20, 20);
    const int rects[][4] = {{-7, -3, 30, 12}, {15, 15, 9, 9}, {-100, -100, 300, 300}};
    for (const auto& r : rects) {
        whole.clear(background);
        window.clear(background);
        // As in the unscaled check, the 20 by 20 window must match the 40 by 40 canvas offset by
        // 10, even when the rectangle covers both.
        sprite.drawScaled(r[0] + 10, r[1] + 10, r[2], r[3], &whole);
        sprite.drawScaled(r[0], r[1], r[2], r[3], &window);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                ASSERT_EQ(window.pixels[y * 20 + x], whole.pixels[(y + 10) * 40 + x + 10]);
            }
        }
    }
    window.clear(background);
    sprite.drawScaled(0, 0, 0, 5, &window);
    sprite.drawScaled(0, 0, 5, 0, &window);
    sprite.drawScaled(0, 0, -5, 5, &window);
    sprite.drawScaled(0, 0, 5, -5, &window);
    // An empty or negative size draws nothing, and so does a rectangle whose right edge would pass
    // INT_MAX.
    sprite.drawScaled(INT_MAX - 2, 0, INT_MAX, 5, &window);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(window.pixels[i], background);
}

TEST(SpriteDraw, IgnoresANullOrEmptyDestination) {
    Sprite sprite(randomPicture(6, 4, 3), 1);
    Canvas empty(0, 0);
    // A null pointer and a canvas of 0 by 0 are both passed, in both draw modes and to the scaled
    // draw.
    for (Canvas* destination : {static_cast<Canvas*>(nullptr), &empty}) {
        SCOPED_TRACE(destination == nullptr ? "null" : "empty");
        for (uint32_t flags : {0u, uint32_t{Sprite::Additive}}) {
            sprite.flags = flags;
            sprite.draw(0, 0, destination);
            sprite.draw(-2, -1, destination);
        }
        sprite.drawScaled(0, 0, 12, 8, destination);
        sprite.drawScaled(-3, -3, 5, 5, destination);
    }
    // A canvas of 0 by 0 holds no buffer, and no draw gives it one.
    EXPECT_EQ(empty.pixels, nullptr);
}

}  // namespace
