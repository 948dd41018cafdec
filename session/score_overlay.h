// ScoreOverlay: the scores drawn over the game's finished frame as it goes to the window, never
// into the game's own screen: the best score under "Press start" on the title screen; on the
// "Game Over" screen the final score and the table, the new entry marked. The game's own texts
// keep their places above these lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/canvas.h"
#include "session/screen_phase.h"

class ScoreKeeper;
struct ScoreEntry;

class ScoreOverlay {
public:
    static constexpr int32_t bestScoreY = 330;   // under "Press start" (y 300)
    static constexpr int32_t finalScoreY = 340;  // under "Game Over" (y 320)
    static constexpr int32_t tableTopY = 356;
    static constexpr int32_t rowHeight = 10;
    static constexpr uint32_t textColour = 0xFFFFFF;
    static constexpr uint32_t markColour = 0xFFE040;

    Canvas target;  // wraps the frame being drawn on; carries the built-in text

    ScoreOverlay();

    // The table's row for entry, at place index (from 0), marked or not, into line.
    static void describeEntry(const ScoreEntry& entry, size_t index, bool marked, char* line,
                              size_t capacity);
    // Draws over the frame in pixels for the screen the frame shows.
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch, ScreenPhase shown,
              const ScoreKeeper& scores);
};
