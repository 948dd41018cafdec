// Measures how the aliens' pace plays: drives Game at 60 frames a second with a player who never
// fires, once standing still and once dodging, and prints a table row per pace: dives a minute,
// aliens out of formation on average, alien shots a minute, and how long a ship lasts. Return is
// pressed at once after every loss, and again after "Game Over" to play on. Each measurement starts
// the program's game afresh from its seed, so that a row does not depend on the rows before it.
//
// Usage (from the repository root, which holds assets/):
//   pace_table [minutes] [pace...]      e.g. pace_table 10 0.1 0.15 1
// Without paces it measures every difficulty.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "game/alien.h"
#include "game/bullet.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "session/difficulty.h"
#include "session/program_game.h"

namespace {

constexpr int framesPerSecond = 60;
constexpr float frameMs = 1000.0f / framesPerSecond;

// The dodging player looks this many frames ahead and keeps this many pixels beyond the reach
// at which a bullet or an alien hits the ship.
constexpr float lookAheadFrames = 60.0f;
constexpr float safetyMargin = 6.0f;
constexpr float alienBulletStep = 4.0f;  // pixels per frame
constexpr float shipStep = 3.0f;

struct Figures {
    double divesPerMinute;
    double aliensOut;
    double shotsPerMinute;
    double shipLastsSeconds;  // time alive over losses; the whole run when no ship was lost
    int losses;
};

struct AlienTrack {
    AlienState state;
    bool hadBullet;
    float bulletY;
};

// Where each bullet and diving alien will cross the ship's middle, and in how many frames.
struct Threat {
    float x;
    float frames;
};

std::vector<Threat> threatsTo(const Game& game) {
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

// Tries standing, left and right, each held for the whole look-ahead, and picks the one that
// meets the fewest threats; standing wins a tie, then the way already held.
int dodgeDirection(const Game& game, int held) {
    const PlayerShip& ship = *game.player;
    const float reach = static_cast<float>(game.firstAlien->frameWidth / 2 + ship.frameWidth / 2);
    const float right = static_cast<float>(ship.screen->width - ship.frameWidth);
    const std::vector<Threat> threats = threatsTo(game);
    const int options[] = {0, held, -held, held == 0 ? -1 : 0, held == 0 ? 1 : 0};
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

Figures measure(float pace, bool dodging, int minutes) {
    ProgramGame program(ProgramGame::defaultSeed, pace);
    if (!program.ready()) {
        std::fprintf(stderr, "Cannot allocate the screen\n");
        std::exit(1);
    }
    Game& game = program.game;
    game.init();
    game.keyDown(scancodeReturn);
    game.keyUp(scancodeReturn);

    std::unordered_map<const Alien*, AlienTrack> tracks;
    long dives = 0, shots = 0, outFrames = 0, aliveFrames = 0;
    int losses = 0;
    int held = 0;  // the direction key held by the dodging player
    const long frames = static_cast<long>(minutes) * 60 * framesPerSecond;
    for (long frame = 0; frame < frames; ++frame) {
        if (game.player->lives() <= 0) {
            game.keyDown(scancodeReturn);  // a new game: new aliens
            game.keyUp(scancodeReturn);
            tracks.clear();
            held = 0;
        } else if (game.player->isDead()) {
            game.keyDown(scancodeReturn);
            game.keyUp(scancodeReturn);
        }
        if (dodging) {
            const int want = game.player->isDead() ? 0 : dodgeDirection(game, held);
            if (want != held) {
                if (held != 0) game.keyUp(held < 0 ? scancodeLeft : scancodeRight);
                if (want != 0) game.keyDown(want < 0 ? scancodeLeft : scancodeRight);
                held = want;
            }
        }
        const bool wasDead = game.player->isDead();
        game.tick(frameMs);
        // Nobody listens to the sounds here.
        program.events.clear();
        if (!wasDead) ++aliveFrames;
        if (!wasDead && game.player->isDead()) ++losses;

        for (const Alien* alien = game.firstAlien; alien != nullptr; alien = alien->next) {
            const bool hasBullet = alien->bullet != nullptr;
            const float bulletY = hasBullet ? alien->bullet->y : 0.0f;
            auto found = tracks.find(alien);
            if (found != tracks.end()) {
                const AlienTrack& before = found->second;
                if (before.state == InFormation && alien->state == Arcing) ++dives;
                // A bullet only ever moves down, so one higher than last frame's is a new shot.
                if (hasBullet && (!before.hadBullet || bulletY < before.bulletY)) ++shots;
            }
            if (alien->state == Arcing || alien->state == Diving || alien->state == Returning) {
                ++outFrames;
            }
            tracks[alien] = AlienTrack{alien->state, hasBullet, bulletY};
        }
    }

    Figures figures;
    figures.divesPerMinute = static_cast<double>(dives) / minutes;
    figures.aliensOut = static_cast<double>(outFrames) / static_cast<double>(frames);
    figures.shotsPerMinute = static_cast<double>(shots) / minutes;
    figures.losses = losses;
    figures.shipLastsSeconds =
        static_cast<double>(aliveFrames) / framesPerSecond / (losses > 0 ? losses : 1);
    return figures;
}

void printRow(const char* name, float pace, int minutes) {
    const Figures idle = measure(pace, false, minutes);
    const Figures dodge = measure(pace, true, minutes);
    std::printf("| %s | %.3g | %.0f | %.1f | %.0f | %.1f s | %.1f s |\n", name, pace,
                idle.divesPerMinute, idle.aliensOut, idle.shotsPerMinute, idle.shipLastsSeconds,
                dodge.shipLastsSeconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 10;
    if (minutes <= 0) {
        std::fprintf(stderr, "usage: pace_table [minutes] [pace...]\n");
        return 2;
    }
    std::printf(
        "%d minutes at 60 frames a second; dives, aliens out and shots with the idle ship\n\n",
        minutes);
    std::printf(
        "| difficulty | pace | dives a minute | aliens out | shots a minute | "
        "idle ship lasts | dodging ship lasts |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    if (argc > 2) {
        for (int i = 2; i < argc; ++i) printRow("-", std::strtof(argv[i], nullptr), minutes);
        return 0;
    }
    for (Difficulty difficulty : allDifficulties) {
        printRow(difficultyName(difficulty), difficultyPace(difficulty), minutes);
    }
    return 0;
}
