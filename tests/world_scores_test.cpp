// The world scores as the player sees them: ranks and counts as they read, each state of a board
// on the world scores screen drawn as it should read, and the screen asking the front end for its
// boards once, when it opens, and taking back only what it asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/keys.h"
#include "session/menus/menu_overlay.h"
#include "session/overlays/large_text.h"
#include "session/overlays/rank_text.h"
#include "session/session.h"
#include "tests/support/session_probe.h"
#include "tests/support/session_stepper.h"

namespace {

constexpr int32_t width = 800;
constexpr int32_t height = 600;
// Both frames start filled with this colour, so any pixel drawn or left undrawn shows up as a
// difference.
constexpr uint32_t fill = 0xFF123456;
constexpr int64_t day = 20800;  // 2026-12-13

// Given to the session as today, so the daily board asked for has the same name on every run.
int64_t fixedDay() {
    return day;
}

// 11 to 13 and 111 to 112 take "th" whatever their last digit; 1003 and 4560 also check the comma
// grouping.
TEST(RankTextTest, OrdinalsAndGroupedDigitsReadAsWritten) {
    const struct {
        int64_t rank;
        const char* ordinal;
    } ordinals[] = {{1, "1st"},     {2, "2nd"},        {3, "3rd"},       {4, "4th"},
                    {11, "11th"},   {12, "12th"},      {13, "13th"},     {21, "21st"},
                    {22, "22nd"},   {101, "101st"},    {111, "111th"},   {112, "112th"},
                    {123, "123rd"}, {1003, "1,003rd"}, {4560, "4,560th"}};
    for (const auto& o : ordinals) EXPECT_EQ(ordinalText(o.rank), o.ordinal) << o.rank;
    const struct {
        int64_t number;
        const char* text;
    } numbers[] = {{0, "0"},
                   {999, "999"},
                   {1000, "1,000"},
                   {4560, "4,560"},
                   {1234567, "1,234,567"},
                   {-4560, "-4,560"},
                   {INT64_MIN, "-9,223,372,036,854,775,808"}};
    // INT64_MIN is the one int64_t whose magnitude the type cannot hold, so it checks sign and
    // grouping at that edge.
    for (const auto& n : numbers) EXPECT_EQ(groupedText(n.number), n.text) << n.number;
}

struct Frame {
    // Each frame owns its pixels, and canvas() wraps them with a pitch equal to the width.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(width * height, fill);
    Canvas canvas() { return Canvas(width, height, pixels.data(), width); }
};

// Each state of a board draws exactly its heading and its lines, centred on the column: the same
// pixels as the lines printed by hand, nothing else.
TEST(WorldScoresScreenTest, EachStateOfABoardReadsAsItShould) {
    WorldBoard shown;
    shown.state = WorldBoard::State::Shown;
    shown.best = {{1, "ACE", 90210, 7}, {2, "BOB", 4560, 3}};
    // The player's rank of 123 is below both best entries, so it appears only on the "you" line.
    shown.mine = {123, "ZOE", 10, 1};
    shown.count = 4560;
    WorldBoard mineInBest = shown;
    // Copying best[1] makes the player's entry one of the best, so the BOB line is drawn in the
    // mark colour.
    mineInBest.mine = shown.best[1];
    WorldBoard empty;
    empty.state = WorldBoard::State::Shown;
    const auto withState = [](WorldBoard::State state) {
        WorldBoard board;
        board.state = state;
        return board;
    };
    struct Line {
        std::string text;
        // Rows are counted in lineHeight steps below the heading, so the "you" line at row 12 sits
        // below the room for ten entries.
        int32_t row;  // under the heading
        uint32_t colour;
    };
    const uint32_t text = MenuOverlay::textColour, mark = MenuOverlay::markColour,
                   dim = MenuOverlay::dimColour;
    const struct {
        const char* name;
        WorldBoard board;
        std::vector<Line> lines;
    } cases[] = {
        {"loading", withState(WorldBoard::State::Loading), {{"loading", 1, dim}}},
        {"offline", withState(WorldBoard::State::Offline), {{"offline", 1, dim}}},
        {"no server", withState(WorldBoard::State::NoServer), {{"no server set", 1, dim}}},
        {"no entries", empty, {{"no scores yet", 1, dim}}},
        {"entries and mine below them",
         shown,
         {{"  1. ACE    90210", 1, text},
          {"  2. BOB     4560", 2, text},
          {"you: 123rd of 4,560", 12, mark}}},
        {"mine among the best",
         mineInBest,
         {{"  1. ACE    90210", 1, text},
          {"  2. BOB     4560", 2, mark},
          {"you: 2nd of 4,560", 12, mark}}},
    };
    constexpr int32_t centreX = 220, top = 184;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuOverlay overlay;
        Frame drawn;
        overlay.target.pixels = drawn.pixels.data();
        overlay.target.width = width;
        overlay.target.height = height;
        overlay.target.pitch = width;
        // The overlay draws into drawn's buffer. The expected frame gets the heading and lines
        // printed directly with LargeText, centred on the same column.
        overlay.drawWorldBoard(c.board, "normal", centreX, top);

        Frame expected;
        Canvas canvas = expected.canvas();
        LargeText large;
        const auto print = [&](const std::string& line, int32_t y, uint32_t colour) {
            large.print(canvas, line.c_str(),
                        centreX - LargeText::width(line.c_str(), MenuOverlay::textScale) / 2, y,
                        colour, MenuOverlay::textScale);
        };
        print("normal", top, mark);
        for (const Line& line : c.lines) {
            print(line.text, top + MenuOverlay::lineHeight * line.row, line.colour);
        }
        // The whole buffer is compared, so an extra, missing or moved pixel anywhere fails.
        EXPECT_EQ(drawn.pixels, expected.pixels);
    }
}

TEST(WorldScoresScreenTest, AsksForItsBoardsOnceWhenItOpensAndTakesBackOnlyThose) {
    SessionSetup setup = testSetup();
    setup.today = fixedDay;
    SessionStepper s(setup);
    Session& session = s.session;
    SessionProbe& in = s.in;
    int64_t& counter = s.counter;
    s.frames(1);
    // The title menu: start, options, high scores, daily challenge, world scores.
    for (int i = 0; i < 4; ++i) s.tap(scancodeDown);
    s.tap(scancodeReturn);
    EXPECT_EQ(session.mode(), SessionMode::Menu);
    // Boards are asked for on the first step after the screen opens, and not again on the next
    // step.
    const std::vector<std::string> wanted = session.step(counter++).boardsWanted;
    EXPECT_EQ(wanted, (std::vector<std::string>{"normal", "daily-2026-12-13"}));
    EXPECT_TRUE(session.step(counter++).boardsWanted.empty()) << "asked twice";
    EXPECT_EQ(in.worldBoards[0].state, WorldBoard::State::Loading);

    WorldBoard offline;
    offline.name = "normal";
    offline.state = WorldBoard::State::Offline;
    session.showBoard(offline);
    WorldBoard daily;
    daily.name = "daily-2026-12-13";
    daily.state = WorldBoard::State::Shown;
    for (int i = 1; i <= 12; ++i) daily.best.push_back({i, "ABC", 1000 - i, 2});
    daily.mine = {123, "ZOE", 10, 1};
    daily.count = 4560;
    session.showBoard(daily);
    WorldBoard stranger = daily;
    stranger.name = "hard";
    // "hard" was not asked for, and only the two boards asked for are checked.
    session.showBoard(stranger);
    EXPECT_EQ(in.worldBoards[0].state, WorldBoard::State::Offline);
    EXPECT_EQ(in.worldBoards[1].state, WorldBoard::State::Shown);
    // Twelve entries arrive, but only bestShown are kept.
    EXPECT_EQ(in.worldBoards[1].best.size(), WorldBoard::bestShown) << "more than ten kept";
    EXPECT_EQ(in.worldBoards[1].mine.rank, 123);
    // A second answer for a board already shown changes nothing.
    session.showBoard(offline);
    WorldBoard late = daily;
    late.mine.rank = 1;
    // The board is already Shown, so the later answer's rank of 1 is dropped.
    session.showBoard(late);
    EXPECT_EQ(in.worldBoards[1].mine.rank, 123);

    // Left and opened again: asked afresh, loading until the answers come.
    s.tap(scancodeEscape);
    session.step(counter++);
    EXPECT_EQ(session.mode(), SessionMode::Title);
    // The cursor stays on world scores, so Return reopens it and the boards are asked for again.
    s.tap(scancodeReturn);
    EXPECT_EQ(session.step(counter++).boardsWanted, wanted);
    EXPECT_EQ(in.worldBoards[1].state, WorldBoard::State::Loading);

    // A front end that cannot fetch boards shows no such line.
    setup.capabilities.worldScores = false;
    Session without(setup);
    SessionProbe probe(without);
    // Every title item is checked, so the world scores item must be missing from the whole list.
    for (size_t i = 0; i < probe.menu.count(MenuScreen::Title); ++i) {
        EXPECT_NE(probe.menu.item(MenuScreen::Title, i), MenuItem::WorldScores);
    }
}

}  // namespace
