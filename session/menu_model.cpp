/*
 * Holds each menu screen's fixed list of lines and a stack of open screens, each with its own
 * chosen line. open resets the stack to a single root. press moves the chosen line, pushes
 * Options, Scores or Controls when their line is chosen, pops on Back, and turns value, binding
 * and command lines into a MenuChoice for the session to carry out. A binding line sets
 * awaitingBinding, and presses do nothing until finishBinding clears it.
 */
#include "session/menu_model.h"

namespace {

// Each screen's lines in the order drawn; chosenLine holds an index into the list of the screen on
// top.
constexpr MenuItem titleItems[] = {MenuItem::Start, MenuItem::Options, MenuItem::HighScores,
                                   MenuItem::Quit};
constexpr MenuItem pauseItems[] = {MenuItem::Resume, MenuItem::Options, MenuItem::QuitToTitle};
constexpr MenuItem optionItems[] = {MenuItem::Difficulty,    MenuItem::Volume,
                                    MenuItem::MusicVolume,   MenuItem::Mute,
                                    MenuItem::FullScreen,    MenuItem::WholeNumberScaling,
                                    MenuItem::SmoothScaling, MenuItem::FireWhileHeld,
                                    MenuItem::Controls,      MenuItem::Back};
constexpr MenuItem controlItems[] = {
    MenuItem::KeyLeft,  MenuItem::KeyRight, MenuItem::KeyFire,       MenuItem::KeyStart,
    MenuItem::KeyPause, MenuItem::PadLeft,  MenuItem::PadRight,      MenuItem::PadFire,
    MenuItem::PadStart, MenuItem::PadPause, MenuItem::ResetControls, MenuItem::Back};
constexpr MenuItem scoreItems[] = {MenuItem::Back};

template <size_t n>
constexpr size_t sizeOf(const MenuItem (&)[n]) {
    return n;
}

// Only controlItems is checked: at 12 lines it is the longest list, and maxItems is 12.
static_assert(sizeOf(controlItems) <= MenuModel::maxItems, "a screen holds at most maxItems");

// The settings lines: Left and Right step them, and Choose steps them forward by one.
bool hasValue(MenuItem item) {
    switch (item) {
        case MenuItem::Difficulty:
        case MenuItem::Volume:
        case MenuItem::MusicVolume:
        case MenuItem::Mute:
        case MenuItem::FullScreen:
        case MenuItem::WholeNumberScaling:
        case MenuItem::SmoothScaling:
        case MenuItem::FireWhileHeld:
            return true;
        default:
            return false;
    }
}

bool isBinding(MenuItem item) {
    // Takes every item declared from KeyLeft through PadPause, so it relies on those items being
    // contiguous in MenuItem's order.
    return item >= MenuItem::KeyLeft && item <= MenuItem::PadPause;
}

}  // namespace

MenuModel::MenuModel() : stack{}, chosenLine{}, depth(0), awaitingBinding(false) {}

void MenuModel::open(MenuScreen root) {
    depth = 0;
    awaitingBinding = false;
    push(root);
}

void MenuModel::close() {
    depth = 0;
    awaitingBinding = false;
}

const MenuItem* MenuModel::items(MenuScreen screen) {
    switch (screen) {
        case MenuScreen::Title:
            return titleItems;
        case MenuScreen::Pause:
            return pauseItems;
        case MenuScreen::Options:
            return optionItems;
        case MenuScreen::Controls:
            return controlItems;
        case MenuScreen::Scores:
        case MenuScreen::None:
            break;
    }
    // Scores and None share the scores list. Because count gives 0 for None, chosenItem on a
    // closed model reads scoreItems[0], which is Back.
    return scoreItems;
}

size_t MenuModel::count(MenuScreen screen) {
    switch (screen) {
        case MenuScreen::Title:
            return sizeOf(titleItems);
        case MenuScreen::Pause:
            return sizeOf(pauseItems);
        case MenuScreen::Options:
            return sizeOf(optionItems);
        case MenuScreen::Controls:
            return sizeOf(controlItems);
        case MenuScreen::Scores:
            return sizeOf(scoreItems);
        case MenuScreen::None:
            break;
    }
    return 0;
}

void MenuModel::push(MenuScreen screen) {
    // A push onto a full stack of maxDepth screens is dropped, and the current screen stays on
    // top.
    if (depth == maxDepth) return;
    stack[depth] = screen;
    chosenLine[depth] = 0;
    ++depth;
}

MenuChoice MenuModel::press(MenuKey key) {
    MenuChoice none{MenuCommand::None, MenuItem::Back, 0};
    // With nothing open, or while a key line waits for its key, a press changes nothing.
    if (depth == 0 || awaitingBinding) return none;
    const size_t lines = count(screen());
    size_t& line = chosenLine[depth - 1];
    const MenuItem item = items(screen())[line];
    switch (key) {
        case MenuKey::Up:
            line = (line + lines - 1) % lines;
            return none;
        case MenuKey::Down:
            line = (line + 1) % lines;
            return none;
        case MenuKey::Left:
        case MenuKey::Right:
            if (!hasValue(item)) return none;
            return {MenuCommand::Change, item, key == MenuKey::Left ? -1 : 1};
        case MenuKey::Back:
            // The root screen never pops here, so Back on the title or pause menu returns None.
            if (depth > 1) --depth;
            return none;
        case MenuKey::Choose:
            break;
    }
    // Choose on a value line steps it forward, as Right would.
    if (hasValue(item)) return {MenuCommand::Change, item, 1};
    if (isBinding(item)) {
        awaitingBinding = true;
        return {MenuCommand::AwaitBinding, item, 0};
    }
    switch (item) {
        case MenuItem::Start:
            return {MenuCommand::StartGame, item, 0};
        case MenuItem::Quit:
            return {MenuCommand::Quit, item, 0};
        case MenuItem::Resume:
            return {MenuCommand::Resume, item, 0};
        case MenuItem::QuitToTitle:
            return {MenuCommand::QuitToTitle, item, 0};
        case MenuItem::ResetControls:
            return {MenuCommand::ResetControls, item, 0};
        case MenuItem::Options:
            push(MenuScreen::Options);
            return none;
        case MenuItem::HighScores:
            push(MenuScreen::Scores);
            return none;
        case MenuItem::Controls:
            push(MenuScreen::Controls);
            return none;
        case MenuItem::Back:
            if (depth > 1) --depth;
            return none;
        // Value and binding lines returned earlier, so any other line lands here and does nothing.
        default:
            return none;
    }
}
