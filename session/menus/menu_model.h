// MenuModel: the menus' screens and the line chosen on each, driven by the player's menu keys and
// knowing nothing of what the lines change. Every line of every menu is one row of one table
// (menuLines(): its screen, its label, its kind and what it changes); a screen shows its rows in
// the table's order, leaving out those the front end cannot honour. A press returns what the
// player asked for (start, quit, change a value, bind a key...), which the session carries out.
// The screens stack: the title or pause menu at the bottom, the options over it, the controls
// over those; going back leaves the top one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "session/contract/front_end_capabilities.h"
#include "session/input/input_action.h"

class ScoreKeeper;
struct PlayerOptions;
struct WorldBoard;
struct WorldEntry;

// Which of the menus' screens shows (none while playing).
enum class MenuScreen { None, Title, Pause, Options, Controls, Scores, WorldScores };

// What a press means in a menu, whichever key or button made it.
enum class MenuKey { Up, Down, Left, Right, Choose, Back };

// Every line of every menu, each one row of menuLines().
enum class MenuItem {
    Start,
    Options,
    HighScores,
    DailyChallenge,
    WorldScores,
    Quit,
    Resume,
    QuitToTitle,
    Difficulty,
    Classic,
    Volume,
    MusicVolume,
    Mute,
    FullScreen,
    WholeNumberScaling,
    SmoothScaling,
    FireWhileHeld,
    SendScores,
    Controls,
    KeyLeft,
    KeyRight,
    KeyFire,
    KeyStart,
    KeyPause,
    PadLeft,
    PadRight,
    PadFire,
    PadStart,
    PadPause,
    ResetControls,
    Back,
};

// What a press in a menu asks of the session.
enum class MenuCommand {
    None,        // moved, or opened or left a screen
    StartGame,   // "Start" on the title
    StartDaily,  // "Daily challenge" on the title
    Quit,        // "Quit" on the title
    Resume,      // "Resume"
    QuitToTitle,
    Change,         // the line's setting, one step in direction (-1 or +1); a toggle flips
    AwaitBinding,   // the line's key or button: the next one pressed becomes it
    ResetControls,  // every key and button back to its default
};

// What a toggle or a step line changes; the session carries each out.
enum class MenuSetting {
    None,
    Difficulty,
    Classic,
    Volume,
    MusicVolume,
    Mute,
    FullScreen,
    WholeNumberScaling,
    SmoothScaling,
    FireWhileHeld,
    SendScores,
};

// The front end's ability a line needs to be shown.
enum class MenuNeed {
    Nothing,
    QuitProgram,
    FullScreen,
    ScaleWindow,
    SetVolumes,
    BindPadButtons,
    SendScores,
    WorldScores,
};

// One line of one menu.
struct MenuLine {
    enum class Kind {
        Action,   // Choose asks command of the session
        Toggle,   // Choose, Left and Right flip setting
        Step,     // Left and Right step setting down and up; Choose steps it up
        Binding,  // Choose waits for the key (pad: button) that becomes action's
        Submenu,  // Choose opens opens
        Back,     // Choose leaves the screen
    };

    MenuItem item;
    MenuScreen screen;  // the screen it is shown on
    const char* label;  // as shown, before its value
    Kind kind;
    MenuCommand command;  // Action
    MenuSetting setting;  // Toggle, Step
    MenuScreen opens;     // Submenu
    InputAction action;   // Binding
    bool pad;             // Binding: a pad's button rather than a key
    MenuNeed needs;
};

// The table of every line, in the order the screens show them.
const MenuLine* menuLines(size_t* count);
// The row of the item.
const MenuLine& menuLineOf(MenuItem item);

// A press's command with the line it concerns and, for a value, its direction.
struct MenuChoice {
    MenuCommand command;
    MenuItem item;
    int direction;
};

// Where the menus' lines read the values they show besides their labels; pointers not owned.
struct MenuValues {
    const PlayerOptions* options = nullptr;
    const bool* muted = nullptr;
    const char* const* difficulty = nullptr;  // the chosen difficulty's name
    const bool* difficultyFixed = nullptr;    // a game is under way: it keeps its difficulty
                                              // and its kind (classic or not)
    const ScoreKeeper* scores = nullptr;
    const int64_t* today = nullptr;  // the daily game's day, as the title's line shows it
    // The world scores screen's two boards: the chosen difficulty's and today's daily one.
    const WorldBoard* worldBoards = nullptr;
    const WorldEntry* dailyRank = nullptr;  // the player's world rank in today's daily game
    // The front end's names of keys and buttons; without them the numbers are shown.
    const char* (*keyName)(int32_t code) = nullptr;
    const char* (*buttonName)(int32_t code) = nullptr;
};

class MenuModel {
public:
    static constexpr size_t maxDepth = 4;
    static constexpr size_t maxItems = 12;

    FrontEndCapabilities capabilities;  // the lines the front end cannot honour are left out

    MenuModel();

    // Closes every screen and opens root (the title or pause menu) with its first line chosen.
    void open(MenuScreen root);
    void close();
    bool isOpen() const { return depth_ > 0; }
    size_t depth() const { return depth_; }
    MenuScreen screen() const { return depth_ > 0 ? stack_[depth_ - 1] : MenuScreen::None; }
    MenuScreen root() const { return depth_ > 0 ? stack_[0] : MenuScreen::None; }
    size_t chosen() const { return depth_ > 0 ? chosenLine_[depth_ - 1] : 0; }
    MenuItem chosenItem() const { return item(screen(), chosen()); }
    // A key line waits for the key that becomes its binding.
    bool awaitingBinding() const { return awaitingBinding_; }

    // Whether the front end can honour the line.
    bool shows(const MenuLine& line) const;
    // The screen's lines as shown: count(screen) of them.
    size_t count(MenuScreen screen) const;
    const MenuLine& lineAt(MenuScreen screen, size_t line) const;
    MenuItem item(MenuScreen screen, size_t line) const { return lineAt(screen, line).item; }

    // One menu key. Up and Down move round the lines; Left and Right step a value; Choose takes
    // the chosen line; Back leaves the screen (the root stays: leaving it is the session's call).
    MenuChoice press(MenuKey key);
    // The key line's wait is over, bound or cancelled.
    void finishBinding() { awaitingBinding_ = false; }

private:
    MenuScreen stack_[maxDepth];
    size_t chosenLine_[maxDepth];
    size_t depth_;
    bool awaitingBinding_;

    void push(MenuScreen screen);
};
