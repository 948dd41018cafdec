// A bullet's flight: one fixed step an update, gone only past the top or bottom bound, and
// drawn as the outline of a two-by-four block whose edges that reach off the screen are dropped.
#include "game/bullet.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "render/canvas.h"

namespace {

constexpr uint32_t fill = 0x00123456u;
constexpr uint32_t white = 0x00FFFFFFu;

// A bullet on either bound is still in play; one step past it, it is gone.
TEST(BulletTest, GoneOnlyPastTheTopAndBottomBounds) {
    struct Case {
        const char* name;
        float speed, startY, dy;
        float yAfterFirst;
        bool goneAfterFirst, goneAfterSecond;
    };
    const Case cases[] = {
        {"up onto -1", 5.0f, 4.0f, -1.0f, -1.0f, false, true},
        {"up past -1", 5.0f, 3.0f, -1.0f, -2.0f, true, true},
        {"down onto the height", 4.0f, 596.0f, 1.0f, 600.0f, false, true},
        {"down past the height", 4.0f, 597.0f, 1.0f, 601.0f, true, true},
        {"standing still", 4.0f, 300.0f, 0.0f, 300.0f, false, false},
    };
    Canvas screen(800, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bullet bullet(&screen, c.speed);
        bullet.y = c.startY;
        bullet.dy = c.dy;
        bullet.update();
        EXPECT_EQ(bullet.y, c.yAfterFirst);
        EXPECT_EQ(bullet.gone, c.goneAfterFirst);
        bullet.update();
        EXPECT_EQ(bullet.gone, c.goneAfterSecond);
    }
}

TEST(BulletTest, HorizontalPositionNeverEndsTheFlight) {
    Canvas screen(800, 600);
    Bullet bullet(&screen, 5.0f);
    bullet.x = 790.0f;
    bullet.y = 300.0f;
    bullet.dx = 1.0f;
    for (int frame = 0; frame < 1000; ++frame) bullet.update();
    EXPECT_EQ(bullet.x, 5790.0f);
    EXPECT_FALSE(bullet.gone);
}

TEST(BulletTest, OneFixedStepPerUpdate) {
    Canvas screen(800, 600);
    Bullet bullet(&screen, 5.0f);
    bullet.x = 100.0f;
    bullet.y = 560.0f;
    bullet.dy = -1.0f;
    int frames = 0;
    while (!bullet.gone) {
        bullet.update();
        ++frames;
    }
    // 560 / 5 = 112 steps reach 0, one more reaches -5.
    EXPECT_EQ(frames, 113);
    EXPECT_EQ(bullet.x, 100.0f);
}

uint32_t at(const Canvas& canvas, int x, int y) {
    return canvas.pixels[y * canvas.pitch + x];
}

TEST(BulletTest, DrawsATwoByFourWhiteBlockAtTheTruncatedPosition) {
    Canvas screen(32, 32);
    screen.clear(fill);
    Bullet bullet(&screen, 5.0f);
    bullet.x = 10.7f;
    bullet.y = 20.9f;  // y + 3 = 23.9, so rows 20 to 23
    bullet.draw();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 10 && x <= 11 && y >= 20 && y <= 23;
            ASSERT_EQ(at(screen, x, y), inside ? white : fill) << x << "," << y;
        }
    }
}

TEST(BulletTest, EdgesReachingOffTheScreenAreDropped) {
    Canvas screen(16, 16);
    screen.clear(fill);
    Bullet bullet(&screen, 5.0f);
    bullet.x = 15.0f;  // right column of the block would be x = 16
    bullet.y = 13.0f;  // bottom row would be y = 16
    bullet.draw();
    // Only the left edge has both ends on the canvas, and it too reaches row 16: nothing at all.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) ASSERT_EQ(at(screen, x, y), fill) << x << "," << y;
    }
    bullet.y = 2.0f;
    bullet.draw();  // left edge (15, 2)-(15, 5) stays; the other three reach column 16
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = x == 15 && y >= 2 && y <= 5;
            ASSERT_EQ(at(screen, x, y), inside ? white : fill) << x << "," << y;
        }
    }
}

}  // namespace
