/*
 * Draws the Game Over screen's scores in LargeText at textScale. draw, on GameOver only, points
 * target at the frame and prints the summary line, with the world rank once known. Then it prints
 * the table's rows that share a board with the last entry, each formatted by describeScoreRow.
 * While NameEntry is active, the marked row shows its name, underlined at the cursor using the
 * offset describeScoreRow reports, and two help lines follow.
 */
#include "session/overlays/score_overlay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "records/score_entry.h"
#include "session/menus/name_entry.h"
#include "session/overlays/rank_text.h"
#include "session/run/score_keeper.h"

void describeScoreRow(char* line, size_t lineCapacity, size_t place, const ScoreEntry& entry,
                      const char* name, bool marked, size_t* nameAt) {
    // The date without its seconds, and the time played as minutes and seconds.
    const std::string date = entry.finishedAt.substr(0, 10);
    // The five characters from offset 11 are shown as the time, after the ten-character date.
    const std::string time = entry.finishedAt.substr(11, 5);
    const int prefix = std::snprintf(line, lineCapacity, "%s%2zu. %10lld  ", marked ? "* " : "  ",
                                     place + 1, static_cast<long long>(entry.score));
    // snprintf returns the length it wanted, which can exceed the buffer. Clamping to lineCapacity
    // keeps line + used in bounds, and a negative return counts as nothing written. For place 0,
    // marked, the prefix is "* ", " 1", ". ", ten score columns and two spaces: 18 characters.
    const size_t used = prefix > 0 ? std::min(static_cast<size_t>(prefix), lineCapacity) : 0;
    std::snprintf(line + used, lineCapacity - used, "%-3s  %-6s  %s %s  %3lld:%02lld%s", name,
                  entry.difficulty.c_str(), date.c_str(), time.c_str(),
                  static_cast<long long>(entry.secondsPlayed / 60),
                  static_cast<long long>(entry.secondsPlayed % 60), marked ? " *" : "  ");
    // The name is the first thing after the prefix, so its offset is the prefix's length.
    if (nameAt != nullptr) *nameAt = used;
}

ScoreOverlay::ScoreOverlay() : target(0, 0, nullptr, 0) {}

void ScoreOverlay::draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch,
                        ScreenPhase shown, const ScoreKeeper& scores, int32_t wave,
                        const NameEntry& entry) {
    // Any other screen draws nothing and leaves target as it was.
    if (shown != ScreenPhase::GameOver) return;
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    target.pitch = pitch;
    char line[128];
    if (scores.lastEntry.daily()) {
        // Only a day's first finished daily game counts; the later ones are for practice.
        std::snprintf(line, sizeof line, "your score: %lld   wave %d   %s",
                      static_cast<long long>(scores.lastScore), static_cast<int>(wave),
                      scores.lastEntry.counted ? "daily challenge" : "practice");
    } else if (scores.classic) {
        // The classic game has no waves.
        std::snprintf(line, sizeof line, "your score: %lld   classic",
                      static_cast<long long>(scores.lastScore));
    } else {
        std::snprintf(line, sizeof line, "your score: %lld   wave %d",
                      static_cast<long long>(scores.lastScore), static_cast<int>(wave));
    }
    // The rank is added after whatever the summary line holds, and snprintf cuts it to what is
    // left of line.
    if (worldRank > 0) {
        const size_t used = std::strlen(line);
        std::snprintf(line + used, sizeof line - used, "   world %s",
                      ordinalText(worldRank).c_str());
    }
    large.printCentred(target, line, finalScoreY, textColour, textScale);
    // The ten best of the game just played.
    size_t place = 0;
    for (size_t i = 0; i < scores.table.entries.size(); ++i) {
        const ScoreEntry& kept = scores.table.entries[i];
        // The table holds every board's entries. place counts only this board's, so row numbers
        // and heights run on without gaps.
        if (!kept.sameBoard(scores.lastEntry)) continue;
        // markedPlace indexes the whole table, so it is compared with i, not place.
        const bool marked = static_cast<int>(i) == scores.markedPlace;
        const bool entering = marked && entry.active;
        size_t nameAt = 0;
        describeScoreRow(line, sizeof line, place, kept,
                         entering ? entry.name.c_str() : kept.name.c_str(), marked, &nameAt);
        const int32_t y = tableTopY + rowHeight * static_cast<int32_t>(place);
        ++place;
        large.printCentred(target, line, y, marked ? markColour : textColour, textScale);
        if (entering) {
            // printCentred puts the row's first character here.
            const int32_t left = (width - LargeText::width(line, textScale)) / 2;
            const int32_t x =
                left +
                static_cast<int32_t>(nameAt + static_cast<size_t>(entry.cursor)) * glyphAdvance;
            // Dots take rows 0 to 9 at scale 2 and the shadow rows 10 to 11, so the underline
            // starts at y + 12, textScale rows thick.
            const int32_t underline = y + glyphSide + textScale;
            target.fillRect(x, underline, x + glyphSide - 1, underline + textScale - 1, markColour);
        }
    }
    if (entry.active) {
        large.printCentred(target, "new best ten! your name: type it, or up/down, left/right",
                           helpY, markColour, textScale);
        large.printCentred(target, "enter or a to keep it, esc for the name shown",
                           helpY + rowHeight, markColour, textScale);
    }
}
