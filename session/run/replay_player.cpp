/*
 * Drives a recorded game through a GameRun. step ticks one recorded frame, compares the screen
 * with the recorded checksum when one is due, then replays that frame's key events. replayHeadless
 * repeats this over a file until the replay ends or a checksum first differs.
 */
#include "session/run/replay_player.h"

#include <cstdio>
#include <string>

#include "game/game.h"
#include "platform/console.h"
#include "platform/data_folder.h"
#include "platform/fatal_error.h"
#include "records/replay.h"
#include "render/canvas.h"
#include "session/run/game_run.h"
#include "session/run/program_game.h"

ReplayPlayer::ReplayPlayer(const Replay* replay) : replay(replay), nextFrame(0), divergedAt(0) {}

bool ReplayPlayer::finished() const {
    return nextFrame >= replay->frames.size();
}

void ReplayPlayer::step(GameRun& run) {
    const ReplayFrame& frame = replay->frames[nextFrame];
    run.tick(frame.deltaMs);
    ++nextFrame;
    // Checks stop after the first mismatch, so divergedAt keeps the earliest one. With an interval
    // of 60, the screen after frame 120 is compared with checksums[1].
    if (nextFrame % Replay::checksumInterval == 0 && divergedAt == 0) {
        const Canvas& screen = *run.game->screen;
        const uint64_t seen =
            screenChecksum(screen.pixels, screen.width, screen.height, screen.pitch);
        if (seen != replay->checksums[nextFrame / Replay::checksumInterval - 1]) {
            divergedAt = nextFrame;
        }
    }
    // Key events go in after the tick. This matches GameRun, which adds a frame before its tick
    // and files the keys that follow under that frame.
    for (uint32_t e = 0; e < frame.eventCount; ++e) {
        const ReplayKeyEvent& event = replay->events[frame.firstEvent + e];
        if (event.pressed) {
            run.keyDown(event.scancode);
        } else {
            run.keyUp(event.scancode);
        }
    }
}

void warnIfCutShort(const Replay& replay) {
    if (!replay.cutShort) return;
    printWarning("the recording was cut short; it plays to frame %zu, its last whole one",
                 replay.frames.size());
}

int replayHeadless(const char* path) {
    setFatalErrorBoxAllowed(false);
    findDataFolder();
    Replay replay;
    std::string error;
    if (!readReplayFile(path, &replay, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    warnIfCutShort(replay);
    // The game is rebuilt with the seed, pace and waves flag the recording carries, so it starts
    // from the state the recording did.
    ProgramGame program(replay.seed, replay.pace, replay.wavesEnabled);
    if (!program.ready()) {
        std::fprintf(stderr, "Cannot allocate the screen\n");
        return 1;
    }
    GameRun run(&program.game, nullptr);
    ReplayPlayer player(&replay);
    // Playback ends at the first divergence rather than playing on.
    while (!player.finished() && player.divergedAt == 0) {
        player.step(run);
        // Nobody listens to the sounds here.
        program.events.clear();
    }
    if (player.divergedAt != 0) {
        std::fprintf(stderr, "Replay diverged at frame %llu\n",
                     static_cast<unsigned long long>(player.divergedAt));
        return 1;
    }
    std::printf("Replay %s matched: %zu frames, %zu checksums\n", path, replay.frames.size(),
                replay.checksums.size());
    return 0;
}
