#include "session/run/game_run.h"

#include "game/game.h"
#include "platform/console.h"
#include "records/replay.h"
#include "render/canvas.h"

GameRun::GameRun(Game* game, Replay* recording)
    : game(game),
      recording(recording),
      gameRecording(nullptr),
      shown(ScreenPhase::Title),
      gameJustEnded(false),
      playFrames(0),
      frames(0),
      recordingStopped(false) {}

void GameRun::tick(float deltaMs) {
    if (frames == 0) game->init();
    const ScreenPhase phase = phaseOf(*game);
    if (phase == ScreenPhase::Play && shown != ScreenPhase::Play) playFrames = 0;
    if (phase == ScreenPhase::Play) ++playFrames;
    gameJustEnded = phase == ScreenPhase::GameOver && shown != ScreenPhase::GameOver;
    shown = phase;

    if (recording != nullptr && !recording->addFrame(deltaMs)) {
        stopRecording("it has reached the longest recording the format holds");
    }
    if (gameRecording != nullptr && !gameRecording->addFrame(deltaMs)) gameRecording = nullptr;
    game->tick(deltaMs);
    ++frames;
    // Each recording's checksums follow its own frames: the game's began after the run's.
    const bool runDue =
        recording != nullptr && recording->frames.size() % Replay::checksumInterval == 0;
    const bool gameDue =
        gameRecording != nullptr && gameRecording->frames.size() % Replay::checksumInterval == 0;
    if (runDue || gameDue) {
        const Canvas& screen = *game->screen;
        const uint64_t checksum =
            screenChecksum(screen.pixels, screen.width, screen.height, screen.pitch);
        if (runDue) recording->checksums.push_back(checksum);
        if (gameDue) gameRecording->checksums.push_back(checksum);
    }
}

void GameRun::keyDown(int32_t scancode) {
    record(true, scancode);
    game->keyDown(scancode);
}

void GameRun::keyUp(int32_t scancode) {
    record(false, scancode);
    game->keyUp(scancode);
}

void GameRun::backToTitle() {
    if (recording != nullptr) stopRecording("the game went back to the title");
    // A game left unfinished is no score.
    gameRecording = nullptr;
    game->shutdown();
    game->started = false;
    game->init();
}

void GameRun::record(bool pressed, int32_t scancode) {
    // A game's recording past the format's limits could not be played again: it is left off.
    if (gameRecording != nullptr && !gameRecording->addKeyEvent(pressed, scancode)) {
        gameRecording = nullptr;
    }
    if (recording == nullptr || recording->addKeyEvent(pressed, scancode)) return;
    // A replay must hold every event the game saw, or it would play another game: the recording
    // ends with the last whole frame.
    recording->truncate(recording->frames.size() - 1);
    stopRecording("a frame had more key events than the format holds");
}

void GameRun::stopRecording(const char* reason) {
    printWarning("the recording stops at frame %llu: %s",
                 static_cast<unsigned long long>(recording->frames.size()), reason);
    recording = nullptr;
    recordingStopped = true;
}
