// Plays four scripted games without a window and records them as the program's --record would,
// for the golden replays the tests verify: a short game; a game played to "Game Over" and
// restarted; a game of many dives and shots; and, with waves, a game on normal played by the
// measuring tools' firing player until the second wave has flown in. Every run writes the same
// bytes.
//
// Usage: make_replays <output-folder>     (from the repository root: make_replays tests/replays)

#include <cstdio>
#include <functional>
#include <string>

#include "app/version.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "platform/atomic_file.h"
#include "records/replay.h"
#include "session/difficulty.h"
#include "session/run/game_run.h"
#include "session/run/program_game.h"
#include "tools/bot_player.h"

namespace {

constexpr float frameMs = 1000.0f / 60.0f;
constexpr unsigned seed = ProgramGame::defaultSeed;
// The aliens at their written rates, as the golden replays have always been played.
constexpr float pace = 1.0f;

// What a script does after frame f has been ticked: press and release keys through the run.
using Script = std::function<bool(GameRun& run, int frame)>;  // false: the game ends

bool record(const std::string& path, int maxFrames, const Script& script, float gamePace = pace,
            bool waves = false) {
    ProgramGame program(seed, gamePace, waves);
    if (!program.ready()) {
        std::fprintf(stderr, "Cannot allocate the screen\n");
        return false;
    }
    Replay replay;
    replay.programVersion = zorvaneVersion;
    replay.seed = seed;
    replay.pace = gamePace;
    replay.wavesEnabled = waves;
    GameRun run(&program.game, &replay);
    for (int frame = 0; frame < maxFrames; ++frame) {
        run.tick(frameMs);
        // Nobody listens to the sounds here.
        program.events.clear();
        if (!script(run, frame)) break;
    }
    std::string error;
    if (!writeFileAtomically(path, replay.serialise(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::printf("%s: %zu frames, %zu key events\n", path.c_str(), replay.frames.size(),
                replay.events.size());
    return true;
}

void tap(GameRun& run, int32_t key) {
    run.keyDown(key);
    run.keyUp(key);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_replays <output-folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;

    // Twenty seconds: start, a few steps each way, a few shots, Escape.
    ok &= record(folder + "/short-game.replay", 1200, [](GameRun& run, int frame) {
        if (frame == 30) tap(run, scancodeReturn);
        if (frame == 100) run.keyDown(scancodeLeft);
        if (frame == 160) run.keyUp(scancodeLeft);
        if (frame > 200 && frame % 90 == 0) tap(run, scancodeSpace);
        if (frame == 700) run.keyDown(scancodeRight);
        if (frame == 820) run.keyUp(scancodeRight);
        if (frame == 1180) {
            run.keyDown(scancodeEscape);
            return false;
        }
        return true;
    });

    // Standing still under fire until the last life is gone (Return brings the ship back after
    // each loss), ten seconds on "Game Over", Return to restart, ten seconds of the new game.
    int gameOverFrame = -1;
    ok &= record(folder + "/game-over-restart.replay", 60 * 60 * 10,
                 [&gameOverFrame](GameRun& run, int frame) {
                     if (frame == 10) tap(run, scancodeReturn);
                     if (run.shown == ScreenPhase::Play && frame % 120 == 0)
                         tap(run, scancodeReturn);
                     if (run.gameJustEnded && gameOverFrame < 0) gameOverFrame = frame;
                     if (gameOverFrame >= 0 && frame == gameOverFrame + 600)
                         tap(run, scancodeReturn);
                     if (gameOverFrame >= 0 && frame == gameOverFrame + 1200) {
                         run.keyDown(scancodeEscape);
                         return false;
                     }
                     return true;
                 });

    // Two minutes of sweeping from side to side and firing as fast as the ship allows, bringing
    // the ship back whenever it is lost.
    ok &= record(folder + "/dives-and-shots.replay", 7200, [](GameRun& run, int frame) {
        if (frame == 5) tap(run, scancodeReturn);
        if (frame < 5) return true;
        const int sweep = (frame / 75) % 2;
        if (frame % 75 == 0) {
            run.keyUp(sweep == 0 ? scancodeRight : scancodeLeft);
            run.keyDown(sweep == 0 ? scancodeLeft : scancodeRight);
        }
        if (frame % 6 == 0) run.keyDown(scancodeSpace);
        if (frame % 6 == 3) run.keyUp(scancodeSpace);
        if (frame % 60 == 30) tap(run, scancodeReturn);
        return true;
    });

    // The firing player on normal with waves, from its first Return (and its Return after any
    // "Game Over") to five seconds after the second formation has begun flying in.
    BotPlayer bot(true);
    int secondWaveFrame = -1;
    ok &= record(
        folder + "/wave-cleared.replay", 60 * 60 * 10,
        [&bot, &secondWaveFrame](GameRun& run, int frame) {
            if (frame == 30) tap(run, scancodeReturn);
            const Game& game = *run.game;
            if (!game.started) return true;
            if (game.wave >= 2 && game.waveBreakMs <= 0.0f && secondWaveFrame < 0) {
                secondWaveFrame = frame;
            }
            if (secondWaveFrame >= 0 && frame == secondWaveFrame + 300) return false;
            bot.play(game, [&run](bool pressed, int32_t key) {
                if (pressed) {
                    run.keyDown(key);
                } else {
                    run.keyUp(key);
                }
            });
            return true;
        },
        difficultyPace(Difficulty::Normal), true);
    return ok ? 0 : 1;
}
