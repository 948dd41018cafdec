/*
 * Describes every menu line in one constant table and runs the menus from it. A screen's lines are
 * the table's entries for that screen, in table order, minus those whose MenuNeed the front end's
 * capabilities lack. count and lineAt walk the table on each call, so a chosen line's index counts
 * visible lines only. press uses the chosen line's kind to move the choice, step a value, await a
 * binding, push a submenu, pop a screen, or return the line's own command.
 */
#include "session/menus/menu_model.h"

namespace {

using Kind = MenuLine::Kind;
using S = MenuScreen;
using I = MenuItem;

// The factories fill MenuLine's fields in declaration order. Fields a kind does not use get
// placeholders: S::None for opens, InputAction::Left and false for the binding, and
// MenuSetting::None.
constexpr MenuLine action(I item, S screen, const char* label, MenuCommand command,
                          MenuNeed needs = MenuNeed::Nothing) {
    return {
        item,  screen, label, Kind::Action, command, MenuSetting::None, S::None, InputAction::Left,
        false, needs};
}
constexpr MenuLine submenu(I item, S screen, const char* label, S opens,
                           MenuNeed needs = MenuNeed::Nothing) {
    return {item,
            screen,
            label,
            Kind::Submenu,
            MenuCommand::None,
            MenuSetting::None,
            opens,
            InputAction::Left,
            false,
            needs};
}
// Every setting line belongs to the options screen and asks for a Change when chosen.
constexpr MenuLine setting(I item, const char* label, Kind kind, MenuSetting what,
                           MenuNeed needs = MenuNeed::Nothing) {
    return {item,    S::Options,        label, kind, MenuCommand::Change, what,
            S::None, InputAction::Left, false, needs};
}
// Pad binding lines show only where the front end can bind pad buttons; key binding lines always
// show.
constexpr MenuLine binding(I item, const char* label, InputAction bound, bool pad) {
    return {item,
            S::Controls,
            label,
            Kind::Binding,
            MenuCommand::AwaitBinding,
            MenuSetting::None,
            S::None,
            bound,
            pad,
            pad ? MenuNeed::BindPadButtons : MenuNeed::Nothing};
}
// All back lines share the item Back, so menuLineOf only ever finds the first of them.
constexpr MenuLine back(S screen) {
    return {I::Back,
            screen,
            "back",
            Kind::Back,
            MenuCommand::None,
            MenuSetting::None,
            S::None,
            InputAction::Left,
            false,
            MenuNeed::Nothing};
}

// Every line of every menu, each screen's in the order shown. The back lines share one item: a
// screen has one at most.
constexpr MenuLine lines[] = {
    action(I::Start, S::Title, "start", MenuCommand::StartGame),
    submenu(I::Options, S::Title, "options", S::Options),
    submenu(I::HighScores, S::Title, "high scores", S::Scores),
    action(I::DailyChallenge, S::Title, "daily challenge", MenuCommand::StartDaily),
    submenu(I::WorldScores, S::Title, "world scores", S::WorldScores, MenuNeed::WorldScores),
    action(I::Quit, S::Title, "quit", MenuCommand::Quit, MenuNeed::QuitProgram),

    action(I::Resume, S::Pause, "resume", MenuCommand::Resume),
    submenu(I::Options, S::Pause, "options", S::Options),
    action(I::QuitToTitle, S::Pause, "quit to title", MenuCommand::QuitToTitle),

    setting(I::Difficulty, "difficulty", Kind::Step, MenuSetting::Difficulty),
    setting(I::Classic, "classic", Kind::Toggle, MenuSetting::Classic),
    setting(I::Volume, "volume", Kind::Step, MenuSetting::Volume, MenuNeed::SetVolumes),
    setting(I::MusicVolume, "music volume", Kind::Step, MenuSetting::MusicVolume,
            MenuNeed::SetVolumes),
    setting(I::Mute, "mute", Kind::Toggle, MenuSetting::Mute),
    setting(I::FullScreen, "full screen", Kind::Toggle, MenuSetting::FullScreen,
            MenuNeed::FullScreen),
    setting(I::WholeNumberScaling, "whole-number scaling", Kind::Toggle,
            MenuSetting::WholeNumberScaling, MenuNeed::ScaleWindow),
    setting(I::SmoothScaling, "smooth scaling", Kind::Toggle, MenuSetting::SmoothScaling,
            MenuNeed::ScaleWindow),
    setting(I::FireWhileHeld, "fire while held", Kind::Toggle, MenuSetting::FireWhileHeld),
    setting(I::SendScores, "send scores", Kind::Toggle, MenuSetting::SendScores,
            MenuNeed::SendScores),
    submenu(I::Controls, S::Options, "controls", S::Controls),
    back(S::Options),

    binding(I::KeyLeft, "key left", InputAction::Left, false),
    binding(I::KeyRight, "key right", InputAction::Right, false),
    binding(I::KeyFire, "key fire", InputAction::Fire, false),
    binding(I::KeyStart, "key start", InputAction::Start, false),
    binding(I::KeyPause, "key pause", InputAction::Pause, false),
    binding(I::PadLeft, "pad left", InputAction::Left, true),
    binding(I::PadRight, "pad right", InputAction::Right, true),
    binding(I::PadFire, "pad fire", InputAction::Fire, true),
    binding(I::PadStart, "pad start", InputAction::Start, true),
    binding(I::PadPause, "pad pause", InputAction::Pause, true),
    action(I::ResetControls, S::Controls, "reset to defaults", MenuCommand::ResetControls),
    back(S::Controls),

    back(S::Scores),

    back(S::WorldScores),
};
// lineAt and menuLineOf fall back to the last entry, which is the world scores screen's back line.
constexpr size_t lineCount = sizeof lines / sizeof lines[0];

constexpr size_t linesOn(S screen) {
    size_t n = 0;
    // Counts every line of the screen, shown or not, so the assertion bounds the fullest screen
    // any front end could show. Options and controls each have 12 lines here.
    for (const MenuLine& line : lines) n += line.screen == screen ? 1 : 0;
    return n;
}
static_assert(linesOn(S::Title) <= MenuModel::maxItems &&
                  linesOn(S::Pause) <= MenuModel::maxItems &&
                  linesOn(S::Options) <= MenuModel::maxItems &&
                  linesOn(S::Controls) <= MenuModel::maxItems &&
                  linesOn(S::Scores) <= MenuModel::maxItems &&
                  linesOn(S::WorldScores) <= MenuModel::maxItems,
              "a screen holds at most maxItems");

}  // namespace

// Returns the whole table, hidden lines included, and writes its length into count.
const MenuLine* menuLines(size_t* count) {
    *count = lineCount;
    return lines;
}

const MenuLine& menuLineOf(MenuItem item) {
    // The first match wins: Options finds the title's line, and Back finds the options screen's.
    for (const MenuLine& line : lines) {
        if (line.item == item) return line;
    }
    // An item with no line gets the last entry rather than failing.
    return lines[lineCount - 1];
}

MenuModel::MenuModel()
    : capabilities(FrontEndCapabilities::all()),
      stack_{},
      chosenLine_{},
      depth_(0),
      awaitingBinding_(false) {}

bool MenuModel::shows(const MenuLine& line) const {
    // Each need maps to one capability flag; a line needing Nothing always shows.
    switch (line.needs) {
        case MenuNeed::Nothing:
            return true;
        case MenuNeed::QuitProgram:
            return capabilities.quitProgram;
        case MenuNeed::FullScreen:
            return capabilities.fullScreen;
        case MenuNeed::ScaleWindow:
            return capabilities.scaleWindow;
        case MenuNeed::SetVolumes:
            return capabilities.setVolumes;
        case MenuNeed::BindPadButtons:
            return capabilities.bindPadButtons;
        case MenuNeed::SendScores:
            return capabilities.sendScores;
        case MenuNeed::WorldScores:
            return capabilities.worldScores;
    }
    // Only a need value outside the switch gets here, and such a line stays hidden.
    return false;
}

// Counts visible lines only. A title screen on a front end without quitProgram and worldScores
// counts 4, not 6.
size_t MenuModel::count(MenuScreen screen) const {
    size_t n = 0;
    for (const MenuLine& line : lines) {
        if (line.screen == screen && shows(line)) ++n;
    }
    return n;
}

const MenuLine& MenuModel::lineAt(MenuScreen screen, size_t at) const {
    for (const MenuLine& line : lines) {
        // at counts down over visible lines only, so hidden lines take no index.
        if (line.screen != screen || !shows(line)) continue;
        if (at == 0) return line;
        --at;
    }
    // An index past the visible lines gets the table's last line.
    return lines[lineCount - 1];
}

void MenuModel::open(MenuScreen root) {
    depth_ = 0;
    awaitingBinding_ = false;
    push(root);
}

void MenuModel::close() {
    depth_ = 0;
    awaitingBinding_ = false;
}

void MenuModel::push(MenuScreen screen) {
    // A push onto a full stack of maxDepth screens is dropped.
    if (depth_ == maxDepth) return;
    stack_[depth_] = screen;
    chosenLine_[depth_] = 0;
    ++depth_;
}

MenuChoice MenuModel::press(MenuKey key) {
    const MenuChoice none{MenuCommand::None, MenuItem::Back, 0};
    if (depth_ == 0 || awaitingBinding_) return none;
    const size_t shown = count(screen());
    // A screen whose lines are all hidden ignores every key; returning here also keeps the modulo
    // below off a zero count.
    if (shown == 0) return none;
    size_t& at = chosenLine_[depth_ - 1];
    const MenuLine& line = lineAt(screen(), at);
    const bool valued = line.kind == Kind::Toggle || line.kind == Kind::Step;
    switch (key) {
        case MenuKey::Up:
            // Up wraps using the visible count: with 4 title lines shown, 0 becomes (0 + 4 - 1) %
            // 4 = 3.
            at = (at + shown - 1) % shown;
            return none;
        case MenuKey::Down:
            at = (at + 1) % shown;
            return none;
        case MenuKey::Left:
        case MenuKey::Right:
            if (!valued) return none;
            return {MenuCommand::Change, line.item, key == MenuKey::Left ? -1 : 1};
        case MenuKey::Back:
            // Back stops at the root screen and returns None there.
            if (depth_ > 1) --depth_;
            return none;
        case MenuKey::Choose:
            break;
    }
    switch (line.kind) {
        case Kind::Action:
            // Action lines hand back their own command, such as StartDaily for the daily
            // challenge.
            return {line.command, line.item, 0};
        case Kind::Toggle:
        case Kind::Step:
            return {MenuCommand::Change, line.item, 1};
        case Kind::Binding:
            // From here on every press returns None until finishBinding clears the wait.
            awaitingBinding_ = true;
            return {MenuCommand::AwaitBinding, line.item, 0};
        case Kind::Submenu:
            // push resets the chosen line, so a submenu opens on its first line every time.
            push(line.opens);
            return none;
        case Kind::Back:
            if (depth_ > 1) --depth_;
            return none;
    }
    // Only a kind outside the switch gets here.
    return none;
}
