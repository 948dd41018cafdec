// The session through its contract alone, as a front end drives it: what a front end that can do
// nothing is shown, the pad's meaning on every screen, the mode's transitions, the menus' table,
// and the keys that must not act on a prompt or a menu (repeats, keys held into it, Return and
// Escape whatever the bindings).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "game/alien.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "records/replay.h"
#include "session/contract/pad_button.h"
#include "session/session.h"
#include "tests/support/session_probe.h"

namespace {

constexpr int64_t counterFrequency = 60;

// A front end driving a session, a frame at a time.
struct FrontEnd {
    Session session;
    SessionProbe in{session};
    int64_t counter = 0;

    explicit FrontEnd(const SessionSetup& setup = testSetup()) : session(setup) { frames(1); }
    const SessionFrame& frames(int count) {
        for (int i = 0; i < count; ++i) session.step(counter++);
        return session.frame();
    }
    void tap(int32_t key) {
        session.input(InputEvent::keyDown(key));
        session.input(InputEvent::keyUp(key));
    }
    void press(int32_t button) {
        session.input(InputEvent::padDown(button));
        session.input(InputEvent::padUp(button));
    }
    Game& game() { return in.program.game; }
    SessionMode mode() const { return session.mode(); }
    // Into play; the aliens' dives held off unless the game is recorded to be played again.
    void startPlay(bool holdDives = true) {
        tap(scancodeReturn);
        frames(30);
        if (!holdDives) return;
        for (Alien* a = game().firstAlien; a != nullptr; a = a->next) a->diveTimer = 1e9f;
    }
    // The last ship lost with a score that enters the (empty) table: its name is asked for.
    void loseLastShip(int32_t score = 500) {
        game().player->score = score;
        game().player->livesLeft = 0;
        frames(3);
    }
    // The last ship lost with a table of better games: no name is asked for.
    void loseUnnamed() {
        for (int i = 0; i < 10; ++i) in.scores.table.add({900, "normal", "", 1, "X"});
        loseLastShip(10);
    }
};

// Every line the menus show on every screen reachable from the title and from the pause.
std::set<MenuItem> shownItems(FrontEnd& f) {
    std::set<MenuItem> items;
    const std::function<void(MenuScreen)> walk = [&](MenuScreen screen) {
        MenuModel& menu = f.in.menu;
        for (size_t i = 0; i < menu.count(screen); ++i) {
            const MenuLine& line = menu.lineAt(screen, i);
            items.insert(line.item);
            if (line.kind == MenuLine::Kind::Submenu) walk(line.opens);
        }
    };
    walk(MenuScreen::Title);
    walk(MenuScreen::Pause);
    return items;
}

TEST(SessionContractTest, AFrontEndThatCanDoNothingIsShownNothingItCannotDo) {
    SessionSetup setup = testSetup();
    setup.capabilities = FrontEndCapabilities{};
    FrontEnd nothing(setup);
    const std::set<MenuItem> shown = shownItems(nothing);
    for (MenuItem absent : {MenuItem::Quit, MenuItem::FullScreen, MenuItem::WholeNumberScaling,
                            MenuItem::SmoothScaling, MenuItem::Volume, MenuItem::MusicVolume,
                            MenuItem::PadLeft, MenuItem::PadRight, MenuItem::PadFire,
                            MenuItem::PadStart, MenuItem::PadPause, MenuItem::SendScores}) {
        EXPECT_EQ(shown.count(absent), 0u) << menuLineOf(absent).label;
    }
    for (MenuItem present : {MenuItem::Start, MenuItem::Options, MenuItem::Difficulty,
                             MenuItem::Mute, MenuItem::FireWhileHeld, MenuItem::KeyFire}) {
        EXPECT_EQ(shown.count(present), 1u) << menuLineOf(present).label;
    }
    // Neither Escape nor a pad's Back asks it to quit, nor does walking round the title menu.
    nothing.tap(scancodeEscape);
    nothing.press(padBack);
    nothing.tap(scancodeUp);
    nothing.tap(scancodeReturn);
    EXPECT_FALSE(nothing.frames(1).quit);
    char help[160];
    nothing.in.menuOverlay.describeKeys(help, sizeof help);
    EXPECT_EQ(std::strstr(help, "esc quits"), nullptr)
        << "the title's keys name no quitting: " << help;

    FrontEnd everything;
    const std::set<MenuItem> all = shownItems(everything);
    size_t rows = 0;
    const MenuLine* lines = menuLines(&rows);
    for (size_t i = 0; i < rows; ++i) EXPECT_EQ(all.count(lines[i].item), 1u) << lines[i].label;
    everything.in.menuOverlay.describeKeys(help, sizeof help);
    EXPECT_NE(std::strstr(help, "esc quits"), nullptr) << help;
    everything.tap(scancodeEscape);
    EXPECT_TRUE(everything.frames(1).quit);
}

// Each row: a screen reached, a pad button pressed and released, and what it did there.
TEST(SessionContractTest, ThePadsMeaningOnEveryScreen) {
    using Check = bool (*)(FrontEnd&);
    const auto title = [](FrontEnd&) {};
    const auto options = [](FrontEnd& f) { f.press(padDown), f.press(padA); };
    const auto play = [](FrontEnd& f) { f.startPlay(); };
    const auto shipLost = [](FrontEnd& f) {
        f.startPlay();
        f.game().player->explode();
    };
    const auto paused = [](FrontEnd& f) {
        f.startPlay();
        f.tap(scancodeP);
    };
    const auto naming = [](FrontEnd& f) {
        f.startPlay();
        f.loseLastShip();
    };
    const auto gameOver = [](FrontEnd& f) {
        f.startPlay();
        f.loseUnnamed();
    };
    const auto demonstration = [](FrontEnd& f) {
        FrontEnd played(testSetup(true));
        played.startPlay(false);
        played.frames(120);
        f.in.attract.use(played.in.finishedRecording());
        f.frames(60 * 21);
    };
    struct Row {
        const char* what;
        void (*reach)(FrontEnd&);
        SessionMode reached;
        int32_t button;
        Check did;
    };
    const Row rows[] = {
        {"title: A chooses start", title, SessionMode::Title, padA,
         [](FrontEnd& f) { return f.game().started; }},
        {"title: Start chooses start", title, SessionMode::Title, padStart,
         [](FrontEnd& f) { return f.game().started; }},
        {"title: the D-pad moves down", title, SessionMode::Title, padDown,
         [](FrontEnd& f) { return f.in.menu.chosen() == 1; }},
        {"title: so does the stick", title, SessionMode::Title, padStickDown,
         [](FrontEnd& f) { return f.in.menu.chosen() == 1; }},
        {"title: B stays", title, SessionMode::Title, padB,
         [](FrontEnd& f) { return f.mode() == SessionMode::Title && !f.session.frame().quit; }},
        {"title: Back quits", title, SessionMode::Title, padBack,
         [](FrontEnd& f) { return f.session.frame().quit; }},
        {"options: B goes back", options, SessionMode::Menu, padB,
         [](FrontEnd& f) { return f.mode() == SessionMode::Title; }},
        {"options: right steps the difficulty", options, SessionMode::Menu, padRight,
         [](FrontEnd& f) { return f.in.difficulty.chosen == Difficulty::Hard; }},
        {"options: the stick's left steps it back", options, SessionMode::Menu, padStickLeft,
         [](FrontEnd& f) { return f.in.difficulty.chosen == Difficulty::Easy; }},
        {"options: Back does not quit", options, SessionMode::Menu, padBack,
         [](FrontEnd& f) { return f.session.frame().quit; }},
        {"play: Start pauses", play, SessionMode::Play, padStart,
         [](FrontEnd& f) { return f.mode() == SessionMode::Paused; }},
        {"play: A fires", play, SessionMode::Play, padA,
         [](FrontEnd& f) { return f.game().player->bullet != nullptr; }},
        {"play: Back does not quit", play, SessionMode::Play, padBack,
         [](FrontEnd& f) { return !f.session.frame().quit && f.mode() == SessionMode::Play; }},
        {"play: B does nothing", play, SessionMode::Play, padB,
         [](FrontEnd& f) { return f.mode() == SessionMode::Play; }},
        {"ship lost: Start brings it back", shipLost, SessionMode::Play, padStart,
         [](FrontEnd& f) { return !f.game().player->isDead() && f.game().player->lives() == 2; }},
        {"paused: Start resumes", paused, SessionMode::Paused, padStart,
         [](FrontEnd& f) { return f.mode() == SessionMode::Play; }},
        {"paused: the D-pad moves down", paused, SessionMode::Paused, padDown,
         [](FrontEnd& f) { return f.in.menu.chosen() == 1; }},
        {"paused: A chooses resume", paused, SessionMode::Paused, padA,
         [](FrontEnd& f) { return f.mode() == SessionMode::Play; }},
        {"naming: up steps the character", naming, SessionMode::Naming, padUp,
         [](FrontEnd& f) { return f.in.nameEntry.name[0] == 'B'; }},
        {"naming: A keeps the name", naming, SessionMode::Naming, padA,
         [](FrontEnd& f) { return f.mode() == SessionMode::GameOver; }},
        {"naming: B keeps the name offered", naming, SessionMode::Naming, padB,
         [](FrontEnd& f) { return f.mode() == SessionMode::GameOver; }},
        {"game over: Start restarts", gameOver, SessionMode::GameOver, padStart,
         [](FrontEnd& f) { return f.game().player->lives() == 3; }},
        {"demonstration: A ends it", demonstration, SessionMode::Demonstration, padA,
         [](FrontEnd& f) { return f.mode() == SessionMode::Title && !f.game().started; }},
        {"demonstration: Start starts a game", demonstration, SessionMode::Demonstration, padStart,
         [](FrontEnd& f) { return f.game().started; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FrontEnd f;
        row.reach(f);
        ASSERT_EQ(f.mode(), row.reached) << sessionModeName(f.mode());
        f.press(row.button);
        f.frames(1);
        EXPECT_TRUE(row.did(f)) << "now " << sessionModeName(f.mode());
    }
}

// Each row: a mode reached, the keys pressed there, and the mode they lead to.
TEST(SessionContractTest, TheModesTransitions) {
    const auto title = [](FrontEnd&) {};
    const auto play = [](FrontEnd& f) { f.startPlay(); };
    const auto paused = [](FrontEnd& f) {
        f.startPlay();
        f.tap(scancodeP);
    };
    const auto menuOverPause = [](FrontEnd& f) {
        f.startPlay();
        f.tap(scancodeP);
        f.tap(scancodeDown);
        f.tap(scancodeReturn);
    };
    const auto naming = [](FrontEnd& f) {
        f.startPlay();
        f.loseLastShip();
    };
    const auto gameOver = [](FrontEnd& f) {
        f.startPlay();
        f.loseUnnamed();
    };
    struct Row {
        const char* what;
        void (*reach)(FrontEnd&);
        SessionMode from;
        std::vector<int32_t> keys;
        SessionMode to;
    };
    const Row rows[] = {
        {"start", title, SessionMode::Title, {scancodeReturn}, SessionMode::Play},
        {"options", title, SessionMode::Title, {scancodeDown, scancodeReturn}, SessionMode::Menu},
        {"options left",
         title,
         SessionMode::Title,
         {scancodeDown, scancodeReturn, scancodeEscape},
         SessionMode::Title},
        {"high scores",
         title,
         SessionMode::Title,
         {scancodeDown, scancodeDown, scancodeReturn},
         SessionMode::Menu},
        {"pause", play, SessionMode::Play, {scancodeP}, SessionMode::Paused},
        {"the Pause key", play, SessionMode::Play, {scancodePause}, SessionMode::Paused},
        {"resume", paused, SessionMode::Paused, {scancodeP}, SessionMode::Play},
        {"resume chosen", paused, SessionMode::Paused, {scancodeReturn}, SessionMode::Play},
        {"options over the pause",
         paused,
         SessionMode::Paused,
         {scancodeDown, scancodeReturn},
         SessionMode::Menu},
        {"resume from the options",
         menuOverPause,
         SessionMode::Menu,
         {scancodeP},
         SessionMode::Play},
        {"back to the pause",
         menuOverPause,
         SessionMode::Menu,
         {scancodeEscape},
         SessionMode::Paused},
        {"quit to title",
         paused,
         SessionMode::Paused,
         {scancodeUp, scancodeReturn},
         SessionMode::Title},
        {"a name kept", naming, SessionMode::Naming, {scancodeReturn}, SessionMode::GameOver},
        {"a name given up", naming, SessionMode::Naming, {scancodeEscape}, SessionMode::GameOver},
        {"restart", gameOver, SessionMode::GameOver, {scancodeReturn}, SessionMode::Play},
        {"no pause on game over",
         gameOver,
         SessionMode::GameOver,
         {scancodeP},
         SessionMode::GameOver},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FrontEnd f;
        row.reach(f);
        ASSERT_EQ(f.mode(), row.from) << sessionModeName(f.mode());
        for (int32_t key : row.keys) f.tap(key);
        f.frames(1);
        EXPECT_EQ(f.mode(), row.to) << sessionModeName(f.mode());
    }

    // The modes of their own: before the first step, the demonstration, a recording shown.
    Session starting(testSetup());
    EXPECT_EQ(starting.mode(), SessionMode::Starting);
    FrontEnd played(testSetup(true));
    played.startPlay(false);
    played.frames(120);
    const Replay recording = played.in.finishedRecording();
    FrontEnd idle;
    idle.in.attract.use(recording);
    EXPECT_EQ(idle.frames(60 * 21).mode, SessionMode::Demonstration);
    idle.tap(scancodeA);
    EXPECT_EQ(idle.frames(1).mode, SessionMode::Title);
    FrontEnd shown(testSetup(false, &recording));
    EXPECT_EQ(shown.mode(), SessionMode::Replay);
    shown.tap(scancodeP);
    EXPECT_EQ(shown.mode(), SessionMode::Paused);
    shown.tap(scancodeP);
    while (!shown.frames(1).finished) {
    }
    EXPECT_EQ(shown.session.frame().divergedAt, 0);
}

// Every row of the table is reached from the title or the pause, on the screen it names, once
// per screen; its label with the longest value it shows fits the frame.
TEST(SessionContractTest, TheMenusTable) {
    size_t rows = 0;
    const MenuLine* lines = menuLines(&rows);
    MenuModel menu;
    std::set<std::pair<MenuScreen, MenuItem>> reached;
    const std::function<void(MenuScreen)> walk = [&](MenuScreen screen) {
        for (size_t i = 0; i < menu.count(screen); ++i) {
            const MenuLine& line = menu.lineAt(screen, i);
            EXPECT_EQ(line.screen, screen) << line.label;
            EXPECT_TRUE(reached.insert({screen, line.item}).second) << line.label << " twice";
            if (line.kind == MenuLine::Kind::Submenu && line.opens != MenuScreen::Options) {
                walk(line.opens);
            }
        }
    };
    walk(MenuScreen::Title);
    walk(MenuScreen::Pause);
    walk(MenuScreen::Options);
    EXPECT_EQ(reached.size(), rows);
    for (size_t i = 0; i < rows; ++i) {
        EXPECT_EQ(reached.count({lines[i].screen, lines[i].item}), 1u) << lines[i].label;
        // Choosing a row does what its kind says: the model hands the session its command.
        if (lines[i].kind == MenuLine::Kind::Action) {
            EXPECT_NE(lines[i].command, MenuCommand::None) << lines[i].label;
        }
        const bool valued =
            lines[i].kind == MenuLine::Kind::Toggle || lines[i].kind == MenuLine::Kind::Step;
        EXPECT_EQ(valued, lines[i].setting != MenuSetting::None) << lines[i].label;
    }

    // Drawn with its mark, at the built-in text's advance, every line fits the frame.
    constexpr int32_t frameWidth = 800;
    PlayerOptions options;
    for (InputAction action : allInputActions) {
        options.keys.codes[static_cast<size_t>(action)] = 511;  // shown as "key 511"
        options.pad.codes[static_cast<size_t>(action)] = 31;
    }
    bool muted = true;
    const char* difficulty = "normal";
    bool fixed = true;
    MenuOverlay overlay;
    overlay.values.options = &options;
    overlay.values.muted = &muted;
    overlay.values.difficulty = &difficulty;
    overlay.values.difficultyFixed = &fixed;
    for (size_t i = 0; i < rows; ++i) {
        char text[MenuOverlay::lineCapacity];
        overlay.describe(lines[i], text, sizeof text);
        const int32_t width = static_cast<int32_t>(std::strlen(text) + 4) *
                              MenuOverlay::glyphAdvance * MenuOverlay::textScale;
        EXPECT_LE(width, frameWidth) << text;
    }
}

// A key's repeats, and a key held when the name is first asked for, never act on the prompt: it
// waits for a key pressed anew.
TEST(SessionContractTest, TheNamePromptTakesNoRepeatsNorKeysHeldIntoIt) {
    for (const bool flagged : {true, false}) {
        SCOPED_TRACE(flagged ? "repeats flagged" : "repeats seen as presses of a held key");
        FrontEnd f;
        f.startPlay();
        // Fire and start held through the last loss, the system repeating them.
        f.session.input(InputEvent::keyDown(scancodeSpace));
        f.session.input(InputEvent::keyDown(scancodeReturn));
        f.loseLastShip();
        ASSERT_EQ(f.mode(), SessionMode::Naming);
        for (int i = 0; i < 30; ++i) {
            f.session.input(InputEvent::keyDown(scancodeSpace, flagged));
            f.session.input(InputEvent::keyDown(scancodeReturn, flagged));
            f.frames(1);
        }
        EXPECT_EQ(f.mode(), SessionMode::Naming) << "the prompt still asks";
        f.session.input(InputEvent::keyUp(scancodeSpace));
        f.session.input(InputEvent::keyUp(scancodeReturn));
        EXPECT_EQ(f.frames(1).mode, SessionMode::Naming);
        f.tap(scancodeReturn);  // pressed anew
        EXPECT_EQ(f.frames(1).mode, SessionMode::GameOver);
        EXPECT_EQ(f.in.scores.table.entries.size(), 1u);
    }
    // Escape held through the prompt keeps the name, then its repeats quit as a press would.
    {
        FrontEnd f;
        f.startPlay();
        f.loseLastShip();
        ASSERT_EQ(f.mode(), SessionMode::Naming);
        f.session.input(InputEvent::keyDown(scancodeEscape));
        EXPECT_EQ(f.mode(), SessionMode::GameOver);
        EXPECT_FALSE(f.frames(1).quit);
        f.session.input(InputEvent::keyDown(scancodeEscape, true));
        EXPECT_TRUE(f.frames(1).quit);
    }
    // A repeat moves no menu either.
    FrontEnd f;
    f.session.input(InputEvent::keyDown(scancodeDown));
    f.session.input(InputEvent::keyDown(scancodeDown, true));
    f.session.input(InputEvent::keyDown(scancodeDown, true));
    EXPECT_EQ(f.in.menu.chosen(), 1u);
}

// Return chooses and Escape goes back in the menus whatever is bound to them: with start bound to
// Left, Return (now left's) still chooses.
TEST(SessionContractTest, ReturnAndEscapeKeepTheirMeaningInMenus) {
    FrontEnd f;
    f.in.options.keys.bind(InputAction::Start, scancodeLeft);
    ASSERT_EQ(f.in.options.keys.codeOf(InputAction::Left), scancodeReturn);
    f.tap(scancodeDown);
    f.tap(scancodeReturn);
    EXPECT_EQ(f.in.menu.screen(), MenuScreen::Options);
    f.tap(scancodeEscape);
    EXPECT_EQ(f.in.menu.screen(), MenuScreen::Title);
    f.tap(scancodeUp);
    f.tap(scancodeUp);
    f.tap(scancodeReturn);  // from "options" round to "quit"
    EXPECT_TRUE(f.frames(1).quit);
    // Escape put on fire by hand (the file and the menu refuse it) still quits from the title.
    FrontEnd g;
    g.in.options.keys.bind(InputAction::Fire, scancodeEscape);
    g.tap(scancodeEscape);
    EXPECT_TRUE(g.frames(1).quit);
}

}  // namespace
