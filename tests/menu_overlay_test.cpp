// The menus as drawn over a frame: the title menu inside its band and nowhere else with its chosen
// line marked, a listed screen over the dimmed frame, and the lines' texts with their values.
#include "session/menus/menu_overlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "session/contract/player_options.h"
#include "session/run/score_keeper.h"

namespace {

// The frame is 800 by 600 pixels, one uint32_t each, with rows packed so the stride passed to draw
// equals width.
constexpr int32_t width = 800;
constexpr int32_t height = 600;
// Every pixel starts as this grey, so written pixels show up as differing from it. Dimmed to a
// quarter it becomes 0xFF202020.
constexpr uint32_t fill = 0xFF808080;

// A test frame in row-major order: pixel (x, y) sits at y * width + x.
struct Frame {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(width * height, fill);
    uint32_t at(int32_t x, int32_t y) const { return pixels[y * width + x]; }
    // How many pixels of rows [top, bottom) have the colour (the top byte ignored).
    int count(int32_t top, int32_t bottom, uint32_t colour) const {
        int n = 0;
        for (int32_t y = top; y < bottom; ++y) {
            // Masking to the low 24 bits compares the overlay's colour constants whatever top byte
            // was written. On an untouched frame, count(0, height, 0x808080) is 480000.
            for (int32_t x = 0; x < width; ++x) n += (at(x, y) & 0xFFFFFF) == colour;
        }
        return n;
    }
};

// Wires an overlay to this object's own model and value members by pointer. A test can therefore
// change options, muted, fixed or difficulty after construction, and the next draw or describe
// sees the new values.
struct DrawnMenu {
    MenuModel menu;
    MenuOverlay overlay;
    PlayerOptions options;
    bool muted = false;
    bool fixed = false;
    const char* difficulty = "normal";

    DrawnMenu() {
        overlay.model = &menu;
        overlay.values.options = &options;
        overlay.values.muted = &muted;
        overlay.values.difficulty = &difficulty;
        overlay.values.difficultyFixed = &fixed;
    }
};

// With options chosen, only rows from titleMenuTop to the band's bottom may change. Within the
// band, the chosen line shows only the mark colour and the other lines only the text colour.
TEST(MenuOverlayTest, TheTitleMenuStaysInItsBandWithTheChosenLineMarked) {
    DrawnMenu d;
    d.menu.open(MenuScreen::Title);
    d.menu.press(MenuKey::Down);  // "options" chosen
    Frame frame;
    d.overlay.draw(frame.pixels.data(), width, height, width);
    const int32_t top = MenuOverlay::titleMenuTop;
    constexpr int32_t bandBottom = 410;  // the title band, six lines
    // Each row outside the band must still hold the fill. ASSERT stops on the first changed pixel
    // and prints its coordinates.
    for (int32_t y = 0; y < height; ++y) {
        if (y >= top && y < bandBottom) continue;
        for (int32_t x = 0; x < width; ++x) ASSERT_EQ(frame.at(x, y), fill) << x << "," << y;
    }
    const int32_t line = MenuOverlay::bandLineHeight;
    EXPECT_EQ(frame.count(top, top + line, MenuOverlay::markColour), 0);
    EXPECT_GT(frame.count(top, top + line, MenuOverlay::textColour), 0);
    EXPECT_GT(frame.count(top + line, top + 2 * line, MenuOverlay::markColour), 0);
    EXPECT_EQ(frame.count(top + line, top + 2 * line, MenuOverlay::textColour), 0);
    EXPECT_GT(frame.count(top + 3 * line, bandBottom, MenuOverlay::textColour), 0);

    // Closed, it draws nothing.
    d.menu.close();
    Frame untouched;
    d.overlay.draw(untouched.pixels.data(), width, height, width);
    // All 480000 pixels must still match the fill.
    EXPECT_EQ(untouched.count(0, height, fill & 0xFFFFFF), width * height);
}

// Over another screen (the title's "Press start" and difficulty line, a busy frame) a listed
// screen hides everything under its panel: no pixel of the frame below shows through, dimmed or
// not, while outside the panel the frame shows dimmed.
TEST(MenuOverlayTest, AListedScreenHidesTheScreenUnderItsPanel) {
    // quarter divides each colour channel by four and sets the top byte: 0x40C080 becomes
    // 0x103020, the same rule that turns the grey fill into 0x202020.
    constexpr uint32_t below = 0xFF40C080;
    const auto quarter = [](uint32_t p) { return 0xFF000000u | ((p >> 2) & 0x003F3F3Fu); };
    // Each screen is reached from the title: options by Down and Choose, scores by a second Down
    // first, and controls by two Ups and Choose once options is open.
    for (const MenuScreen screen :
         {MenuScreen::Options, MenuScreen::Controls, MenuScreen::Scores}) {
        SCOPED_TRACE(static_cast<int>(screen));
        DrawnMenu d;
        d.menu.open(MenuScreen::Title);
        d.menu.press(MenuKey::Down);
        if (screen == MenuScreen::Scores) d.menu.press(MenuKey::Down);
        d.menu.press(MenuKey::Choose);
        if (screen == MenuScreen::Controls) {
            d.menu.press(MenuKey::Up);
            d.menu.press(MenuKey::Up);
            d.menu.press(MenuKey::Choose);
        }
        // A wrong walk would make every later check test another screen, so the test stops here.
        ASSERT_EQ(d.menu.screen(), screen);
        std::vector<uint32_t> frame(width * height, below);
        d.overlay.draw(frame.data(), width, height, width);
        // The panel's top is the same for every screen, while its bottom is asked for the screen
        // shown.
        const int32_t top = MenuOverlay::panelTop(), bottom = d.overlay.panelBottom(screen);
        // The row just below the panel must exist for the probe under it.
        ASSERT_LT(bottom, height);
        int shownThrough = 0;
        // Rows top to bottom inclusive, over columns panelLeft up to width minus panelLeft, count
        // as the panel. Any pixel there equal to the frame colour, plain or dimmed, counts as
        // shown through.
        for (int32_t y = top; y <= bottom; ++y) {
            for (int32_t x = MenuOverlay::panelLeft; x < width - MenuOverlay::panelLeft; ++x) {
                // Setting the top byte compares the colour alone, whatever top byte the overlay
                // wrote.
                const uint32_t p = frame[y * width + x] | 0xFF000000u;
                shownThrough += p == below || p == quarter(below);
            }
        }
        EXPECT_EQ(shownThrough, 0);
        // Just above the panel, just below it, and at x 5 halfway down, the frame shows dimmed.
        EXPECT_EQ(frame[(top - 1) * width + width / 2] | 0xFF000000u, quarter(below));
        EXPECT_EQ(frame[(bottom + 1) * width + width / 2] | 0xFF000000u, quarter(below));
        EXPECT_EQ(frame[(top + bottom) / 2 * width + 5] | 0xFF000000u, quarter(below));
    }
}

// Options opened from pause dims the frame out to both corners, draws its heading in the text
// colour, and marks the first list line, chosen on opening.
TEST(MenuOverlayTest, AListedScreenDimsTheFrameUnderItsLines) {
    DrawnMenu d;
    d.menu.open(MenuScreen::Pause);
    d.menu.press(MenuKey::Down);
    d.menu.press(MenuKey::Choose);  // options
    Frame frame;
    d.overlay.draw(frame.pixels.data(), width, height, width);
    EXPECT_EQ(frame.at(5, 5), 0xFF202020u) << "a quarter of the brightness, the top byte kept";
    EXPECT_EQ(frame.at(width - 1, height - 1), 0xFF202020u);
    const int32_t heading = MenuOverlay::headingTop;
    EXPECT_GT(frame.count(heading, heading + 12, MenuOverlay::textColour), 0);
    const int32_t first = MenuOverlay::listTop;
    EXPECT_GT(frame.count(first, first + 12, MenuOverlay::markColour), 0);
    // No mark colour appears from the second line down, so only one line is marked.
    EXPECT_EQ(frame.count(first + MenuOverlay::lineHeight, height, MenuOverlay::markColour), 0);
}

// The high scores screen shows the ten best of the game chosen now, the classic game's under a
// heading of their own, and never the other game's.
TEST(MenuOverlayTest, TheScoresScreenShowsTheGameChosenOnly) {
    // The last field tells a classic game's score from the other game's.
    const ScoreEntry arcade{1200, "normal", "2026-12-12T19:03:44", 61, "ANN", false};
    const ScoreEntry classic{700, "hard", "2026-12-13T10:00:00", 95, "BOB", true};
    // Fills a keeper with the entries given, sets which game is chosen, opens the scores screen
    // from the title and returns the drawn pixels. The keeper is only read by the draw inside this
    // lambda.
    const auto drawn = [](std::vector<ScoreEntry> kept, bool classicChosen) {
        ScoreKeeper scores;
        for (const ScoreEntry& entry : kept) scores.table.add(entry);
        scores.classic = classicChosen;
        DrawnMenu d;
        d.overlay.values.scores = &scores;
        d.menu.open(MenuScreen::Title);
        d.menu.press(MenuKey::Down);
        d.menu.press(MenuKey::Down);
        d.menu.press(MenuKey::Choose);
        EXPECT_EQ(d.menu.screen(), MenuScreen::Scores);
        Frame frame;
        d.overlay.draw(frame.pixels.data(), width, height, width);
        return frame.pixels;
    };
    // A classic entry leaves the other game's screen as if it were absent, and the next line
    // checks the reverse.
    EXPECT_EQ(drawn({arcade, classic}, false), drawn({arcade}, false));
    EXPECT_EQ(drawn({arcade, classic}, true), drawn({classic}, true));
    // A kept classic score does change the classic screen.
    EXPECT_NE(drawn({classic}, true), drawn({}, true));
    EXPECT_EQ(drawn({arcade}, true), drawn({}, true)) << "no classic scores yet";
    // The empty screens differ in their headings alone.
    const std::vector<uint32_t> arcadeHeading = drawn({}, false), classicHeading = drawn({}, true);
    // The heading is glyphRows of the large font, each row drawn textScale pixels tall.
    const int32_t headingBottom =
        MenuOverlay::headingTop + LargeText::glyphRows * MenuOverlay::textScale;
    for (int32_t y = 0; y < height; ++y) {
        int differing = 0;
        for (int32_t x = 0; x < width; ++x) {
            differing += arcadeHeading[y * width + x] != classicHeading[y * width + x];
        }
        // Rows inside the heading are counted but skipped, so only rows outside it must match.
        if (y >= MenuOverlay::headingTop && y < headingBottom) continue;
        EXPECT_EQ(differing, 0) << "row " << y;
    }
    // Somewhere inside the heading, the two screens must differ.
    EXPECT_NE(arcadeHeading, classicHeading);
}

// Each line's text is its name, a colon and its value. The cases cover set options, an untouched
// default (music volume 100), a bound key named through keyName, a key with no name shown as its
// code, an unbound pad button shown as none, and a line with no value.
TEST(MenuOverlayTest, LinesShowTheirValues) {
    DrawnMenu d;
    d.options.volume = 70;
    d.options.smooth = true;
    d.options.keys.bind(InputAction::Fire, 29);
    d.muted = true;
    // Only code 29 gets a name. Any other code gets an empty one, which describe replaces with the
    // code itself.
    d.overlay.values.keyName = [](int32_t code) { return code == 29 ? "Z" : ""; };
    const struct {
        MenuItem item;
        const char* text;
    } cases[] = {
        {MenuItem::Volume, "volume: 70"},
        {MenuItem::MusicVolume, "music volume: 100"},
        {MenuItem::Mute, "mute: on"},
        {MenuItem::SmoothScaling, "smooth scaling: on"},
        {MenuItem::FireWhileHeld, "fire while held: off"},
        {MenuItem::Difficulty, "difficulty: normal"},
        {MenuItem::Classic, "classic: off"},
        {MenuItem::KeyFire, "key fire: Z"},
        {MenuItem::KeyLeft, "key left: key 80"},  // a key the front end has no name for
        {MenuItem::PadPause, "pad pause: none"},
        {MenuItem::QuitToTitle, "quit to title"},
    };
    for (const auto& c : cases) {
        // describe fills a buffer of lineCapacity chars with a NUL-terminated text, which
        // EXPECT_STREQ needs.
        char text[MenuOverlay::lineCapacity];
        d.overlay.describe(menuLineOf(c.item), text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    // A fixed difficulty adds a note to the difficulty line that points to the title.
    d.fixed = true;
    char text[MenuOverlay::lineCapacity];
    d.overlay.describe(menuLineOf(MenuItem::Difficulty), text, sizeof text);
    EXPECT_STREQ(text, "difficulty: normal (change it on the title)");
    // With fixed still set, turning classic on gives the classic line the same note.
    d.options.classic = true;
    d.overlay.describe(menuLineOf(MenuItem::Classic), text, sizeof text);
    EXPECT_STREQ(text, "classic: on (change it on the title)");
}

}  // namespace
