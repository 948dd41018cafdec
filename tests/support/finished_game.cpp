/*
 * Plays one game headless at a fixed 60 frames a second while a GameRun writes it into a Replay,
 * tapping Return and Space on fixed frame numbers. The loop stops 60 frames after the run reports
 * the end, or after an hour of frames. The final score and wave are then copied out.
 */
#include "tests/support/finished_game.h"

#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "records/replay.h"
#include "session/run/game_run.h"
#include "session/run/program_game.h"
#include "session/run/screen_phase.h"

namespace {
// Each tick advances the game by one sixtieth of a second, the same for every call, so a seed
// always yields the same recording.
constexpr float frameMs = 1000.0f / 60.0f;
constexpr int32_t fireEvery = 45;
constexpr int32_t returnEvery = 120;
constexpr int32_t framesOnGameOver = 60;
// An hour of frames at 60 a second bounds the loop, so a game that never ends still returns.
constexpr int32_t mostFrames = 60 * 60 * 60;
}  // namespace

Replay finishedGame(unsigned seed, float pace, bool waves, int32_t firstFire, int32_t* score,
                    int32_t* wave, int32_t startAt) {
    ProgramGame program(seed, pace, waves);
    Replay replay;
    replay.programVersion = "test";
    replay.seed = seed;
    replay.pace = pace;
    replay.wavesEnabled = waves;
    GameRun run(&program.game, &replay);
    int32_t endedAt = -1;
    for (int32_t frame = 0; frame < mostFrames; ++frame) {
        run.tick(frameMs);
        program.events.clear();
        // Read after the tick: a Return on "Game Over" would start another game.
        const bool playing = phaseOf(program.game) == ScreenPhase::Play;
        // Return goes in on frame startAt whatever the phase, and that press starts the game.
        // Later it goes in only in play, on frames divisible by 120, bringing the ship back after
        // a loss.
        if (frame == startAt || (playing && frame % returnEvery == 0)) {
            run.keyDown(scancodeReturn);
            run.keyUp(scancodeReturn);
        }
        if (playing && frame >= firstFire && (frame - firstFire) % fireEvery == 0) {
            run.keyDown(scancodeSpace);
            run.keyUp(scancodeSpace);
        }
        // With the end reported on frame 5000, the loop breaks on frame 5060.
        if (run.gameJustEnded) endedAt = frame;
        if (endedAt >= 0 && frame == endedAt + framesOnGameOver) break;
    }
    if (score != nullptr) *score = program.game.player->score;
    if (wave != nullptr) *wave = program.game.wave;
    return replay;
}
