// The starfield: its 401 stars, their random start, drift, wrapping, twinkling and turning.
#include "game/star.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/random.h"
#include "render/canvas.h"

namespace {

class Starfield : public ::testing::Test {
protected:
    Starfield() : screen(800, 600) {
        seedRandom(42);
        first = new Star(&screen, 0);
    }
    ~Starfield() override { delete first; }

    std::vector<Star*> stars() const {
        std::vector<Star*> all;
        for (Star* star = first; star != nullptr; star = star->next) all.push_back(star);
        return all;
    }

    Canvas screen;
    Star* first;
};

TEST_F(Starfield, HasFourHundredAndOneStarsDrawnStarByStar) {
    std::vector<Star*> all = stars();
    ASSERT_EQ(all.size(), 401u);
    for (int i = 0; i < 401; ++i) EXPECT_EQ(all[i]->index, i);

    // Every star draws its five values before the next star draws any.
    seedRandom(42);
    for (Star* star : all) {
        EXPECT_EQ(star->y, randomUnit() * 600.0f);
        EXPECT_EQ(star->x, randomUnit() * 800.0f);
        EXPECT_EQ(star->visible, randomUnit() * 10.0f < 5.0f);
        EXPECT_EQ(star->twinkleTimer, randomUnit() * 10.0f * 0.1f);
        EXPECT_EQ(star->colour, randomUnit() * 10.0f < 8.0f ? 0xFDFF00u : 0xFFEEAAu);
        EXPECT_EQ(star->dirX, 0.0f);
        EXPECT_EQ(star->dirY, 1.0f);
        EXPECT_EQ(star->speed, 0.4f);
    }
    EXPECT_EQ(first->turnTimer, 5.0f);
}

TEST_F(Starfield, WrapsOnlyPastTheEdges) {
    struct Case {
        float x, y, expectedX, expectedY;
    };
    const Case cases[] = {
        {10.0f, 600.0f, 10.0f, 600.0f},  // exactly the height: stays
        {10.0f, 600.5f, 10.0f, 0.0f},    // beyond: back to the top
        {0.0f, 10.0f, 0.0f, 10.0f},      // exactly 0: stays
        {-0.5f, 10.0f, 800.0f, 10.0f},   // below 0: to the right edge
        {800.0f, 10.0f, 800.0f, 10.0f},  // exactly the width: stays
        {800.5f, 10.0f, 0.0f, 10.0f},    // beyond: to the left edge
    };
    Star* star = first->next;
    star->speed = 0.0f;  // the edge tests come after the step; a still star sits on the edge
    for (const Case& c : cases) {
        star->x = c.x;
        star->y = c.y;
        first->update(1.0f);
        EXPECT_EQ(star->x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(star->y, c.expectedY) << c.x << "," << c.y;
    }
}

TEST_F(Starfield, TwinklesOnceASecondWhateverTheFrameRate) {
    Star* star = first->next;
    star->twinkleTimer = 0.05f;
    const bool before = star->visible;
    first->update(40.0f);
    EXPECT_EQ(star->visible, before);
    first->update(10.0f);  // reaches 0 exactly or below: toggles and restarts at a full second
    EXPECT_EQ(star->visible, !before);
    EXPECT_EQ(star->twinkleTimer, 1.0f);
}

TEST_F(Starfield, TurnsTheWholeFieldAfterFiveSecondsOfFrames) {
    // 299 frames of 16.7 ms are 4.9933 s: no turn yet, the field still drifts straight down.
    for (int i = 0; i < 299; ++i) first->update(16.7f);
    for (Star* star : stars()) ASSERT_EQ(star->dirY, 1.0f);

    // The frame that passes five seconds draws three values: direction down, across, speed.
    const float headY = first->y;
    const float secondY = first->next->y;
    first->update(16.7f);
    EXPECT_EQ(first->y, headY + 1.0f * 0.4f);  // the first star moved before it turned
    EXPECT_NE(first->next->y, secondY + 1.0f * 0.4f);
    EXPECT_EQ(first->turnTimer, 5.0f);
    EXPECT_GE(first->dirY, 0.0f);
    EXPECT_LE(first->dirY, 1.0f);
    EXPECT_GE(first->dirX, -1.0f);
    EXPECT_LE(first->speed, 2.0f);
    for (Star* star : stars()) {
        ASSERT_EQ(star->dirX, first->dirX);
        ASSERT_EQ(star->dirY, first->dirY);
        ASSERT_EQ(star->speed, first->speed);
    }
}

TEST_F(Starfield, DrawsVisibleStarsAsTwoByTwoDots) {
    for (Star* star : stars()) star->visible = false;
    Star* star = first->next;
    star->visible = true;
    star->x = 10.7f;
    star->y = 20.2f;
    star->colour = 0xFFEEAA;
    Star* onEdge = star->next;
    onEdge->visible = true;
    onEdge->x = 799.5f;  // its right column would be off the screen: only the left edge shows
    onEdge->y = 5.0f;
    screen.clear(0x123456);
    first->draw();
    int changed = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (screen.pixels[y * 800 + x] != 0x123456u) ++changed;
        }
    }
    EXPECT_EQ(changed, 6);
    for (int y : {20, 21}) {
        for (int x : {10, 11}) EXPECT_EQ(screen.pixels[y * 800 + x], 0xFFEEAAu);
    }
    EXPECT_NE(screen.pixels[5 * 800 + 799], 0x123456u);
    EXPECT_NE(screen.pixels[6 * 800 + 799], 0x123456u);
}

}  // namespace
