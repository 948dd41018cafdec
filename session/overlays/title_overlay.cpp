/*
 * Draws the title screen's texts over a frame. draw points target at the frame, makes the image
 * font on first use, and prints the name. It then prints one or two columns of best scores through
 * drawBest, the key lines and the version. drawBest walks the table in its order and prints,
 * centred on its column, the first bestShown entries of one game that are not daily.
 */
#include "session/overlays/title_overlay.h"

#include <cstdio>
#include <cstring>

#include "records/score_table.h"

TitleOverlay::TitleOverlay() : target(0, 0, nullptr, 0) {}

void TitleOverlay::draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch,
                        const ScoreTable& table, const char* keys) {
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    target.pitch = pitch;
    // Made at the first draw rather than in the constructor, then kept for every later draw.
    if (font == nullptr) font = std::make_unique<ImageFont>(fontPath, fontCharacters);
    font->printCentred(&target, gameName, nameY);

    char line[96];
    // A column shows only for a game with entries. With one game its column is centred on the
    // frame; with both they sit columnOffset either side, at x 230 and 570 on an 800-pixel frame.
    const bool arcade = table.countOf(false) > 0;
    const bool classic = table.countOf(true) > 0;
    const int32_t middle = width / 2;
    if (arcade) drawBest(table, false, "best scores", classic ? middle - columnOffset : middle);
    if (classic) {
        drawBest(table, true, "best classic scores", arcade ? middle + columnOffset : middle);
    }
    target.printCentred(keys, keysY, dimColour);
    target.printCentred("gamepad: d-pad moves   a fires   start starts and pauses",
                        keysY + 2 * rowHeight, dimColour);
    if (!version.empty()) {
        std::snprintf(line, sizeof line, "v%s", version.c_str());
        // Right-aligned at six pixels a character, versionMargin from the right edge: a
        // four-character line on an 800-pixel frame starts at 800 - 24 - 4 = 772.
        const int32_t x = width - static_cast<int32_t>(std::strlen(line)) * 6 - versionMargin;
        target.print(line, x, height - rowHeight, dimColour);
    }
}

void TitleOverlay::drawBest(const ScoreTable& table, bool classic, const char* heading,
                            int32_t centreX) {
    printCentredAt(heading, centreX, bestTitleY, textColour);
    char line[96];
    size_t place = 0;
    for (const ScoreEntry& entry : table.entries) {
        if (entry.classic != classic || entry.daily()) continue;
        std::snprintf(line, sizeof line, "%zu. %8lld  %-3s  %-6s", place + 1,
                      static_cast<long long>(entry.score), entry.name.c_str(),
                      entry.difficulty.c_str());
        printCentredAt(line, centreX, bestTopY + rowHeight * static_cast<int32_t>(place),
                       textColour);
        // place counts only the rows printed, so skipped entries leave no gaps; the loop stops
        // after bestShown rows.
        if (++place == bestShown) break;
    }
}

void TitleOverlay::printCentredAt(const char* text, int32_t centreX, int32_t y, uint32_t colour) {
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    // Starts half the text's width left of centreX: ten characters centred on 400 start at 370.
    target.print(text, centreX - length * glyphAdvance / 2, y, colour);
}
