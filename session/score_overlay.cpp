/*
 * Prints score lines over a finished frame by pointing one reusable Canvas at that frame's pixels
 * on each draw call. The title screen gets only the best score, and nothing while the table is
 * empty. The game-over screen gets the last score, then one row per table entry, with the row at
 * markedPlace drawn in the mark colour. Other phases draw nothing.
 */
#include "session/score_overlay.h"

#include <cstdio>
#include <string>

#include "session/score_keeper.h"

// The canvas has no pixels until draw points it at a frame.
ScoreOverlay::ScoreOverlay() : target(0, 0, nullptr, 0) {}

void ScoreOverlay::describeEntry(const ScoreEntry& entry, size_t index, bool marked, char* line,
                                 size_t capacity) {
    // The date without its seconds, and the time played as minutes and seconds.
    const std::string date = entry.finishedAt.substr(0, 10);
    // finishedAt needs at least 11 characters, or substr throws std::out_of_range.
    const std::string time = entry.finishedAt.substr(11, 5);
    // Unmarked rows pad with two spaces where marked ones have asterisks, so both centre alike;
    // 125 seconds prints as "  2:05".
    std::snprintf(line, capacity, "%s%2zu. %10lld  %-6s  %s %s  %3lld:%02lld%s",
                  marked ? "* " : "  ", index + 1, static_cast<long long>(entry.score),
                  entry.difficulty.c_str(), date.c_str(), time.c_str(),
                  static_cast<long long>(entry.secondsPlayed / 60),
                  static_cast<long long>(entry.secondsPlayed % 60), marked ? " *" : "  ");
}

void ScoreOverlay::draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch,
                        ScreenPhase shown, const ScoreKeeper& scores) {
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    target.pitch = pitch;
    // snprintf cuts any longer row short.
    char line[96];
    if (shown == ScreenPhase::Title) {
        if (scores.table.entries.empty()) return;
        std::snprintf(line, sizeof line, "best score: %lld",
                      static_cast<long long>(scores.table.best()));
        target.printCentred(line, bestScoreY, textColour);
        return;
    }
    if (shown != ScreenPhase::GameOver) return;
    std::snprintf(line, sizeof line, "your score: %lld", static_cast<long long>(scores.lastScore));
    target.printCentred(line, finalScoreY, textColour);
    for (size_t i = 0; i < scores.table.entries.size(); ++i) {
        // A negative markedPlace marks no row.
        const bool marked = static_cast<int>(i) == scores.markedPlace;
        describeEntry(scores.table.entries[i], i, marked, line, sizeof line);
        // The third entry (i 2) sits at y 356 + 20 = 376.
        target.printCentred(line, tableTopY + rowHeight * static_cast<int32_t>(i),
                            marked ? markColour : textColour);
    }
}
