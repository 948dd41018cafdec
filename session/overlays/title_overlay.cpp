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
    if (font == nullptr) font = std::make_unique<ImageFont>(fontPath, fontCharacters);
    font->printCentred(&target, gameName, nameY);

    char line[96];
    if (!table.entries.empty()) {
        target.printCentred("best scores", bestTitleY, textColour);
        for (size_t i = 0; i < table.entries.size() && i < bestShown; ++i) {
            const ScoreEntry& entry = table.entries[i];
            std::snprintf(line, sizeof line, "%zu. %8lld  %-3s  %-6s", i + 1,
                          static_cast<long long>(entry.score), entry.name.c_str(),
                          entry.difficulty.c_str());
            target.printCentred(line, bestTopY + rowHeight * static_cast<int32_t>(i), textColour);
        }
    }
    target.printCentred(keys, keysY, dimColour);
    target.printCentred("gamepad: d-pad moves   a fires   start starts and pauses",
                        keysY + 2 * rowHeight, dimColour);
    if (!version.empty()) {
        std::snprintf(line, sizeof line, "v%s", version.c_str());
        const int32_t x = width - static_cast<int32_t>(std::strlen(line)) * 6 - versionMargin;
        target.print(line, x, height - rowHeight, dimColour);
    }
}
