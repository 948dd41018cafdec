// Measures how the aliens' pace plays: drives Game at 60 frames a second with a player who never
// fires, once standing still and once dodging, and prints a table row per pace: dives a minute,
// aliens out of formation on average, alien shots a minute, and how long a ship lasts. Return is
// pressed at once after every loss, and again after "Game Over" to play on. Each measurement starts
// the program's game afresh from its seed, so that a row does not depend on the rows before it.
//
// With --waves it plays a player who also fires, with waves and extra ships, and prints per
// difficulty and wave the time to clear it, the alien shots a minute and how long a ship lasts.
// With --record-demo it records that player's game on normal to the second wave.
//
// Usage (from the repository root, which holds assets/):
//   pace_table [minutes] [pace...]      e.g. pace_table 10 0.1 0.15 1
//   pace_table --waves [minutes]
//   pace_table --record-demo FILE [seconds into wave 2]
// Without paces it measures every difficulty.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/version.h"
#include "game/alien.h"
#include "game/bullet.h"
#include "game/game.h"
#include "game/game_event.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "platform/atomic_file.h"
#include "records/replay.h"
#include "session/difficulty.h"
#include "session/run/game_run.h"
#include "session/run/program_game.h"
#include "tools/bot_player.h"

namespace {

constexpr int framesPerSecond = 60;
constexpr float frameMs = 1000.0f / framesPerSecond;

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

void pressKey(Game& game, bool pressed, int32_t key) {
    if (pressed) {
        game.keyDown(key);
    } else {
        game.keyUp(key);
    }
}

// The program's game with its first game started, as Return on the title starts it; the tool
// ends when there is no screen to play on.
Game& startedGame(ProgramGame& program) {
    if (!program.ready()) {
        std::fprintf(stderr, "Cannot allocate the screen\n");
        std::exit(1);
    }
    Game& game = program.game;
    game.init();
    game.keyDown(scancodeReturn);
    game.keyUp(scancodeReturn);
    return game;
}

Figures measure(float pace, bool dodging, int minutes) {
    ProgramGame program(ProgramGame::defaultSeed, pace);
    Game& game = startedGame(program);

    std::unordered_map<const Alien*, AlienTrack> tracks;
    long dives = 0, shots = 0, outFrames = 0, aliveFrames = 0;
    int losses = 0;
    BotPlayer bot(false);
    const long frames = static_cast<long>(minutes) * 60 * framesPerSecond;
    for (long frame = 0; frame < frames; ++frame) {
        if (game.player->lives() <= 0) tracks.clear();  // a new game: new aliens
        if (dodging) {
            bot.play(game, [&game](bool pressed, int32_t key) { pressKey(game, pressed, key); });
        } else if (game.player->isDead()) {
            game.keyDown(scancodeReturn);
            game.keyUp(scancodeReturn);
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

// What the firing player meets in one wave, summed over every game that reached it.
struct WaveFigures {
    long frames = 0;  // played in the wave, its break after it left out
    long shots = 0;   // alien shots
    long aliveFrames = 0;
    int losses = 0;
    int reached = 0;
    int cleared = 0;
    long clearFrames = 0;  // from the wave's start to its last burst, over the waves cleared
};

constexpr int wavesShown = 8;

// The firing player with waves on for `minutes` of play at the pace, games following each other:
// per wave the time to clear it, alien shots a minute and how long a ship lasts; and over the
// games how long they last, the wave they reach, and when the first extra ship is won.
void measureWaves(const char* name, float pace, int minutes) {
    ProgramGame program(ProgramGame::defaultSeed, pace, true);
    Game& game = startedGame(program);
    BotPlayer bot(true);
    WaveFigures waves[wavesShown + 1];
    waves[1].reached = 1;
    long gameFrames = 0, waveFrames = 0;
    int games = 0, wavesReached = 0, firstLives = 0, extraLives = 0;
    long firstLifeFrames = 0, scores = 0;
    bool wonOne = false;
    const long frames = static_cast<long>(minutes) * 60 * framesPerSecond;
    for (long frame = 0; frame < frames; ++frame) {
        if (game.player->lives() <= 0) {
            // The game just lost is counted; Return starts the next.
            ++games;
            wavesReached += game.wave;
            scores += game.player->score;
            gameFrames = 0;
            waveFrames = 0;
            wonOne = false;
            waves[1].reached += 1;
        }
        bot.play(game, [&game](bool pressed, int32_t key) { pressKey(game, pressed, key); });
        const bool wasDead = game.player->isDead();
        const bool inBreak = game.waveBreakMs > 0.0f;
        const int wave = std::min(game.wave, wavesShown);
        game.tick(frameMs);
        ++gameFrames;
        if (!inBreak) {
            ++waveFrames;
            ++waves[wave].frames;
            if (!wasDead) ++waves[wave].aliveFrames;
        }
        for (GameEvent event : program.events) {
            switch (event) {
                case GameEvent::AlienFired:
                    ++waves[wave].shots;
                    break;
                case GameEvent::ShipHit:
                    ++waves[wave].losses;
                    break;
                case GameEvent::WaveCleared:
                    ++waves[wave].cleared;
                    waves[wave].clearFrames += waveFrames;
                    waveFrames = 0;
                    if (game.wave <= wavesShown) ++waves[game.wave].reached;
                    break;
                case GameEvent::ExtraLife:
                    ++extraLives;
                    if (!wonOne) {
                        wonOne = true;
                        ++firstLives;
                        firstLifeFrames += gameFrames;
                    }
                    break;
                default:
                    break;
            }
        }
        // Nobody listens to the sounds here.
        program.events.clear();
    }
    // The game still going at the end counts with what it has reached so far.
    const int started = games + 1;
    wavesReached += game.wave;
    scores += game.player->score;
    const double perSecond = framesPerSecond;
    std::printf(
        "\n%s (pace %.3g), %d minutes: %d games (the last one cut off), on average %.0f s "
        "long, reaching wave %.1f, scoring %.0f; %d extra ships, the first %.0f s into "
        "a game (in %d games)\n\n",
        name, pace, minutes, started, (frames / perSecond) / started,
        static_cast<double>(wavesReached) / started, static_cast<double>(scores) / started,
        extraLives, firstLives > 0 ? firstLifeFrames / perSecond / firstLives : 0.0, firstLives);
    std::printf(
        "| wave | pace | reached | cleared | time to clear | alien shots a minute | a "
        "ship lasts |\n|---|---|---|---|---|---|---|\n");
    for (int w = 1; w <= wavesShown; ++w) {
        const WaveFigures& f = waves[w];
        if (f.frames == 0) break;
        game.wave = w;
        char clear[32] = "-";
        if (f.cleared > 0) {
            std::snprintf(clear, sizeof clear, "%.0f s", f.clearFrames / perSecond / f.cleared);
        }
        char lasts[32];
        std::snprintf(lasts, sizeof lasts, "%s%.0f s", f.losses > 0 ? "" : "over ",
                      f.aliveFrames / perSecond / std::max(f.losses, 1));
        std::printf("| %d%s | %.3g | %d | %d | %s | %.0f | %s |\n", w, w == wavesShown ? " on" : "",
                    game.wavePace(), f.reached, f.cleared, clear,
                    f.shots / (f.frames / perSecond / 60.0), lasts);
    }
    std::fflush(stdout);
}

// Records the firing player on normal with waves, from the title to `seconds` into the second
// wave (or to "Game Over", should it come first), as the program's --record would.
int recordDemo(const char* path, int seconds) {
    const float pace = difficultyPace(Difficulty::Normal);
    ProgramGame program(ProgramGame::defaultSeed, pace, true);
    if (!program.ready()) {
        std::fprintf(stderr, "Cannot allocate the screen\n");
        return 1;
    }
    Replay replay;
    replay.programVersion = zorvaneVersion;
    replay.seed = ProgramGame::defaultSeed;
    replay.pace = pace;
    replay.wavesEnabled = true;
    GameRun run(&program.game, &replay);
    Game& game = program.game;
    BotPlayer bot(true);
    constexpr long titleFrames = framesPerSecond;  // the title shows for a second first
    constexpr long longest = 20L * 60 * framesPerSecond;
    long secondWaveFrames = 0;
    for (long frame = 0; frame < longest; ++frame) {
        run.tick(frameMs);
        program.events.clear();
        if (frame == titleFrames) {
            run.keyDown(scancodeReturn);
            run.keyUp(scancodeReturn);
        }
        if (!game.started) continue;
        if (game.player->lives() <= 0) break;
        if (game.wave >= 2 && game.waveBreakMs <= 0.0f &&
            ++secondWaveFrames > static_cast<long>(seconds) * framesPerSecond) {
            break;
        }
        bot.play(game, [&run](bool pressed, int32_t key) {
            if (pressed) {
                run.keyDown(key);
            } else {
                run.keyUp(key);
            }
        });
    }
    std::string error;
    if (!writeFileAtomically(path, replay.serialise(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu frames (%.0f s), wave %d reached, score %d\n", path, replay.frames.size(),
                replay.frames.size() / 60.0, static_cast<int>(game.wave),
                static_cast<int>(game.player->score));
    return game.wave >= 2 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--record-demo") == 0) {
        if (argc < 3) {
            std::fprintf(stderr, "usage: pace_table --record-demo FILE [seconds into wave 2]\n");
            return 2;
        }
        return recordDemo(argv[2], argc > 3 ? std::max(std::atoi(argv[3]), 0) : 15);
    }
    if (argc > 1 && std::strcmp(argv[1], "--waves") == 0) {
        const int minutes = argc > 2 ? std::atoi(argv[2]) : 30;
        if (minutes <= 0) {
            std::fprintf(stderr, "usage: pace_table --waves [minutes]\n");
            return 2;
        }
        for (Difficulty difficulty : allDifficulties) {
            measureWaves(difficultyName(difficulty), difficultyPace(difficulty), minutes);
        }
        return 0;
    }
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
