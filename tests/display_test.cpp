// The display under SDL's dummy video driver with its software renderer, as a window shows
// it: every pixel of the window read back after a present, the picture where it belongs with
// black bars around it, the overlays over the copy in their order, and the full-screen switch.
#include "app/display/display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/config/settings.h"
#include "render/canvas.h"
#include "session/overlays/frame_overlay.h"

namespace {

constexpr int32_t pictureWidth = 800;
constexpr int32_t pictureHeight = 600;
constexpr uint32_t rgbMask = 0xFFFFFF;

// Every pixel of the picture names its own place, and none is black.
uint32_t patternAt(int32_t x, int32_t y) {
    return 0xFF800000u | static_cast<uint32_t>(y) << 10 | static_cast<uint32_t>(x);
}

void fillPattern(Canvas* canvas) {
    for (int32_t y = 0; y < canvas->height; ++y) {
        for (int32_t x = 0; x < canvas->width; ++x) {
            canvas->pixels[y * canvas->pitch + x] = patternAt(x, y);
        }
    }
}

// What the window shows, as 0xRRGGBB words, read from the surface the software renderer draws
// on.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

WindowPixels readWindow(SDL_Window* window) {
    WindowPixels read;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return read;
    read.width = surface->w;
    read.height = surface->h;
    read.pixels.assign(static_cast<size_t>(read.width) * read.height, 0xDEADBEEF);
    SDL_ConvertPixels(read.width, read.height, surface->format->format, surface->pixels,
                      surface->pitch, SDL_PIXELFORMAT_ARGB8888, read.pixels.data(), read.width * 4);
    for (uint32_t& pixel : read.pixels) pixel &= rgbMask;
    return read;
}

// A filled rectangle over the frame, to show where and in which order overlays draw.
class RectOverlay : public FrameOverlay {
public:
    RectOverlay(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour)
        : x0(x0), y0(y0), x1(x1), y1(y1), colour(colour) {}
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) override {
        sawWidth = width;
        sawHeight = height;
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) pixels[y * pitch + x] = colour;
        }
    }
    int32_t x0, y0, x1, y1;
    uint32_t colour;
    int32_t sawWidth = 0;
    int32_t sawHeight = 0;
};

class DisplayTest : public testing::Test {
protected:
    Canvas frame{pictureWidth, pictureHeight};
    Display display;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        fillPattern(&frame);
    }
    void TearDown() override {
        display.close();
        SDL_Quit();
    }

    void open(const Settings& settings) {
        std::string error;
        ASSERT_TRUE(display.open(pictureWidth, pictureHeight, settings, &error)) << error;
        EXPECT_FALSE(display.presentWaitsForDisplay());  // software rendering never waits
    }
};

// The nearest source pixel of output place `at` within a picture of `length` output pixels
// standing for `source` pixels.
int32_t nearestSource(int32_t at, int32_t length, int32_t source) {
    return static_cast<int32_t>((static_cast<int64_t>(at) * 2 + 1) * source / (2 * length));
}

TEST_F(DisplayTest, PictureFillsTheWindowWithItsShapeKeptAndBlackBarsAround) {
    struct Case {
        int windowWidth, windowHeight;
        bool integerScale;
        SDL_Rect picture;  // where the picture lands in the window
    };
    const Case cases[] = {
        {800, 600, false, {0, 0, 800, 600}},        // 1x, one pixel for one
        {1600, 1200, false, {0, 0, 1600, 1200}},    // 2x: each pixel a 2x2 block
        {1000, 600, false, {100, 0, 800, 600}},     // too wide: bars left and right
        {640, 760, false, {0, 140, 640, 480}},      // too tall and narrower: shrunk, bars above
        {1920, 1080, false, {240, 0, 1440, 1080}},  // a full-HD desktop: 1.8x
        {1920, 1080, true, {560, 240, 800, 600}},   // whole multiples only: still 1x there
        {1700, 1300, true, {50, 50, 1600, 1200}},   // whole multiples only: 2x in the middle
        {2500, 1900, true, {50, 50, 2400, 1800}},   // 3x
        {3200, 2400, false, {0, 0, 3200, 2400}},    // 4x
        {4100, 3000, true, {50, 0, 4000, 3000}},    // 5x
        {700, 500, true, {-50, -50, 800, 600}},     // at least 1x: cut at the edges
    };
    for (const Case& c : cases) {
        for (const bool itself : {false, true}) {
            SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight) +
                         (c.integerScale ? " whole multiples" : "") +
                         (itself ? ", scaled by the display" : ", scaled by the renderer"));
            Settings settings;
            settings.scale = 1;
            settings.integerScale = c.integerScale;
            open(settings);
            display.chooseScaling(itself);
            SDL_SetWindowSize(display.window, c.windowWidth, c.windowHeight);
            // A white frame first: the pattern must replace all of it, and the bars stay black.
            Canvas white(pictureWidth, pictureHeight);
            white.clear(0xFFFFFFFF);
            display.present(white);
            display.present(frame);
            const WindowPixels shown = readWindow(display.window);
            ASSERT_EQ(shown.width, c.windowWidth);
            ASSERT_EQ(shown.height, c.windowHeight);
            const bool wholeMultiple =
                c.picture.w % pictureWidth == 0 && c.picture.h % pictureHeight == 0;
            int wrong = 0;
            for (int y = 0; y < shown.height && wrong < 10; ++y) {
                for (int x = 0; x < shown.width && wrong < 10; ++x) {
                    const uint32_t pixel = shown.at(x, y);
                    const int px = x - c.picture.x;
                    const int py = y - c.picture.y;
                    const bool inside = px >= 0 && px < c.picture.w && py >= 0 && py < c.picture.h;
                    if (!inside) {
                        if (pixel != 0) {
                            ADD_FAILURE()
                                << "bar pixel (" << x << ", " << y << ") is " << std::hex << pixel;
                            ++wrong;
                        }
                        continue;
                    }
                    // Nearest: the pixel is one of the picture's own, from where it belongs. The
                    // display samples the middle of each pixel; the renderer may be one pixel
                    // off either way at a scale that is not a whole multiple.
                    const int32_t wantX = nearestSource(px, c.picture.w, pictureWidth);
                    const int32_t wantY = nearestSource(py, c.picture.h, pictureHeight);
                    const int32_t sourceX = static_cast<int32_t>(pixel & 0x3FF);
                    const int32_t sourceY = static_cast<int32_t>((pixel >> 10) & 0x3FF);
                    const int32_t slack = wholeMultiple || itself ? 0 : 1;
                    if ((pixel & 0x800000) == 0 || std::abs(sourceX - wantX) > slack ||
                        std::abs(sourceY - wantY) > slack) {
                        ADD_FAILURE()
                            << "picture pixel (" << x << ", " << y << ") is " << std::hex << pixel
                            << ", not near " << std::dec << wantX << ", " << wantY;
                        ++wrong;
                    }
                }
            }
            display.close();
        }
    }
}

TEST_F(DisplayTest, OverlaysDrawOverTheCopyInTheirOrderAndLeaveTheFrameAlone) {
    for (const int32_t multiple : {1, 2}) {
        for (const bool itself : {false, true}) {
            SCOPED_TRACE(std::to_string(multiple) + "x, " +
                         (itself ? "scaled by the display" : "scaled by the renderer"));
            Settings settings;
            settings.scale = 1;
            open(settings);
            display.chooseScaling(itself);
            // Larger than the dummy display's 1024x768, so no first window starts at 2x.
            SDL_SetWindowSize(display.window, pictureWidth * multiple, pictureHeight * multiple);
            RectOverlay first(100, 100, 300, 200, 0x00FF00);
            RectOverlay second(200, 150, 400, 250, 0x0000FF);  // over part of the first
            display.present(frame, {&first, &second});
            EXPECT_EQ(first.sawWidth, pictureWidth);
            EXPECT_EQ(second.sawHeight, pictureHeight);
            const WindowPixels shown = readWindow(display.window);
            ASSERT_EQ(shown.width, pictureWidth * multiple);
            ASSERT_EQ(shown.height, pictureHeight * multiple);
            int wrong = 0;
            for (int32_t y = 0; y < shown.height && wrong < 10; ++y) {
                for (int32_t x = 0; x < shown.width && wrong < 10; ++x) {
                    const int32_t px = x / multiple;
                    const int32_t py = y / multiple;
                    uint32_t want = patternAt(px, py) & rgbMask;
                    if (px >= 100 && px < 300 && py >= 100 && py < 200) want = 0x00FF00;
                    if (px >= 200 && px < 400 && py >= 150 && py < 250) want = 0x0000FF;
                    if (shown.at(x, y) != want) {
                        ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex
                                      << shown.at(x, y) << ", not " << want;
                        ++wrong;
                    }
                }
            }
            for (int32_t y = 0; y < pictureHeight; ++y) {
                for (int32_t x = 0; x < pictureWidth; ++x) {
                    ASSERT_EQ(frame.pixels[y * frame.pitch + x], patternAt(x, y)) << x << ", " << y;
                }
            }
            display.close();
        }
    }
}

// A software renderer scales slowly, so the display scales itself; filtered pixels are the
// renderer's to make.
TEST_F(DisplayTest, TheDisplayScalesItselfOnlyForSharpPixels) {
    for (const bool smooth : {false, true}) {
        Settings settings;
        settings.scale = 1;
        settings.smooth = smooth;
        open(settings);
        EXPECT_EQ(display.scalesItself, !smooth) << (smooth ? "smooth" : "sharp");
        display.close();
    }
}

TEST_F(DisplayTest, FullScreenSwitchesToTheDesktopAndBackWithThePointerHidden) {
    for (const bool startFull : {false, true}) {
        SCOPED_TRACE(startFull ? "opened in full screen" : "opened in a window");
        Settings settings;
        settings.scale = 1;
        settings.fullScreen = startFull;
        open(settings);
        for (int step = 0; step < 3; ++step) {
            const bool full = (step % 2 == 0) == startFull;
            EXPECT_EQ(display.fullScreen, full);
            EXPECT_EQ((SDL_GetWindowFlags(display.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                          SDL_WINDOW_FULLSCREEN_DESKTOP,
                      full);
            EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), full ? SDL_DISABLE : SDL_ENABLE);
            display.present(frame);
            display.toggleFullScreen();
        }
        display.close();
        SDL_ShowCursor(SDL_ENABLE);
    }
}

// Halves every pixel, as the pause screen's dimming does: drawn twice over the same pixels it
// would show darker.
class DimOverlay : public FrameOverlay {
public:
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) override {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                uint32_t& p = pixels[y * pitch + x];
                p = (p & 0xFF000000u) | ((p >> 1) & 0x007F7F7Fu);
            }
        }
    }
};

uint32_t dimmed(uint32_t p) {
    return (p >> 1) & 0x7F7F7Fu;
}

// Draws the pattern into the display's memory as the game would draw its frame, a pixel of the
// first row changed where asked; *game is the session's screen over that memory.
void drawGameFrame(Display* display, Canvas* game, int32_t changedX = -1, uint32_t changed = 0) {
    game->pixels = display->framePixels(&game->pitch);
    fillPattern(game);
    if (changedX >= 0) game->pixels[changedX] = changed;
}

// Whether the window at 1x shows `expected(x, y)` everywhere but at the marker pixels the display
// writes into its memory after the window system has taken the frame.
template <typename Expected>
void expectWindowAt1x(const Display& display, Expected expected) {
    const WindowPixels shown = readWindow(display.window);
    ASSERT_EQ(shown.width, pictureWidth);
    int32_t wrong = 0;
    for (int32_t y = 0; y < pictureHeight; ++y) {
        for (int32_t x = 0; x < pictureWidth; ++x) {
            bool marker = false;
            for (int32_t at : display.markerAt) marker = marker || at == y * display.framePitch + x;
            if (marker || shown.at(x, y) == (expected(x, y) & rgbMask)) continue;
            if (++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << shown.at(x, y)
                              << ", not " << expected(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DisplayTest, AtOneTimesTheGameDrawsInTheWindowsPixelsAndOnlyChangedTilesGoOut) {
    Settings settings;
    settings.scale = 1;
    open(settings);
    RectOverlay box(10, 10, 30, 20, 0xFF00FF00);
    Canvas game(pictureWidth, pictureHeight, nullptr, 0);
    drawGameFrame(&display, &game);
    EXPECT_TRUE(display.frameInWindow);
    EXPECT_EQ(game.pixels, SDL_GetWindowSurface(display.window)->pixels);
    display.present(game, {&box});
    EXPECT_EQ(display.pixelsHandedOver, pictureWidth * pictureHeight);  // the first: all of it
    const auto withBox = [](int32_t x, int32_t y) {
        return x >= 10 && x < 30 && y >= 10 && y < 20 ? 0xFF00FF00u : patternAt(x, y);
    };
    expectWindowAt1x(display, withBox);
    // The next frame differs in one pixel of the first row: one tile goes to the window.
    drawGameFrame(&display, &game, 100, 0xFF123456);
    display.present(game, {&box});
    EXPECT_EQ(display.pixelsHandedOver, FrameTiles::tileSize * FrameTiles::tileSize);
    ASSERT_EQ(display.spans.size(), 1u);
    EXPECT_EQ(display.spans[0].x, 96);
    EXPECT_EQ(display.spans[0].y, 0);
    expectWindowAt1x(display, [&](int32_t x, int32_t y) {
        return x == 100 && y == 0 ? 0xFF123456u : withBox(x, y);
    });
    // The same frame drawn again: nothing goes out.
    drawGameFrame(&display, &game, 100, 0xFF123456);
    display.present(game, {&box});
    EXPECT_EQ(display.pixelsHandedOver, 0);
}

TEST_F(DisplayTest, AFrameShownAgainGetsItsOverlaysOverTheGamesPixelsOnce) {
    for (const int way : {0, 1, 2}) {
        const int scale = way == 0 ? 1 : 2;
        SCOPED_TRACE(way == 0   ? "drawn in the window's pixels"
                     : way == 1 ? "scaled by the display"
                                : "scaled by the renderer, drawn in its texture's memory");
        Settings settings;
        settings.scale = 1;
        open(settings);
        if (scale == 2) SDL_SetWindowSize(display.window, 1600, 1200);
        if (way == 2) display.chooseScaling(false);
        DimOverlay dim;
        Canvas game(pictureWidth, pictureHeight, nullptr, 0);
        drawGameFrame(&display, &game);
        display.present(game);
        // Paused: not drawn again, three times shown with the dimming over it.
        for (int i = 0; i < 3; ++i) display.present(game, {&dim});
        // Scaled, every output pixel repeats the dimmed source pixel under it.
        const WindowPixels shown = readWindow(display.window);
        int32_t wrong = 0;
        for (int32_t y = 1; y < pictureHeight - 1; ++y) {
            for (int32_t x = 1; x < pictureWidth - 1; ++x) {
                if (x == pictureWidth / 2 && y == pictureHeight / 2) continue;  // a marker
                if (shown.at(x * scale, y * scale) != dimmed(patternAt(x, y)) && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        // Drawn anew with a change: dimmed once, the change included.
        drawGameFrame(&display, &game, 100, 0xFF808080);
        display.present(game, {&dim});
        const WindowPixels next = readWindow(display.window);
        EXPECT_EQ(next.at(100 * scale, 0), dimmed(0xFF808080));
        EXPECT_EQ(next.at(200 * scale, 100 * scale), dimmed(patternAt(200, 100)));
        EXPECT_EQ(display.frameInTexture, way == 2);
        display.close();
    }
}

// Scaled by the renderer, the game draws in the streaming texture's own memory, which the unlock
// hands over: every pixel of the window shows the frame with its overlay, frame after frame, and
// the frame moves out when the display takes the scaling back.
TEST_F(DisplayTest, ScaledByTheRendererTheGameDrawsInTheTexturesOwnMemory) {
    Settings settings;
    settings.scale = 1;
    open(settings);
    ASSERT_TRUE(display.textureKeepsFrames);
    SDL_SetWindowSize(display.window, 1600, 1200);
    display.chooseScaling(false);
    RectOverlay box(10, 10, 30, 20, 0xFF00FF00);
    Canvas game(pictureWidth, pictureHeight, nullptr, 0);
    const auto withBox = [](int32_t x, int32_t y) {
        return x >= 10 && x < 30 && y >= 10 && y < 20 ? 0xFF00FF00u : patternAt(x, y);
    };
    const auto expectShown = [&](auto expected) {
        const WindowPixels shown = readWindow(display.window);
        ASSERT_EQ(shown.width, 1600);
        int32_t wrong = 0;
        for (int32_t y = 0; y < shown.height; ++y) {
            for (int32_t x = 0; x < shown.width; ++x) {
                const uint32_t want = expected(x / 2, y / 2) & rgbMask;
                if (shown.at(x, y) != want && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                                  << shown.at(x, y) << ", not " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const uint32_t changed = 0xFF101010u * (i + 1);
        drawGameFrame(&display, &game, 100, changed);
        EXPECT_TRUE(display.frameInTexture);
        EXPECT_TRUE(display.textureLocked);
        EXPECT_NE(game.pixels, display.picture.data());
        display.present(game, {&box});
        expectShown(
            [&](int32_t x, int32_t y) { return x == 100 && y == 0 ? changed : withBox(x, y); });
    }
    // The display scales from now on: the frame is moved out of the texture, which is unlocked.
    display.chooseScaling(true);
    drawGameFrame(&display, &game);
    EXPECT_FALSE(display.frameInTexture);
    EXPECT_FALSE(display.textureLocked);
    EXPECT_EQ(game.pixels, display.picture.data());
    display.present(game, {&box});
    expectShown(withBox);
}

TEST_F(DisplayTest, AFrameInTheWindowsPixelsMovesWithThemWhenTheWindowGrows) {
    Settings settings;
    settings.scale = 1;
    open(settings);
    Canvas game(pictureWidth, pictureHeight, nullptr, 0);
    drawGameFrame(&display, &game);
    display.present(game);
    ASSERT_TRUE(display.frameInWindow);
    // Full screen, or a larger window, while paused: the session still holds the old pixels
    // and draws nothing new.
    SDL_SetWindowSize(display.window, 1600, 1200);
    display.present(game);
    EXPECT_FALSE(display.frameInWindow);
    const WindowPixels shown = readWindow(display.window);
    ASSERT_EQ(shown.width, 1600);
    for (const auto& at : {std::pair<int32_t, int32_t>{1, 1}, {799, 0}, {300, 450}, {0, 599}}) {
        EXPECT_EQ(shown.at(at.first * 2, at.second * 2), patternAt(at.first, at.second) & rgbMask)
            << at.first << "," << at.second;
    }
    // Back to 1x the frame goes into the window's new pixels.
    SDL_SetWindowSize(display.window, 800, 600);
    int32_t pitch = 0;
    uint32_t* memory = display.framePixels(&pitch);
    EXPECT_TRUE(display.frameInWindow);
    EXPECT_EQ(memory[pitch * 7 + 5], patternAt(5, 7));
}

}  // namespace
