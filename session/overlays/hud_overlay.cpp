#include "session/overlays/hud_overlay.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "game/game.h"
#include "game/player_ship.h"
#include "render/sprite.h"

namespace {

// The built-in text's cell: 6 pixels a character across, 5 rows of dots and a shadow row.
constexpr int32_t textAdvance = 6;
constexpr int32_t textRows = 6;

int32_t textWidth(const char* text) {
    return textAdvance * static_cast<int32_t>(std::strlen(text));
}

}  // namespace

HudOverlay::HudOverlay()
    : target(0, 0, nullptr, 0),
      bannerWord(textAdvance * bannerChars, textRows),
      bannerWave(0),
      shipIcon(nullptr),
      flashLeft(0) {}

HudOverlay::~HudOverlay() {
    delete shipIcon;
}

void HudOverlay::draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch,
                      const Game& game, int64_t best) {
    if (pixels == nullptr || width <= 0 || height <= 0 || game.player == nullptr) return;
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    target.pitch = pitch;
    const PlayerShip& ship = *game.player;

    if (shipIcon == nullptr && ship.image != nullptr && ship.image->pixels != nullptr) {
        // Made once, from the ship's picture: the first frame of a game draws no ships if the
        // memory is short, and tries again on the next.
        Canvas* small = new (std::nothrow) Canvas(iconSide, iconSide);
        if (small != nullptr && small->pixels != nullptr) {
            small->resample(ship.image);
            shipIcon = new (std::nothrow) Sprite(small, 1);
        } else {
            delete small;
        }
    }
    if (shipsShown()) drawShips(ship.lives());

    char line[64];
    std::snprintf(line, sizeof line, "score %d", static_cast<int>(ship.score));
    target.print(line, scoreLeft, textTop, textColour);
    std::snprintf(line, sizeof line, "best %lld",
                  static_cast<long long>(std::max<int64_t>(best, ship.score)));
    target.print(line, bestLeft, textTop, bestColour);
    if (gameLabel != nullptr) {
        std::snprintf(line, sizeof line, "%s   wave %d", gameLabel, static_cast<int>(game.wave));
    } else {
        std::snprintf(line, sizeof line, "wave %d", static_cast<int>(game.wave));
    }
    target.print(line, width - margin - textWidth(line), textTop, textColour);

    if (game.waveBreakMs > 0.0f) drawBanner(game.wave, game.waveBonus);
}

void HudOverlay::drawShips(int32_t lives) {
    if (shipIcon == nullptr) return;
    const int32_t shown = std::min(lives, Game::maxLives);
    for (int32_t i = 0; i < shown; ++i) {
        shipIcon->draw(margin + i * (iconSide + iconGap), margin, &target);
    }
}

void HudOverlay::drawBanner(int32_t wave, int32_t bonus) {
    char line[bannerChars + 1];
    std::snprintf(line, sizeof line, "wave %d", static_cast<int>(wave));
    if (wave != bannerWave) {
        // Printed again only when the wave changes, into the same small canvas.
        bannerWave = wave;
        bannerWord.clear(wordUnset);
        bannerWord.print(line, 0, 0, bannerColour);
    }
    const int32_t columns = textWidth(line);
    const int32_t left = (target.width - columns * dotSize) / 2;
    // Each pixel of the small word becomes a square; fillRect clips the squares to the frame.
    for (int32_t y = 0; y < textRows; ++y) {
        const uint32_t* row = bannerWord.pixels + static_cast<ptrdiff_t>(y) * bannerWord.pitch;
        for (int32_t x = 0; x < columns; ++x) {
            if (row[x] == wordUnset) continue;
            const int32_t x0 = left + x * dotSize;
            const int32_t y0 = bannerTop + y * dotSize;
            target.fillRect(x0, y0, x0 + dotSize - 1, y0 + dotSize - 1, row[x]);
        }
    }
    std::snprintf(line, sizeof line, "bonus %d", static_cast<int>(bonus));
    target.printCentred(line, bannerTop + textRows * dotSize + bonusGap, bestColour);
}
