/*
 * Draws the open MenuModel's current screen over a finished frame, through a Canvas pointed at
 * that frame on each call. describe builds each line's text, reading the values it shows through
 * the MenuValues pointers and naming keys and buttons through nameOf. draw marks the chosen line
 * and places each line with lineTop. The options, controls and scores screens also get a dimmed
 * frame, a heading and a help line under their last line; on the scores screen the saved table
 * comes first and the back line goes under it.
 */
#include "session/menu_overlay.h"

#include <cstdio>

#include "session/pause_overlay.h"
#include "session/player_options.h"
#include "session/score_keeper.h"
#include "session/score_overlay.h"

namespace {

const char* onOff(bool on) {
    return on ? "on" : "off";
}

// Headings belong to the listed screens only; the title and pause menus have none.
const char* headingOf(MenuScreen screen) {
    switch (screen) {
        case MenuScreen::Options:
            return "options";
        case MenuScreen::Controls:
            return "controls";
        case MenuScreen::Scores:
            return "high scores";
        default:
            return "";
    }
}

const char* helpOf(MenuScreen screen, bool awaiting) {
    // While a key line waits for its key, this help text shows on any screen.
    if (awaiting) return "press the new key or button   escape cancels";
    switch (screen) {
        case MenuScreen::Options:
            return "up/down choose   left/right change   escape back";
        case MenuScreen::Controls:
            return "up/down choose   return rebinds   escape back";
        default:
            return "escape back";
    }
}

// The scores screen's table: the saved rows, or one line saying there are none.
constexpr int32_t maxScoreRows = 10;

}  // namespace

// The canvas starts empty; draw points it at each frame before printing.
MenuOverlay::MenuOverlay() : model(nullptr), target(0, 0, nullptr, 0) {}

const char* MenuOverlay::nameOf(int32_t code, bool pad, char* buffer, size_t capacity) const {
    // An unbound action shows as none, before any front-end name is asked for.
    if (code == InputBindings::unbound) return "none";
    const char* (*name)(int32_t) = pad ? values.buttonName : values.keyName;
    const char* named = name != nullptr ? name(code) : nullptr;
    // A missing name function, or a null or empty name, falls back to a made-up name written into
    // buffer. For example, code 44 on a pad gives "button 44".
    if (named != nullptr && *named != '\0') return named;
    std::snprintf(buffer, capacity, "%s %d", pad ? "button" : "key", static_cast<int>(code));
    return buffer;
}

void MenuOverlay::describeKeys(char* text, size_t capacity) const {
    const InputBindings& keys = values.options->keys;
    // One buffer per name: all four results go into the same snprintf call, so a shared buffer
    // would let one made-up name overwrite another.
    char left[32], right[32], fire[32], pause[32];
    std::snprintf(text, capacity, "%s/%s move   %s fires   %s pauses   m mutes   esc quits",
                  nameOf(keys.codeOf(InputAction::Left), false, left, sizeof left),
                  nameOf(keys.codeOf(InputAction::Right), false, right, sizeof right),
                  nameOf(keys.codeOf(InputAction::Fire), false, fire, sizeof fire),
                  nameOf(keys.codeOf(InputAction::Pause), false, pause, sizeof pause));
}

void MenuOverlay::describe(MenuItem item, char* text, size_t capacity) const {
    const PlayerOptions* options = values.options;
    char name[32];
    // Both key and pad lines go through this lambda. Sharing the single name buffer works because
    // one describe call prints at most one binding.
    const auto binding = [&](const char* label, InputAction action, bool pad) {
        const InputBindings& bindings = pad ? options->pad : options->keys;
        std::snprintf(text, capacity, "%s: %s", label,
                      nameOf(bindings.codeOf(action), pad, name, sizeof name));
    };
    switch (item) {
        case MenuItem::Start:
            std::snprintf(text, capacity, "start");
            return;
        case MenuItem::Options:
            std::snprintf(text, capacity, "options");
            return;
        case MenuItem::HighScores:
            std::snprintf(text, capacity, "high scores");
            return;
        case MenuItem::Quit:
            std::snprintf(text, capacity, "quit");
            return;
        case MenuItem::Resume:
            std::snprintf(text, capacity, "resume");
            return;
        case MenuItem::QuitToTitle:
            std::snprintf(text, capacity, "quit to title");
            return;
        case MenuItem::Difficulty:
            // A missing difficulty pointer shows an empty name. The suffix shows only when
            // difficultyFixed is set and true.
            std::snprintf(text, capacity, "difficulty: %s%s",
                          values.difficulty != nullptr ? *values.difficulty : "",
                          values.difficultyFixed != nullptr && *values.difficultyFixed
                              ? " (change it on the title)"
                              : "");
            return;
        case MenuItem::Volume:
            std::snprintf(text, capacity, "volume: %d", static_cast<int>(options->volume));
            return;
        case MenuItem::MusicVolume:
            std::snprintf(text, capacity, "music volume: %d",
                          static_cast<int>(options->musicVolume));
            return;
        case MenuItem::Mute:
            // A missing mute flag shows as off.
            std::snprintf(text, capacity, "mute: %s", onOff(values.muted && *values.muted));
            return;
        case MenuItem::FullScreen:
            std::snprintf(text, capacity, "full screen: %s", onOff(options->fullScreen));
            return;
        case MenuItem::WholeNumberScaling:
            std::snprintf(text, capacity, "whole-number scaling: %s", onOff(options->integerScale));
            return;
        case MenuItem::SmoothScaling:
            std::snprintf(text, capacity, "smooth scaling: %s", onOff(options->smooth));
            return;
        case MenuItem::FireWhileHeld:
            std::snprintf(text, capacity, "fire while held: %s", onOff(options->fireWhileHeld));
            return;
        case MenuItem::Controls:
            std::snprintf(text, capacity, "controls");
            return;
        case MenuItem::KeyLeft:
            return binding("key left", InputAction::Left, false);
        case MenuItem::KeyRight:
            return binding("key right", InputAction::Right, false);
        case MenuItem::KeyFire:
            return binding("key fire", InputAction::Fire, false);
        case MenuItem::KeyStart:
            return binding("key start", InputAction::Start, false);
        case MenuItem::KeyPause:
            return binding("key pause", InputAction::Pause, false);
        case MenuItem::PadLeft:
            return binding("pad left", InputAction::Left, true);
        case MenuItem::PadRight:
            return binding("pad right", InputAction::Right, true);
        case MenuItem::PadFire:
            return binding("pad fire", InputAction::Fire, true);
        case MenuItem::PadStart:
            return binding("pad start", InputAction::Start, true);
        case MenuItem::PadPause:
            return binding("pad pause", InputAction::Pause, true);
        case MenuItem::ResetControls:
            std::snprintf(text, capacity, "reset to defaults");
            return;
        case MenuItem::Back:
            std::snprintf(text, capacity, "back");
            return;
    }
}

int32_t MenuOverlay::lineTop(MenuScreen screen, size_t line) {
    const int32_t top = screen == MenuScreen::Title   ? titleMenuTop
                        : screen == MenuScreen::Pause ? pauseMenuTop
                                                      : listTop;
    return top + lineHeight * static_cast<int32_t>(line);
}

void MenuOverlay::drawScores(int32_t top) {
    char line[lineCapacity];
    const ScoreKeeper* scores = values.scores;
    // No keeper, or a keeper with no entries, gives the single line at top.
    if (scores == nullptr || scores->table.entries.empty()) {
        target.printCentred("no scores yet", top, textColour);
        return;
    }
    // Draws at most maxScoreRows rows, the i-th at top + 10 * i.
    for (size_t i = 0; i < scores->table.entries.size() && i < maxScoreRows; ++i) {
        describeScoreRow(line, sizeof line, i, scores->table.entries[i],
                         scores->table.entries[i].name.c_str(), false, nullptr);
        target.printCentred(line, top + lineHeight * static_cast<int32_t>(i), textColour);
    }
}

void MenuOverlay::draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    // Nothing is drawn when there is no model, the menu is closed, there are no pixels or the
    // frame is empty.
    if (model == nullptr || !model->isOpen() || pixels == nullptr || width <= 0 || height <= 0) {
        return;
    }
    // The canvas is re-pointed on every call, so printing always goes into the frame passed in.
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    target.pitch = pitch;
    const MenuScreen screen = model->screen();
    const bool listed = screen != MenuScreen::Title && screen != MenuScreen::Pause;
    // The top of the line after the screen's last one, which the help line is measured from. The
    // options screen's 10 lines give 204 + 100 = 304.
    int32_t below = lineTop(screen, MenuModel::count(screen));
    if (listed) {
        // A quarter of its brightness, so that the lines stand out over a busy frame.
        PauseOverlay::dim(pixels, width, height, pitch);
        PauseOverlay::dim(pixels, width, height, pitch);
        target.printCentred(headingOf(screen), headingTop, textColour);
        if (screen == MenuScreen::Scores) {
            drawScores(listTop);
            // The table is given maxScoreRows lines plus a gap, whether or not it is full, so the
            // back line goes at 204 + 10 * 11 = 314.
            below = listTop + lineHeight * (maxScoreRows + 1);
        }
    }
    // Room for the mark around the text.
    char text[lineCapacity - 8];
    // The text holds up to 87 characters; adding the four characters of the mark still fits in
    // line's 96 bytes.
    char line[lineCapacity];
    const MenuItem* items = MenuModel::items(screen);
    for (size_t i = 0; i < MenuModel::count(screen); ++i) {
        describe(items[i], text, sizeof text);
        const bool chosen = i == model->chosen();
        if (chosen) {
            std::snprintf(line, sizeof line, "* %s *", text);
        } else {
            std::snprintf(line, sizeof line, "%s", text);
        }
        // The scores screen's only line, back, goes under the table; every other screen places
        // each line with lineTop.
        const int32_t top = screen == MenuScreen::Scores ? below : lineTop(screen, i);
        target.printCentred(line, top, chosen ? markColour : textColour);
    }
    if (listed) {
        // The help line goes helpBelowList under the last line. On the scores screen it goes one
        // line further, under back: 314 + 10 + 16 = 340.
        target.printCentred(
            helpOf(screen, model->awaitingBinding),
            (screen == MenuScreen::Scores ? below + lineHeight : below) + helpBelowList,
            textColour);
    }
}
