// The pictures in assets/ as the game loads them: sizes, a backdrop without see-through pixels, and
// sprites that stand apart on a see-through border, and the title's letters as its font finds them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "render/image_font.h"
#include "session/overlays/title_overlay.h"

namespace {

constexpr uint32_t colourBits = 0x00FFFFFFu;

bool isTransparent(uint32_t pixel) {
    return (pixel & colourBits) == 0;
}

std::vector<uint32_t> colourOf(const Canvas& canvas) {
    std::vector<uint32_t> colours;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            colours.push_back(canvas.pixels[y * canvas.pitch + x] & colourBits);
        }
    }
    return colours;
}

TEST(Assets, BackdropIsA256TileWithNoSeeThroughPixel) {
    Canvas background("assets/background.png");
    ASSERT_EQ(background.width, 256);
    ASSERT_EQ(background.height, 256);
    uint32_t first = background.pixels[0] & colourBits;
    bool uniform = true;
    for (int y = 0; y < background.height; ++y) {
        for (int x = 0; x < background.width; ++x) {
            uint32_t pixel = background.pixels[y * background.pitch + x];
            ASSERT_FALSE(isTransparent(pixel)) << "at " << x << "," << y;
            if ((pixel & colourBits) != first) uniform = false;
        }
    }
    EXPECT_FALSE(uniform);
}

TEST(Assets, SpritesHaveASeeThroughBorderAndDifferFromEachOther) {
    const char* paths[] = {"assets/commander.png", "assets/red.png", "assets/purple.png",
                           "assets/green.png", "assets/ball.png"};
    std::vector<std::vector<uint32_t>> seen;
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        Canvas sprite(path);
        ASSERT_EQ(sprite.width, 32);
        ASSERT_EQ(sprite.height, 32);
        int visible = 0;
        for (int y = 0; y < sprite.height; ++y) {
            for (int x = 0; x < sprite.width; ++x) {
                uint32_t pixel = sprite.pixels[y * sprite.pitch + x];
                bool border = x == 0 || y == 0 || x == sprite.width - 1 || y == sprite.height - 1;
                if (border) {
                    EXPECT_TRUE(isTransparent(pixel)) << "border at " << x << "," << y;
                }
                if (!isTransparent(pixel)) ++visible;
            }
        }
        // Something to see, and still a shape rather than a filled square.
        EXPECT_GT(visible, 32 * 32 / 5);
        EXPECT_LT(visible, 32 * 32 * 4 / 5);
        std::vector<uint32_t> colours = colourOf(sprite);
        for (const std::vector<uint32_t>& other : seen) EXPECT_NE(colours, other);
        seen.push_back(colours);
    }
}

// Every letter and digit of the title's font is found in its strip, as wide as its shape, none
// touching the next; the game's name printed with it covers rows of its height only.
TEST(Assets, TheTitleFontHoldsEveryLetterAndDigit) {
    ImageFont font(TitleOverlay::fontPath, TitleOverlay::fontCharacters);
    ASSERT_EQ(font.glyphHeight, 40);
    const std::string characters = TitleOverlay::fontCharacters;
    for (size_t i = 0; i < characters.size(); ++i) {
        SCOPED_TRACE(characters.substr(i, 1));
        EXPECT_GE(font.glyphWidth[i], 8 + 6);  // one dot, a margin each side
        EXPECT_LE(font.glyphWidth[i], 5 * 8 + 6);
        if (i > 0) {
            EXPECT_GT(font.glyphX[i], font.glyphX[i - 1] + font.glyphWidth[i - 1]);
        }
    }
    EXPECT_EQ(font.glyphWidth[characters.find('I')], 8 + 6);
    EXPECT_EQ(font.glyphWidth[characters.find('W')], 5 * 8 + 6);

    constexpr uint32_t fill = 0x203040;
    std::vector<uint32_t> pixels(800 * 200, fill);
    Canvas target(800, 200, pixels.data(), 800);
    font.printCentred(&target, TitleOverlay::gameName, 50);
    int changed = 0;
    for (int y = 0; y < target.height; ++y) {
        for (int x = 0; x < target.width; ++x) {
            if (pixels[static_cast<size_t>(y) * 800 + x] == fill) continue;
            ++changed;
            EXPECT_GE(y, 50);
            EXPECT_LT(y, 90);
        }
    }
    EXPECT_GT(changed, 7 * 5 * 64);  // seven letters of at least five dots each
}

}  // namespace
