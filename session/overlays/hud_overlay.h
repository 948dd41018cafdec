// HudOverlay: the heads-up display of a game with waves, drawn over the finished frame, never
// into the game's own screen: the ships left as small pictures of the ship (blinking for a while
// after one is won), the score with the table's best beside it and the wave along the top edge;
// and between waves the banner, "WAVE N" drawn large with the bonus just paid under it. It owns
// the small ship picture, made once from the ship's own. A daily game says so before its wave.
#pragma once

#include <cstdint>

#include "render/canvas.h"

class Game;
class Sprite;

class HudOverlay {
public:
    static constexpr int32_t margin = 4;     // from the top and side edges
    static constexpr int32_t iconSide = 16;  // the small ship, half the ship's size
    static constexpr int32_t iconGap = 3;
    // The texts' top (in the middle of the ships' row) and where the score and the best begin;
    // the wave ends margin from the right edge.
    static constexpr int32_t textTop = margin + (iconSide - 6) / 2;
    static constexpr int32_t scoreLeft = 250;
    static constexpr int32_t bestLeft = 430;
    // After a ship is won the ships blink for flashTicks, flashPeriodTicks on, as many off.
    static constexpr int32_t flashTicks = 96;
    static constexpr int32_t flashPeriodTicks = 8;
    // The banner's word: each dot a square this many pixels a side, its top at bannerTop; the
    // bonus line bonusGap below it.
    static constexpr int32_t dotSize = 5;
    static constexpr int32_t bannerTop = 230;
    static constexpr int32_t bonusGap = 12;
    static constexpr int32_t bannerChars = 12;  // "wave " and any 32-bit number
    static constexpr uint32_t textColour = 0xFFFFFF;
    static constexpr uint32_t bestColour = 0xFFE040;
    static constexpr uint32_t bannerColour = 0x60FFA0;
    static constexpr uint32_t wordUnset = 0xFF00FF01;  // neither a text colour nor its shadow

    Canvas target;       // wraps the frame being drawn on; carries the built-in text
    Canvas bannerWord;   // the banner's word at the text's own size
    int32_t bannerWave;  // the wave bannerWord shows, 0 before the first banner
    Sprite* shipIcon;    // owned; made at the first draw with a ship
    int32_t flashLeft;   // ticks the ships still blink
    // The kind of game, before the wave ("daily", "practice"); null for the usual game.
    const char* gameLabel = nullptr;

    HudOverlay();
    ~HudOverlay();

    HudOverlay(const HudOverlay&) = delete;
    HudOverlay& operator=(const HudOverlay&) = delete;

    // A ship was won: the ships blink. Called from the session's step, which counts them down.
    void shipWon() { flashLeft = flashTicks; }
    void ticked() {
        if (flashLeft > 0) --flashLeft;
    }
    // Whether the ships show in this frame of their blinking.
    bool shipsShown() const { return (flashLeft / flashPeriodTicks) % 2 == 0; }

    // Draws over the frame of a game being played; best is the score table's best (0 when it is
    // empty).
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch, const Game& game,
              int64_t best);

private:
    void drawShips(int32_t lives);
    void drawBanner(int32_t wave, int32_t bonus);
};
