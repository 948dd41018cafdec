// ScoreOverlay: the "Game Over" screen's scores, drawn over the game's finished frame as it goes
// to the window, never into the game's own screen: the final score and the wave reached, then the
// ten best of the game played (the arcade or the classic game) with names, the new entry marked;
// while its name is asked for, that row shows the name being entered, the character under the
// cursor underlined, and two lines under the table say how. All in the built-in text at twice its
// size, to read on a large screen; the game's world rank joins its score once the score server
// answers; the game's own texts keep their places above these lines. (The
// title's best scores are the TitleOverlay's.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/canvas.h"
#include "session/overlays/large_text.h"
#include "session/run/screen_phase.h"

class NameEntry;
class ScoreKeeper;
struct ScoreEntry;

class ScoreOverlay {
public:
    static constexpr int32_t textScale = 2;
    static constexpr int32_t finalScoreY = 338;  // under "Game Over" (y 320 to 325)
    static constexpr int32_t tableTopY = 358;
    static constexpr int32_t rowHeight = 10 * textScale;
    // Two lines of help, the second ending above the frame's last row.
    static constexpr int32_t helpY = tableTopY + 10 * rowHeight + 6;
    static constexpr uint32_t textColour = 0xFFFFFF;
    static constexpr uint32_t markColour = 0xFFE040;
    static constexpr int32_t glyphAdvance = LargeText::glyphAdvance * textScale;
    static constexpr int32_t glyphSide = 5 * textScale;

    Canvas target;  // wraps the frame being drawn on
    // The game's world rank once the score server has ranked it, 0 until then (or never).
    int64_t worldRank = 0;

    ScoreOverlay();

    // Draws over the frame in pixels for the screen the frame shows: nothing but on "Game Over".
    // wave: the wave the game reached; entry: the name being entered (when active).
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch, ScreenPhase shown,
              const ScoreKeeper& scores, int32_t wave, const NameEntry& entry);

private:
    LargeText large;
};

// One row of a score table as every screen shows it: place, score, name, difficulty, date and
// time, and the time played; into line of lineCapacity bytes. nameAt gets the offset in the row
// of the name's first character.
void describeScoreRow(char* line, size_t lineCapacity, size_t place, const ScoreEntry& entry,
                      const char* name, bool marked, size_t* nameAt);
