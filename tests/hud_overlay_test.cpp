// The heads-up display of a game with waves, drawn over a frame filled with a known colour: the
// ships left as small pictures (and none while they blink off), the score, the best and the
// wave along the top edge and nothing below it; the banner with the bonus only between waves;
// and the session drawing it only over play in a game with waves.
#include "session/overlays/hud_overlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "render/canvas.h"
#include "session/session.h"
#include "tests/support/play_session.h"
#include "tests/support/session_probe.h"

namespace {

constexpr uint32_t untouched = 0x00ABCDEFu;

struct Frame {
    Canvas canvas{800, 600};
    Frame() { canvas.clear(untouched); }
    // Pixels changed inside [x0, x1) x [y0, y1).
    int changed(int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) count += canvas.pixels[y * canvas.pitch + x] != untouched;
        }
        return count;
    }
};

// The top edge of the frame the display may use: the ships' row and its margins.
constexpr int hudBottom = HudOverlay::margin + HudOverlay::iconSide + 1;
constexpr int iconStep = HudOverlay::iconSide + HudOverlay::iconGap;

TEST(HudOverlayTest, ShipsScoresAndWaveAlongTheTopAndNothingElse) {
    PlaySession session(3);
    Game& game = session.game;
    game.wavesEnabled = true;
    const struct {
        int32_t lives;
        bool blinkingOff;
    } cases[] = {{3, false}, {1, false}, {5, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        game.player->livesLeft = c.lives;
        HudOverlay hud;
        if (c.blinkingOff) {
            hud.shipWon();
            for (int i = 0; i < HudOverlay::flashPeriodTicks; ++i) hud.ticked();
            ASSERT_FALSE(hud.shipsShown());
        }
        Frame frame;
        hud.draw(frame.canvas.pixels, 800, 600, frame.canvas.pitch, game, 5000);
        const int shown = c.blinkingOff ? 0 : c.lives;
        for (int i = 0; i < Game::maxLives; ++i) {
            const int x0 = HudOverlay::margin + i * iconStep;
            const int drawn = frame.changed(x0, 0, x0 + HudOverlay::iconSide, hudBottom);
            if (i < shown) {
                EXPECT_GT(drawn, 40) << "ship " << i;
            } else {
                EXPECT_EQ(drawn, 0) << "ship " << i;
            }
        }
        // "score 0" and "best 5000" at their places, "wave 1" at the right edge, nothing between
        // them or below the top edge.
        const int scoreEnd = HudOverlay::scoreLeft + 6 * 7;
        const int bestEnd = HudOverlay::bestLeft + 6 * 9;
        EXPECT_GT(frame.changed(HudOverlay::scoreLeft, 0, scoreEnd, hudBottom), 40);
        EXPECT_EQ(frame.changed(scoreEnd, 0, HudOverlay::bestLeft, hudBottom), 0);
        EXPECT_GT(frame.changed(HudOverlay::bestLeft, 0, bestEnd, hudBottom), 40);
        EXPECT_EQ(frame.changed(bestEnd, 0, 800 - HudOverlay::margin - 36, hudBottom), 0);
        EXPECT_GT(frame.changed(800 - HudOverlay::margin - 36, 0, 800, hudBottom), 30);
        EXPECT_EQ(frame.changed(0, hudBottom, 800, 600), 0);
    }
}

// A daily game says so before its wave, at the right edge with it; the usual game says nothing.
TEST(HudOverlayTest, ADailyGameSaysSoBeforeItsWave) {
    PlaySession session(3);
    Game& game = session.game;
    game.wavesEnabled = true;
    const int waveStart = 800 - HudOverlay::margin - 36;       // "wave 1"
    const int labelStart = 800 - HudOverlay::margin - 6 * 17;  // "practice   wave 1"
    for (const char* label : {static_cast<const char*>(nullptr), "daily", "practice"}) {
        SCOPED_TRACE(label != nullptr ? label : "none");
        HudOverlay hud;
        hud.gameLabel = label;
        Frame frame;
        hud.draw(frame.canvas.pixels, 800, 600, frame.canvas.pitch, game, 5000);
        const int labelled = frame.changed(labelStart, 0, waveStart - 6 * 3, hudBottom);
        if (label == nullptr) {
            EXPECT_EQ(labelled, 0);
        } else {
            EXPECT_GT(labelled, 30);
        }
        EXPECT_GT(frame.changed(waveStart, 0, 800, hudBottom), 30);
        EXPECT_EQ(frame.changed(0, hudBottom, 800, 600), 0);
    }
}

TEST(HudOverlayTest, TheBannerShowsOnlyBetweenWaves) {
    PlaySession session(3);
    Game& game = session.game;
    game.wavesEnabled = true;
    HudOverlay hud;
    const int bannerBottom =
        HudOverlay::bannerTop + 6 * HudOverlay::dotSize + HudOverlay::bonusGap + 6;
    for (bool between : {false, true, false}) {
        SCOPED_TRACE(between);
        game.waveBreakMs = between ? 1000.0f : 0.0f;
        game.wave = between ? 3 : 2;
        game.waveBonus = 2000;
        Frame frame;
        hud.draw(frame.canvas.pixels, 800, 600, frame.canvas.pitch, game, 0);
        const int banner = frame.changed(0, HudOverlay::bannerTop, 800, bannerBottom);
        if (between) {
            EXPECT_GT(banner, 200);
            // Within the word's and the bonus line's width, centred.
            EXPECT_EQ(frame.changed(0, hudBottom, 250, 600), 0);
            EXPECT_EQ(frame.changed(550, hudBottom, 800, 600), 0);
        } else {
            EXPECT_EQ(banner, 0);
        }
        EXPECT_EQ(frame.changed(0, bannerBottom, 800, 600), 0);
    }
}

TEST(HudOverlayTest, TheSessionDrawsItOverPlayWithWavesOnly) {
    Session session(testSetup());
    SessionProbe in(session);
    int64_t counter = 0;
    session.step(counter++);
    Frame title;
    session.draw(title.canvas.pixels, 800, 600, title.canvas.pitch);
    EXPECT_EQ(title.changed(0, 0, 800, hudBottom), 0) << "the title has no display";
    session.input(InputEvent::keyDown(scancodeReturn));
    session.input(InputEvent::keyUp(scancodeReturn));
    session.step(counter++);
    Frame play;
    session.draw(play.canvas.pixels, 800, 600, play.canvas.pitch);
    EXPECT_GT(play.changed(0, 0, 800, hudBottom), 0);

    in.program.game.wavesEnabled = false;
    Frame plain;
    session.draw(plain.canvas.pixels, 800, 600, plain.canvas.pitch);
    EXPECT_EQ(plain.changed(0, 0, 800, hudBottom), 0);
}

}  // namespace
