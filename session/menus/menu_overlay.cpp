/*
 * Draws the open menu over a finished frame. draw points target at the caller's pixels. For the
 * options, controls and scores screens it dims the frame, fills and outlines a panel sized by
 * panelTop and panelBottom, prints the heading and, on the scores screens, their tables. It then
 * prints each line the model shows, using lineTop for its position and describe for its text, and
 * ends with a help hint. describe and nameOf read the values only through the pointers in values;
 * describeKeys and the Binding, Toggle and Step lines read values.options, so it must be set
 * before they are drawn.
 */
#include "session/menus/menu_overlay.h"

#include <cstdio>

#include "game/daily_seed.h"
#include "session/contract/player_options.h"
#include "session/overlays/pause_overlay.h"
#include "session/overlays/rank_text.h"
#include "session/overlays/score_overlay.h"
#include "session/run/score_keeper.h"

namespace {

const char* onOff(bool on) {
    return on ? "on" : "off";
}

// The title and pause menus sit in bands without a heading, so they and None get the empty string.
const char* headingOf(MenuScreen screen) {
    switch (screen) {
        case MenuScreen::Options:
            return "options";
        case MenuScreen::Controls:
            return "controls";
        case MenuScreen::Scores:
            return "high scores";
        case MenuScreen::WorldScores:
            return "world scores";
        case MenuScreen::None:
        case MenuScreen::Title:
        case MenuScreen::Pause:
            break;
    }
    return "";
}

// While a binding is awaited its hint replaces every screen's own. The scores screens, like the
// fallback, only offer leaving.
const char* helpOf(MenuScreen screen, bool awaiting) {
    if (awaiting) return "press the new key or button   escape cancels";
    switch (screen) {
        case MenuScreen::Options:
            return "up/down choose   left/right change   escape back";
        case MenuScreen::Controls:
            return "up/down choose   return rebinds   escape back";
        case MenuScreen::None:
        case MenuScreen::Title:
        case MenuScreen::Pause:
        case MenuScreen::Scores:
        case MenuScreen::WorldScores:
            break;
    }
    return "escape back";
}

// The scores screen's table: the saved rows, or one line saying there are none.
constexpr int32_t maxScoreRows = 10;
// The world scores screen's rows: the board's name, ten entries, a gap and the player's own.
constexpr int32_t worldRows = 13;

}  // namespace

// target wraps no pixels until draw points it at a frame. A null model makes draw return at once.
MenuOverlay::MenuOverlay() : model(nullptr), target(0, 0, nullptr, 0) {}

// An unbound code reads "none". Otherwise the front end's name is used when it has a namer for
// keys (or, with pad, buttons) and that namer returns a non-empty name. Failing that, the code is
// written into buffer, so pad code 44 gives "button 44". The result may point into buffer, so the
// caller's buffer must outlive its use.
const char* MenuOverlay::nameOf(int32_t code, bool pad, char* buffer, size_t capacity) const {
    if (code == InputBindings::unbound) return "none";
    const char* (*name)(int32_t) = pad ? values.buttonName : values.keyName;
    const char* named = name != nullptr ? name(code) : nullptr;
    if (named != nullptr && *named != '\0') return named;
    std::snprintf(buffer, capacity, "%s %d", pad ? "button" : "key", static_cast<int>(code));
    return buffer;
}

// Each key gets its own buffer because all four nameOf results feed one snprintf; a shared buffer
// would let made-up names overwrite each other. Only the keyboard bindings are described, never
// the pad's.
void MenuOverlay::describeKeys(char* text, size_t capacity) const {
    const InputBindings& keys = values.options->keys;
    char left[32], right[32], fire[32], pause[32];
    // A front end that cannot end the program (a page) has no key that quits.
    const bool quits = model == nullptr || model->capabilities.quitProgram;
    std::snprintf(text, capacity, "%s/%s move   %s fires   %s pauses   m mutes%s",
                  nameOf(keys.codeOf(InputAction::Left), false, left, sizeof left),
                  nameOf(keys.codeOf(InputAction::Right), false, right, sizeof right),
                  nameOf(keys.codeOf(InputAction::Fire), false, fire, sizeof fire),
                  nameOf(keys.codeOf(InputAction::Pause), false, pause, sizeof pause),
                  quits ? "   esc quits" : "");
}

// Action, Submenu and Back lines show their label alone. Binding lines add the bound name, and
// Toggle and Step lines fall through to the setting switch below.
void MenuOverlay::describe(const MenuLine& line, char* text, size_t capacity) const {
    const PlayerOptions* options = values.options;
    char name[32];
    switch (line.kind) {
        case MenuLine::Kind::Action:
        case MenuLine::Kind::Submenu:
        case MenuLine::Kind::Back: {
            // Once today's daily game is played, its line says how it went.
            const ScoreEntry* daily = line.item == MenuItem::DailyChallenge &&
                                              values.scores != nullptr && values.today != nullptr
                                          ? values.scores->table.countedOn(*values.today)
                                          : nullptr;
            // With no keeper, no day, or no score counted on today's date, the daily line is just
            // its label.
            if (daily == nullptr) {
                std::snprintf(text, capacity, "%s", line.label);
            } else if (values.dailyRank != nullptr && values.dailyRank->rank > 0) {
                std::snprintf(text, capacity, "%s: %lld, %s", line.label,
                              static_cast<long long>(daily->score),
                              ordinalText(values.dailyRank->rank).c_str());
            } else {
                std::snprintf(text, capacity, "%s: %lld", line.label,
                              static_cast<long long>(daily->score));
            }
            return;
        }
        case MenuLine::Kind::Binding: {
            // Pad lines read the pad bindings and the others the keyboard's. name is the scratch
            // buffer nameOf may fill.
            const InputBindings& bindings = line.pad ? options->pad : options->keys;
            std::snprintf(text, capacity, "%s: %s", line.label,
                          nameOf(bindings.codeOf(line.action), line.pad, name, sizeof name));
            return;
        }
        case MenuLine::Kind::Toggle:
        case MenuLine::Kind::Step:
            break;
    }
    // While a game is under way, only the difficulty and classic lines carry this note; the other
    // settings ignore it.
    const char* fixed = values.difficultyFixed != nullptr && *values.difficultyFixed
                            ? " (change it on the title)"
                            : "";
    switch (line.setting) {
        case MenuSetting::None:
            std::snprintf(text, capacity, "%s", line.label);
            return;
        case MenuSetting::Difficulty:
            std::snprintf(text, capacity, "%s: %s%s", line.label,
                          values.difficulty != nullptr ? *values.difficulty : "", fixed);
            return;
        case MenuSetting::Classic:
            std::snprintf(text, capacity, "%s: %s%s", line.label, onOff(options->classic), fixed);
            return;
        case MenuSetting::Volume:
            // Volumes are cast to int so that they match %d whatever their stored type.
            std::snprintf(text, capacity, "%s: %d", line.label, static_cast<int>(options->volume));
            return;
        case MenuSetting::MusicVolume:
            std::snprintf(text, capacity, "%s: %d", line.label,
                          static_cast<int>(options->musicVolume));
            return;
        case MenuSetting::Mute:
            // Mute reads values.muted rather than the options; a missing pointer shows "off".
            std::snprintf(text, capacity, "%s: %s", line.label,
                          onOff(values.muted != nullptr && *values.muted));
            return;
        case MenuSetting::FullScreen:
            std::snprintf(text, capacity, "%s: %s", line.label, onOff(options->fullScreen));
            return;
        case MenuSetting::WholeNumberScaling:
            std::snprintf(text, capacity, "%s: %s", line.label, onOff(options->integerScale));
            return;
        case MenuSetting::SmoothScaling:
            std::snprintf(text, capacity, "%s: %s", line.label, onOff(options->smooth));
            return;
        case MenuSetting::FireWhileHeld:
            std::snprintf(text, capacity, "%s: %s", line.label, onOff(options->fireWhileHeld));
            return;
        case MenuSetting::SendScores:
            std::snprintf(text, capacity, "%s: %s", line.label, onOff(options->sendScores));
            return;
    }
}

int32_t MenuOverlay::lineTop(MenuScreen screen, size_t line) {
    const int32_t at = static_cast<int32_t>(line);
    switch (screen) {
        case MenuScreen::Title:
            return titleMenuTop + bandLineHeight * at;
        case MenuScreen::Pause:
            return pauseMenuTop + bandLineHeight * at;
        case MenuScreen::None:
        case MenuScreen::Options:
        case MenuScreen::Controls:
        case MenuScreen::Scores:
        case MenuScreen::WorldScores:
            break;
    }
    return listTop + lineHeight * at;
}

// The panel starts panelMargin above the heading: 150 - 14 = 136.
int32_t MenuOverlay::panelTop() {
    return headingTop - panelMargin;
}

int32_t MenuOverlay::panelBottom(MenuScreen screen) const {
    // The scores screens size the panel by their tables plus two rows for their lines and help;
    // other screens size it by their shown line count. The bottom then reaches past the help
    // line's glyphs by panelMargin.
    const int32_t lines = screen == MenuScreen::Scores ? maxScoreRows + 2
                          : screen == MenuScreen::WorldScores
                              ? worldRows + 2
                              : static_cast<int32_t>(model->count(screen));
    return listTop + lineHeight * lines + helpBelowList + LargeText::glyphRows * textScale +
           panelMargin;
}

void MenuOverlay::drawScores(int32_t top) {
    char line[lineCapacity];
    const ScoreKeeper* scores = values.scores;
    // "no scores yet" shows when there is no keeper or the chosen game (classic or arcade) counts
    // no entries.
    if (scores == nullptr || scores->table.countOf(scores->classic) == 0) {
        large.printCentred(target, "no scores yet", top, textColour, textScale);
        return;
    }
    // The game chosen now: the classic game's ten best, or the arcade game's.
    size_t place = 0;
    // Entries are walked in the table's stored order, skipping the other game and daily games. At
    // most ten rows are drawn, and place is both the row and the position handed to
    // describeScoreRow.
    for (const ScoreEntry& entry : scores->table.entries) {
        if (entry.classic != scores->classic || entry.daily()) continue;
        if (place == static_cast<size_t>(maxScoreRows)) break;
        describeScoreRow(line, sizeof line, place, entry, entry.name.c_str(), false, nullptr);
        large.printCentred(target, line, top + lineHeight * static_cast<int32_t>(place), textColour,
                           textScale);
        ++place;
    }
}

void MenuOverlay::draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    // Nothing is drawn without an open menu or a frame of positive size.
    if (model == nullptr || !model->isOpen() || pixels == nullptr || width <= 0 || height <= 0) {
        return;
    }
    // target is re-pointed every call because the frame's buffer and size may change between
    // frames.
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    target.pitch = pitch;
    const MenuScreen screen = model->screen();
    const bool listed = screen != MenuScreen::Title && screen != MenuScreen::Pause;
    // below starts under the screen's last line, where the help hint goes unless a table moves it.
    int32_t below = lineTop(screen, model->count(screen));
    if (listed) {
        // A quarter of its brightness, so that the lines stand out over a busy frame; the panel
        // then hides whatever the screen below shows where the lines go.
        PauseOverlay::dim(pixels, width, height, pitch);
        PauseOverlay::dim(pixels, width, height, pitch);
        const int32_t top = panelTop(), bottom = panelBottom(screen);
        // The panel runs from panelLeft to the mirrored column width - 1 - panelLeft, top and
        // bottom rows included.
        target.fillRect(panelLeft, top, width - 1 - panelLeft, bottom, panelColour);
        target.drawRect(panelLeft, top, width - 1 - panelLeft, bottom, panelEdgeColour);
        // The scores heading names the classic table when the keeper is set to the classic game.
        const bool classicScores =
            screen == MenuScreen::Scores && values.scores != nullptr && values.scores->classic;
        large.printCentred(target, classicScores ? "classic high scores" : headingOf(screen),
                           headingTop, textColour, textScale);
        if (screen == MenuScreen::Scores) {
            drawScores(listTop);
            // The lines sit one row under the ten table rows, leaving a gap row: 184 + 20 * 11 =
            // 404.
            below = listTop + lineHeight * (maxScoreRows + 1);
        }
        if (screen == MenuScreen::WorldScores && values.worldBoards != nullptr) {
            const int32_t middle = width / 2;
            // The first board is headed by its own name and the second by the daily label, in
            // columns 180 left and right of the middle.
            drawWorldBoard(values.worldBoards[0], values.worldBoards[0].name.c_str(),
                           middle - worldColumnOffset, listTop);
            drawWorldBoard(values.worldBoards[1], "today's daily", middle + worldColumnOffset,
                           listTop);
            // The lines go right under the world boards' rows: 184 + 20 * 13 = 444.
            below = listTop + lineHeight * worldRows;
        }
    }
    // Room for the mark around the text.
    char text[lineCapacity - 8];
    char line[lineCapacity];
    for (size_t i = 0; i < model->count(screen); ++i) {
        // The chosen line is wrapped in "* " and " *" and drawn in the mark colour; the others are
        // copied as they are.
        describe(model->lineAt(screen, i), text, sizeof text);
        const bool chosen = i == model->chosen();
        if (chosen) {
            std::snprintf(line, sizeof line, "* %s *", text);
        } else {
            std::snprintf(line, sizeof line, "%s", text);
        }
        const bool table = screen == MenuScreen::Scores || screen == MenuScreen::WorldScores;
        // On the scores screens every line is printed at below, not at its own lineTop.
        const int32_t top = table ? below : lineTop(screen, i);
        large.printCentred(target, line, top, chosen ? markColour : textColour, textScale);
    }
    if (listed) {
        // Only listed screens show help. On the scores screens it moves one row down, since their
        // lines sit at below instead of ending there.
        large.printCentred(
            target, helpOf(screen, model->awaitingBinding()),
            (screen == MenuScreen::Scores || screen == MenuScreen::WorldScores ? below + lineHeight
                                                                               : below) +
                helpBelowList,
            textColour, textScale);
    }
}

void MenuOverlay::drawWorldBoard(const WorldBoard& board, const char* heading, int32_t centreX,
                                 int32_t top) {
    // Each string is centred on centreX by measuring its width at textScale.
    const auto printAt = [this, centreX](const std::string& text, int32_t y, uint32_t colour) {
        large.print(target, text.c_str(), centreX - LargeText::width(text.c_str(), textScale) / 2,
                    y, colour, textScale);
    };
    printAt(heading, top, markColour);
    const int32_t first = top + lineHeight;
    // Loading, Offline and NoServer boards show one dim status line under the heading and nothing
    // more.
    switch (board.state) {
        case WorldBoard::State::Loading:
            printAt("loading", first, dimColour);
            return;
        case WorldBoard::State::Offline:
            printAt("offline", first, dimColour);
            return;
        case WorldBoard::State::NoServer:
            printAt("no server set", first, dimColour);
            return;
        case WorldBoard::State::Shown:
            break;
    }
    // An empty board says so, but the player's own line below can still appear.
    if (board.best.empty()) printAt("no scores yet", first, dimColour);
    char row[lineCapacity];
    int32_t y = first;
    for (const WorldEntry& entry : board.best) {
        // Fixed widths keep the columns aligned: rank 7, name "ABC" and score 1500 give "  7. ABC
        // 1500".
        std::snprintf(row, sizeof row, "%3lld. %-3s %8lld", static_cast<long long>(entry.rank),
                      entry.name.c_str(), static_cast<long long>(entry.score));
        // The player's own entry is picked out by matching its rank against board.mine.
        printAt(row, y, entry.rank == board.mine.rank ? markColour : textColour);
        y += lineHeight;
    }
    if (board.mine.rank > 0) {
        // "you: 123rd of 4,560"
        const std::string you =
            "you: " + ordinalText(board.mine.rank) + " of " + groupedText(board.count);
        // The player's line sits bestShown + 1 rows below the first row, after the best rows and a
        // gap row, and only when a rank is known.
        printAt(you, first + lineHeight * static_cast<int32_t>(WorldBoard::bestShown + 1),
                markColour);
    }
}
