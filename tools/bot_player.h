// BotPlayer: a simple player for the measuring and recording tools, driving the game through the
// keys a player would press. It dodges: it looks a second ahead and steps aside from alien bullets
// and diving aliens. When it also fires, it moves under the nearest alien above it while nothing
// threatens, and fires whenever its bullet is used up and that alien is close to straight above.
// Return is pressed at once after every loss. Header only: the tools are one source each.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/alien.h"
#include "game/bullet.h"
#include "game/formation.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"

class BotPlayer {
public:
    // The player looks this many frames ahead and keeps this many pixels beyond the reach at
    // which a bullet or an alien hits the ship.
    static constexpr float lookAheadFrames = 60.0f;
    static constexpr float safetyMargin = 6.0f;
    static constexpr float alienBulletStep = 4.0f;  // pixels per frame
    static constexpr float shipStep = 3.0f;
    static constexpr float bulletStep = 5.0f;  // the ship's bullet, pixels per frame
    // Fires when the target's middle, led by its sway over the bullet's flight, is this close.
    static constexpr float aimTolerance = 6.0f;

    bool firing;
    int held;  // the direction key held: -1, 0 or +1

    explicit BotPlayer(bool fires) : firing(fires), held(0) {}

    // Where each bullet and diving alien will cross the ship's middle, and in how many frames.
    struct Threat {
        float x;
        float frames;
    };

    // Presses and releases keys for the coming frame through `press(pressed, scancode)`: Return
    // after a loss, the arrows, and Space (pressed and released, which fires).
    template <typename Press>
    void play(const Game& game, Press press) {
        const PlayerShip& ship = *game.player;
        if (ship.lives() <= 0 || ship.isDead()) {
            press(true, scancodeReturn);
            press(false, scancodeReturn);
            hold(0, press);
            return;
        }
        float targetX = 0.0f;
        const bool aiming = firing && nearestTarget(game, &targetX);
        const float shipMiddle = ship.x + static_cast<float>(ship.frameWidth / 2);
        int toward = 0;
        if (aiming && std::fabs(targetX - shipMiddle) > shipStep) {
            toward = targetX < shipMiddle ? -1 : 1;
        }
        hold(direction(game, toward), press);
        if (aiming && ship.bullet == nullptr && std::fabs(targetX - shipMiddle) < aimTolerance) {
            press(true, scancodeSpace);
            press(false, scancodeSpace);
        }
    }

private:
    template <typename Press>
    void hold(int want, Press press) {
        if (want == held) return;
        if (held != 0) press(false, held < 0 ? scancodeLeft : scancodeRight);
        if (want != 0) press(true, want < 0 ? scancodeLeft : scancodeRight);
        held = want;
    }

    // The middle (led by the formation's sway over the bullet's climb) of the alien above the
    // ship nearest to it across; false when none is left.
    static bool nearestTarget(const Game& game, float* x) {
        const PlayerShip& ship = *game.player;
        const float shipMiddle = ship.x + static_cast<float>(ship.frameWidth / 2);
        bool found = false;
        float nearest = 0.0f;
        for (const Alien* alien = game.firstAlien; alien != nullptr; alien = alien->next) {
            if (alien->isDestroyed()) continue;
            const Vec2 at = alien->currentPosition();
            if (at.y + static_cast<float>(alien->frameHeight) >= ship.y) continue;
            float middle = at.x + static_cast<float>(alien->frameWidth / 2);
            if (alien->state == InFormation) {
                middle += alien->formation->direction.x * (ship.y - at.y) / bulletStep;
            }
            if (!found || std::fabs(middle - shipMiddle) < std::fabs(nearest - shipMiddle)) {
                nearest = middle;
                found = true;
            }
        }
        *x = nearest;
        return found;
    }

    static std::vector<Threat> threatsTo(const Game& game) {
        const PlayerShip& ship = *game.player;
        const float shipMiddle = ship.y + static_cast<float>(ship.frameHeight / 2);
        std::vector<Threat> threats;
        for (const Alien* alien = game.firstAlien; alien != nullptr; alien = alien->next) {
            if (alien->bullet != nullptr) {
                const float frames = (shipMiddle - alien->bullet->y) / alienBulletStep;
                if (frames >= -2.0f && frames <= lookAheadFrames) {
                    threats.push_back(Threat{alien->bullet->x, frames});
                }
            }
            if (alien->state == Diving && alien->velocityY > 0.0f && alien->diveSpeed > 0.0f) {
                const float middleY = alien->y + static_cast<float>(alien->frameHeight / 2);
                const float frames = (shipMiddle - middleY) / (alien->diveSpeed * alien->velocityY);
                if (frames >= -4.0f && frames <= lookAheadFrames) {
                    const float middleX = alien->x + static_cast<float>(alien->frameWidth / 2);
                    threats.push_back(
                        Threat{middleX + alien->velocityX * alien->diveSpeed * frames, frames});
                }
            }
        }
        return threats;
    }

    // Tries the way wanted, standing, and each way, each held for the whole look-ahead, and
    // picks the one that meets the fewest threats; ties go to the way wanted, then standing,
    // then the way already held.
    int direction(const Game& game, int wanted) const {
        const PlayerShip& ship = *game.player;
        const float reach =
            static_cast<float>(game.firstAlien->frameWidth / 2 + ship.frameWidth / 2);
        const float right = static_cast<float>(ship.screen->width - ship.frameWidth);
        const std::vector<Threat> threats = threatsTo(game);
        const int options[] = {wanted, 0, held, -held, held == 0 ? -1 : 0, held == 0 ? 1 : 0};
        int best = 0;
        int fewest = 1 << 30;
        for (int option : options) {
            int met = 0;
            for (const Threat& threat : threats) {
                float x =
                    ship.x + static_cast<float>(option) * shipStep * std::max(threat.frames, 0.0f);
                x = std::min(std::max(x, 0.0f), right);
                const float centre = x + static_cast<float>(ship.frameWidth / 2);
                if (std::fabs(threat.x - centre) < reach + safetyMargin) ++met;
            }
            if (met < fewest) {
                fewest = met;
                best = option;
            }
        }
        return best;
    }
};
